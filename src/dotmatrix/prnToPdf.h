#pragma once
// A captured printer byte stream rendered as one PDF, as the virtual printer would print it.
#include <string>

#include "dotmatrix/printerOptions.h"

namespace qm {

// Reads `in` ("-": standard input) and writes `out`; the page count, or -1 with `error` set.
int renderPrinterFile(const std::string& in, const std::string& out, std::string& error,
                      const VirtualPrinterOptions& options = {});

} // namespace qm
