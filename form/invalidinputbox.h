// The invalid-input box: what a refused value's range is.
#pragma once

#include <string_view>

#include "common/console.h"

namespace nv {

// The box that explains a refused value, until Enter, O, Esc or a click on its button; the
// screen beneath it comes back as it was.
void ShowInvalidInputBox(Console& console, std::string_view range);

}  // namespace nv
