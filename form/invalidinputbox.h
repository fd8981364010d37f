// The invalid-input box, which names a refused value's range, and the message box it is one of.
#pragma once

#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "console/console.h"

namespace nv {

// The box that explains a refused value, until Enter, Space, Tab, O, Esc or a click on its
// button; the screen beneath it comes back as it was.
void ShowInvalidInputBox(Console& console, std::string_view range);

// A box of up to six lines of up to 40 characters (the first and the last start one column
// further left), with its OK button; closed as the invalid-input box is.
void ShowMessageBox(Console& console, std::string_view title, std::span<const std::string_view> lines);

// A text as the lines of such a box, broken between words, each one column in, with an empty
// line above and below.
std::vector<std::string> BoxLines(std::string_view text);

// The same box asking a question: Y answers yes; N and Esc answer no; Enter and Space the
// button chosen, No at first, which Tab and the arrows move.
bool AskYesOrNo(Console& console, std::string_view title, std::span<const std::string_view> lines);

}  // namespace nv
