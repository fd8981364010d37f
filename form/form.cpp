/*
 * Runs a form's key loop. It draws the items and enters the focused one, then tries a key on the
 * key table, the hot keys and the click targets before the focused item sees it. The focus is a
 * reference to the caller's index, so it is current when RunForm returns. Moves go through MoveTo,
 * which asks the old item to let go before the new one is entered.
 */
#include "form/form.h"

#include <optional>

namespace nv {

namespace {

// The first binding of a code wins. An empty result lets the key go on to the hot keys and the
// focused item, while a binding to none swallows it.
std::optional<FormAction> TableAction(std::span<const KeyBinding> table, int code) {
    for (const KeyBinding& binding : table) {
        if (binding.code == code) return binding.action;
    }
    return std::nullopt;
}

std::optional<std::size_t> HotKeyOwner(std::span<const std::unique_ptr<FormItem>> items, int code) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Code 0 means no hot key, so such an item never matches; of two items with one code, the
        // earlier in tab order gets it.
        if (items[i]->HotKey() != 0 && items[i]->HotKey() == code) return i;
    }
    return std::nullopt;
}

// The item a click makes the target: one other than the focused item, or any field's label.
std::optional<std::size_t> ClickTarget(std::span<const std::unique_ptr<FormItem>> items,
                                       std::size_t focus, const Key& click) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->LabelCovers(click.x, click.y)) return i;
        if (i != focus && items[i]->Covers(click.x, click.y)) return i;
    }
    return std::nullopt;
}

class FormRun {
public:
    FormRun(Console& console, std::span<const std::unique_ptr<FormItem>> items, std::size_t& focus)
        : console_(console), items_(items), focus_(focus) {}

    void Start() {
        for (const auto& item : items_) item->Draw(console_.screen(), false);
        items_[focus_]->Enter(console_);
    }

    // Leaves the focused item for another one, which is entered even when it is the same.
    bool MoveTo(std::size_t target) {
        // The old item leaves while focus_ still names it, so a refusal leaves the focus
        // unchanged.
        if (!items_[focus_]->Leave(console_)) return false;
        focus_ = target;
        items_[focus_]->Enter(console_);
        return true;
    }

    std::size_t Next() const { return (focus_ + 1) % items_.size(); }
    // Adding size - 1 avoids unsigned wrap-around at the first item: with 3 items and focus 0, (0
    // + 2) % 3 gives 2.
    std::size_t Previous() const { return (focus_ + items_.size() - 1) % items_.size(); }
    FormItem& Focused() { return *items_[focus_]; }
    std::size_t focus() const { return focus_; }

private:
    Console& console_;
    std::span<const std::unique_ptr<FormItem>> items_;
    std::size_t& focus_;
};

FormAction HandleKeys(Console& console, std::span<const KeyBinding> keyTable,
                      std::span<const std::unique_ptr<FormItem>> items, std::size_t& focus) {
    FormRun run(console, items, focus);
    run.Start();
    for (;;) {
        const auto key = console.ReadFormKey();
        if (!key) return FormAction::escape;
        if (key->code == kKeyWheelUp || key->code == kKeyWheelDown) continue;  // a form does not scroll
        if (const auto action = TableAction(keyTable, key->code)) {
            switch (*action) {
                case FormAction::escape: return FormAction::escape;
                case FormAction::finish:
                    if (run.Focused().Leave(console)) return FormAction::finish;
                    break;
                case FormAction::next: run.MoveTo(run.Next()); break;
                case FormAction::previous: run.MoveTo(run.Previous()); break;
                default: break;
            }
            continue;
        }
        if (const auto owner = HotKeyOwner(items, key->code)) {
            run.MoveTo(*owner);
            continue;
        }
        if (key->code == kKeyClick) {
            if (const auto target = ClickTarget(items, run.focus(), *key)) {
                if (run.MoveTo(*target)) run.Focused().HandleKey(console, *key);
                continue;
            }
            // A click that found no target goes on to HandleKey when it lies inside the focused
            // item, and is dropped elsewhere.
            if (!run.Focused().Covers(key->x, key->y)) continue;
        }
        if (run.Focused().HandleKey(console, *key) == FormAction::next) run.MoveTo(run.Next());
    }
}

}  // namespace

FormAction RunForm(Console& console, std::span<const KeyBinding> keyTable,
                   std::span<const std::unique_ptr<FormItem>> items, std::size_t& focus) {
    // Next and Previous take a remainder by the item count, and Start indexes the items, so an
    // empty form must end here.
    if (items.empty()) return FormAction::escape;
    if (focus >= items.size()) focus = 0;
    const FormAction ending = HandleKeys(console, keyTable, items, focus);
    console.screen().SetShape(CursorShape::underline);  // an insert-mode cursor ends with its field
    return ending;
}

}  // namespace nv
