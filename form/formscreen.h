// The screen a form stands on: a frame with its title over rows 1 to 20, the box of field
// descriptions over rows 21 to 23 (where the focused item's help shows), and the key help in
// rows 24 and 25, joined into row 24 alone on a terminal of 24 rows.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace nv {

struct FormScreenText {
    std::string_view title;
    std::string_view moveKeys;  // row 24
    std::string_view saveKey;   // row 25
    // Both in row 24 of a 24-row terminal, in their two colours.
    std::string_view shortMoveKeys;
    std::string_view shortSaveKey;
};

// Where an item's help text is written, and where the account form marks insert on that row.
inline constexpr int kFormHelpX = 10, kFormHelpY = 22;
inline constexpr int kInsertMarkX = 3;

void DrawFormScreen(Screen& screen, const FormScreenText& text);

// The form is done with: row 24 is the screen's own again.
void LeaveFormScreen(Screen& screen);

}  // namespace nv
