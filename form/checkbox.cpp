/*
 * Draws a column of check boxes and changes them by key or click. Each item takes one row in the
 * order added, and current_ is the item that drawing, cursor and keys share. HandleKey updates the
 * state first, then redraws and places the cursor.
 */
#include "form/checkbox.h"

namespace nv {

namespace {
constexpr int kClickPauseMs = 175;
}

void CheckBox::AddItem(std::string_view stored, std::uint8_t state) {
    items_.push_back({HotText(stored), state});
}

// "[X] text" or "[ ] text", filled with spaces to the box's width.
void CheckBox::Draw(Screen& screen, bool focused) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const bool underCursor = focused && i == current_;
        const std::uint8_t attr = underCursor ? look_.cursorItemText : look_.itemText;
        const std::uint8_t hotAttr = underCursor ? look_.cursorItemHot : look_.itemHot;
        const int y = y_ + static_cast<int>(i);
        // Clears the row first; the marker takes four cells, so the label starts at x_ + 4.
        FillRect(screen, x_, y, x_ + width_ - 1, y, ' ', attr);
        WriteAt(screen, x_, y, items_[i].state != 0 ? "[X] " : "[ ] ", attr);
        DrawHotText(screen, x_ + 4, y, items_[i].text, attr, hotAttr);
    }
}

bool CheckBox::Covers(int x, int y) const {
    // Counts only rows that have an item, so key.y - y_ is a valid index in HandleKey.
    const int rows = std::min(height_, static_cast<int>(items_.size()));
    return x >= x_ && x < x_ + width_ && y >= y_ && y < y_ + rows;
}

void CheckBox::PlaceCursor(Screen& screen) const {
    screen.SetCursor(x_ + 1, y_ + static_cast<int>(current_));
    screen.SetShape(CursorShape::underline);
}

void CheckBox::Toggle(Console& console, std::size_t item) {
    current_ = item;
    // Any non-zero state becomes 0, and the next toggle stores 1: a state of 5 does not come back.
    items_[item].state = items_[item].state == 0 ? 1 : 0;
    Draw(console.screen(), true);
    PlaceCursor(console.screen());
}

FormAction CheckBox::HandleKey(Console& console, const Key& key) {
    // Also keeps the remainders below from dividing by zero.
    if (items_.empty()) return FormAction::none;
    const std::size_t count = items_.size();
    switch (key.code) {
        case ' ': Toggle(console, current_); break;
        case kKeyDown: current_ = (current_ + 1) % count; break;
        // Adding count first avoids unsigned wraparound: from item 0 of 3, (0 + 3 - 1) % 3 gives
        // 2.
        case kKeyUp: current_ = (current_ + count - 1) % count; break;
        case kKeyEnter: return FormAction::next;
        case kKeyClick:
            if (!Covers(key.x, key.y)) break;
            Toggle(console, static_cast<std::size_t>(key.y - y_));
            // Presented before the delay, so the new mark shows during the pause.
            console.Present(true);
            console.display().Delay(kClickPauseMs);
            break;
        default: break;
    }
    Draw(console.screen(), true);
    PlaceCursor(console.screen());
    return FormAction::none;
}

}  // namespace nv
