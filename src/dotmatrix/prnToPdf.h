#pragma once
// A captured printer byte stream rendered as one PDF, as the virtual printer would print it.
#include <string>

#include "dotmatrix/printerOptions.h"

namespace qm {

// Reads `in` ("-": standard input) and writes `out`: into a new file beside it that takes its
// name when whole, so that a failure leaves an old `out` as it was and nothing else behind
// (a device or FIFO is written directly). Refused when `out` is `in` under any name. The page
// count, or -1 with `error` set.
int renderPrinterFile(const std::string& in, const std::string& out, std::string& error,
                      const VirtualPrinterOptions& options = {});

}  // namespace qm
