/*
 * Pairs each field description with a widget loaded from the record and a closure that writes the
 * widget's value back. BuildFieldForm goes through the table once and puts widget and closure at
 * the same index; StoreFieldForm later runs the closures in that order over the record it is
 * given. The closures hold plain pointers into the widgets that form.items owns, and most also a
 * reference to the description, so they must not be called after either is gone.
 */
#include "form/fieldform.h"

#include <algorithm>
#include <string>

#include "record/shortstring.h"
#include "form/checkbox.h"
#include "form/fixeddecimalfield.h"
#include "form/formscreen.h"
#include "form/textfield.h"
#include "form/typedfield.h"

namespace nv {

namespace {

using Store = std::function<void(std::span<std::uint8_t>)>;

// The label is set while the pointer still has the LabelledField type; the return then widens it
// to FormItem.
std::unique_ptr<FormItem> WithLabel(std::unique_ptr<LabelledField> item, const FieldDescription& field) {
    item->SetLabel(field.label);
    return item;
}

// Each kind's widget, with the value from the record, and the way its value goes back there.
std::unique_ptr<LabelledField> MakeText(const FieldDescription& field, std::span<const std::uint8_t> record,
                                        const FormLook& look, const FormRules& rules, Store& store) {
    // Without a capacity of its own a text may be as long as its cells: 20 cells and capacity 0
    // give 20, capacity 40 gives 40.
    const int capacity = field.capacity > 0 ? field.capacity : field.cells;
    auto text = std::make_unique<TextField>(look, rules, field.x, field.y, field.cells, capacity);
    const std::string loaded(GetShortString(record, field.bytes));
    text->SetText(loaded);
    // A name shows as it is stored once it is left; nvconfig's names and paths keep their case
    // on the form, as typed.
    if (field.store == TextStore::trimmed) text->ShowAsStored([&field](std::string_view typed) { return StoredText(field, typed); });
    // The pointer is taken before ownership moves to the caller. Moving a unique_ptr leaves the
    // widget at its address, so the pointer stays good.
    store = [&field, item = text.get(), loaded](std::span<std::uint8_t> bytes) {
        const bool kept = field.store == TextStore::asTyped || field.store == TextStore::trimmed;
        // Unchanged text is not written at all, so bytes that StoredText would put in another form
        // survive a save without an edit. Other kinds of store are rewritten every time.
        if (kept && item->Text() == loaded) return;
        SetShortString(bytes, field.bytes, StoredText(field, item->Text()));
    };
    return text;
}

std::unique_ptr<LabelledField> MakeWholeNumber(const FieldDescription& field, std::span<const std::uint8_t> record,
                                               const FormLook& look, const FormRules& rules, Store& store) {
    auto number = std::make_unique<WholeNumberField>(look, rules, field.x, field.y, field.cells);
    number->SetValue(GetWholeNumber(record, field));
    number->SetRange(WholeNumberLimit(field.minimum), WholeNumberLimit(field.maximum));
    store = [&field, item = number.get()](std::span<std::uint8_t> bytes) { SetWholeNumber(bytes, field, item->Value()); };
    return number;
}

std::unique_ptr<LabelledField> MakeFixedDecimal(const FieldDescription& field, std::span<const std::uint8_t> record,
                                                const FormLook& look, const FormRules& rules, Store& store) {
    // The cells count the whole part only: 6 cells and 2 decimals take 9 columns, with the ".".
    auto amount = std::make_unique<FixedDecimalField>(look, rules, field.x, field.y, field.cells, field.decimals);
    amount->SetValue(GetReal6(record, field.bytes));
    amount->SetRange(DecimalLimit(field.minimum), DecimalLimit(field.maximum));
    // An untouched 99.995 shown at two decimals goes back as 99.995, not as the rounded text.
    store = [&field, item = amount.get()](std::span<std::uint8_t> bytes) { SetReal6(bytes, field.bytes, item->Value()); };
    return amount;
}

// A number typed as the account form takes it: its text, read by the one rule when it is left.
std::unique_ptr<LabelledField> MakeTyped(const FieldDescription& field, std::span<const std::uint8_t> record,
                                         const FormLook& look, const FormRules& rules, Store& store) {
    // The widget takes the record itself and does its own storing, so no value or range is set
    // here.
    auto typed = std::make_unique<TypedField>(look, rules, field, record);
    store = [item = typed.get()](std::span<std::uint8_t> bytes) { item->Store(bytes); };
    return typed;
}

std::unique_ptr<FormItem> MakeItem(const FieldDescription& field, std::span<const std::uint8_t> record,
                                   const FormLook& look, const FormRules& rules, Store& store) {
    // Each case has to set both item and store: item is used right after the switch, and calling
    // an empty std::function throws.
    std::unique_ptr<FormItem> item;
    // This rule chooses the widget for both number kinds; texts and check boxes are the same
    // either way.
    const bool typed = rules.typingReplaces;
    switch (field.kind) {
        case FieldKind::text: item = WithLabel(MakeText(field, record, look, rules, store), field); break;
        case FieldKind::wholeNumber:
            item = WithLabel(typed ? MakeTyped(field, record, look, rules, store) : MakeWholeNumber(field, record, look, rules, store),
                             field);
            break;
        case FieldKind::fixedDecimal:
            item = WithLabel(typed ? MakeTyped(field, record, look, rules, store) : MakeFixedDecimal(field, record, look, rules, store),
                             field);
            break;
        case FieldKind::checkBox: {
            // A box of one row whose only item, number 0, carries the label as its text, so
            // WithLabel is not needed.
            auto box = std::make_unique<CheckBox>(look, rules, field.x, field.y, field.cells, 1);
            box->AddItem(field.label, record[field.bytes.offset]);
            // Made before box is moved from, as box.get() would give null afterwards.
            store = [&field, item = box.get()](std::span<std::uint8_t> bytes) { bytes[field.bytes.offset] = item->State(0); };
            item = std::move(box);
            break;
        }
    }
    item->SetHotKey(HotKeyOf(HotText(field.label)));
    item->SetHelp(kFormHelpX, kFormHelpY, field.help);
    return item;
}

}  // namespace

FieldForm BuildFieldForm(std::span<const FieldDescription> fields, std::span<const std::uint8_t> record,
                         const FormLook& look, const FormRules& rules) {
    FieldForm form;
    for (const FieldDescription& field : fields) {
        Store store;
        form.items.push_back(MakeItem(field, record, look, rules, store));
        form.stores.push_back(std::move(store));
    }
    return form;
}

// The form is const but its widgets are not: reading an edited amount normalises its cells. Where
// fields share bytes, the later one in the table wins.
void StoreFieldForm(const FieldForm& form, std::span<std::uint8_t> record) {
    for (const auto& store : form.stores) store(record);
}

// StoreFieldForm does not ask this itself, so a caller that cares asks first. A form without items
// gives false.
bool HoldsRefusedText(const FieldForm& form) {
    return std::any_of(form.items.begin(), form.items.end(), [](const auto& item) { return item->HoldsRefusedText(); });
}

}  // namespace nv
