// The invalid-input box, which names a refused value's range, and the message box it is one of.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"

namespace nv {

// The box that explains a refused value, until Enter, O, Esc or a click on its button; the
// screen beneath it comes back as it was.
void ShowInvalidInputBox(Console& console, std::string_view range);

// A box of up to six lines of up to 40 characters (the first and the last start one column
// further left), with its OK button; closed as the invalid-input box is.
void ShowMessageBox(Console& console, std::string_view title, std::span<const std::string_view> lines);

// The same box asking a question: Y answers yes; N and Esc answer no.
bool AskYesOrNo(Console& console, std::string_view title, std::span<const std::string_view> lines);

}  // namespace nv
