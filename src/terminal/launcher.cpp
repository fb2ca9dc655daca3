/*
 * Whatever its arguments, launch() writes one line to stderr and returns 1.
 */
#include "terminal/launcher.h"

#include <cstdio>

namespace qm {

int launch(int, char**, Build) {
    std::fprintf(stderr, "quillmate: the terminal console is not built yet\n");
    return 1;
}

} // namespace qm
