// Check boxes: items of one row each, ticked or not.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "form/formitem.h"

namespace nv {

// Items of one row each, ticked "[X]" or not "[ ]".
class CheckBox : public FormItem {
public:
    CheckBox(const FormLook& look, const FormRules& rules, int x, int y, int width, int height)
        : FormItem(look, rules), x_(x), y_(y), width_(width), height_(height) {}
    void AddItem(std::string_view stored, std::uint8_t state);
    // The state byte as set, or 0/1 once toggled.
    std::uint8_t State(std::size_t item) const { return items_.at(item).state; }

    void Draw(Screen& screen, bool focused) const override;
    FormAction HandleKey(Console& console, const Key& key) override;
    bool Covers(int x, int y) const override;

protected:
    void PlaceCursor(Screen& screen) const override;

private:
    struct Item {
        HotText text;
        std::uint8_t state;
    };
    void Toggle(Console& console, std::size_t item);

    int x_, y_, width_, height_;
    std::vector<Item> items_;
    std::size_t current_ = 0;
};

}  // namespace nv
