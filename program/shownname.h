// Names from outside (file names, arguments) as they may be shown on a terminal: they must
// never drive it.
#pragma once

#include <string>
#include <string_view>

namespace nv {


// The name with every control character (C0, DEL, C1) and every byte that is not part of a
// well-formed UTF-8 character written as \xNN; the rest as it is.
std::string ShownName(std::string_view name);

}  // namespace nv
