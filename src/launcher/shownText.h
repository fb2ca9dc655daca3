#pragma once
// Text for the messages printed to the terminal before and after the screen: host names may
// hold any byte, and a control character among them would act on the terminal instead of
// being read.
#include <string>
#include <string_view>

namespace qm {

// `text` with its control characters written out: ESC as \e, newline as \n, tab as \t,
// carriage return as \r, every other control character (C0, DEL, and C1 in UTF-8) and every
// byte that is not UTF-8 as \xHH. Valid UTF-8 passes as it is.
std::string shownText(std::string_view text);

}  // namespace qm
