// A form's items made from the descriptions of the fields they edit, over one record: the one
// way from a field's table to a widget, to its value, and back to the record's bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "record/fielddescription.h"
#include "form/formitem.h"

namespace nv {

// Item i edits field i of the table it was made from.
struct FieldForm {
    std::vector<std::unique_ptr<FormItem>> items;
    // Item i's value stored into its field of a record.
    std::vector<std::function<void(std::span<std::uint8_t>)>> stores;
    std::size_t focus = 0;  // the item with the focus, kept from one run of the form to the next
};

// The item for each field, with its value in `record`, its label, hot key, range and help
// text, in the look and with the rules given (where they are the account form's, a number is a
// TypedField). Draws nothing. The descriptions are a table that lives as long as
// the program (the items keep to them).
FieldForm BuildFieldForm(std::span<const FieldDescription> fields, std::span<const std::uint8_t> record,
                         const FormLook& look, const FormRules& rules);

// Every item's value stored into its field of `record`, as its description says: a text in its
// stored form (one kept as typed only when it changed), a whole number as its low bits, an
// amount bit for bit until its cells changed, a check box's state byte. Other bytes stay.
void StoreFieldForm(const FieldForm& form, std::span<std::uint8_t> record);
// An item holds a text typed that its field cannot take: an edit, though the record it stores
// is as loaded.
bool HoldsRefusedText(const FieldForm& form);

}  // namespace nv
