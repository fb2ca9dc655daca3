#pragma once
// The launcher shared by both executables: parses the machine's options, builds the machine on
// a terminal console and runs the program on it.
#include "program/program.h"

namespace qm {

int launch(int argc, char** argv, Build build);

}  // namespace qm
