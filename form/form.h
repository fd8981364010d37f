// A form: a key table and items in tab order, run until the table ends it.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "form/formitem.h"

namespace nv {

struct KeyBinding {
    int code;
    FormAction action;
};

// The keys every form of ours answers alike: F10 finishes, Tab and Shift+Tab move, Esc escapes;
// PgUp and PgDn, which the account list takes, are taken by nothing here.
inline constexpr KeyBinding kFormKeys[] = {
    {kKeyF10, FormAction::finish},
    {kKeyTab, FormAction::next},
    {kKeyShiftTab, FormAction::previous},
    {kKeyEsc, FormAction::escape},
    {kKeyPgUp, FormAction::none},
    {kKeyPgDn, FormAction::none},
};

// Runs the items, the focus on item `focus` (the first at first), until a key of the table
// answers finish or escape, and returns that answer; `focus` is then the item that had it, so
// that a form run again after a question goes on where it was. Finish is given only when the
// focused item lets go; escape at once. When no key can come any more the form ends as with
// escape.
FormAction RunForm(Console& console, std::span<const KeyBinding> keyTable,
                   std::span<const std::unique_ptr<FormItem>> items, std::size_t& focus);

}  // namespace nv
