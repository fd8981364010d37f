#include "accounts/accountform.h"

#include <cstdlib>
#include <string>

#include "data/real6.h"
#include "form/fixeddecimalfield.h"
#include "form/form.h"
#include "form/formscreen.h"
#include "form/textfield.h"

namespace nv {

namespace {

enum class FieldKind { name, state, amount, rate, turns };

struct AccountField {
    FieldKind kind;
    FieldSpan field;
    const char* label;  // the hot letter between tildes, which Alt takes too
    int y;
    const char* help;
};

constexpr int kFieldX = 32;
constexpr int kNameWidth = 25;

// The form, in tab order.
constexpr AccountField kAccountFields[] = {
    {FieldKind::name, account_field::kAccountName, "Account ~N~ame", 4,
     "The player's name, as the game shows it: up to 25 characters, as typed"},
    {FieldKind::state, account_field::kAccountState, "~S~tate", 6,
     "Above 0 the account is in use, and each nightly run serves it"},
    {FieldKind::amount, account_field::kBalance, "~B~alance", 8,
     "The money in the account: each nightly run adds a night's interest"},
    {FieldKind::amount, account_field::kSafeDeposit, "Safe ~D~eposit", 10,
     "The money in the safe deposit: each nightly run takes 4 % of it"},
    {FieldKind::rate, account_field::kInterestRate, "Interest ~R~ate", 12,
     "The share of the balance paid each night (0.00157 is 0.157 %)"},
    {FieldKind::turns, account_field::kDailyTurns, "Daily ~T~urns", 14,
     "The turns taken today: each nightly run sets them back to 0"},
};

constexpr const char* kLargestAmount = "999999999999.99";  // twelve whole cells

Real6 Number(const char* text) { return Real6FromText(text).value; }

std::unique_ptr<FormItem> MakeItem(const AccountField& field, const AccountRecord& r, const FormLook& look) {
    std::unique_ptr<LabelledField> item;
    switch (field.kind) {
        case FieldKind::name: {
            auto text = std::make_unique<TextField>(look, kFieldX, field.y, kNameWidth);
            text->SetText(AccountName(r));
            item = std::move(text);
            break;
        }
        case FieldKind::state:
        case FieldKind::turns: {
            const bool state = field.kind == FieldKind::state;
            auto number = std::make_unique<WholeNumberField>(look, kFieldX, field.y, state ? 4 : 5);
            number->SetValue(state ? AccountState(r) : GetWord(r.bytes, field.field));
            number->SetRange(state ? -128 : 0, state ? 127 : 65535);
            item = std::move(number);
            break;
        }
        case FieldKind::amount:
        case FieldKind::rate: {
            const bool rate = field.kind == FieldKind::rate;
            auto amount = std::make_unique<FixedDecimalField>(look, kFieldX, field.y, rate ? 4 : 12, rate ? 8 : 2);
            amount->SetValue(GetReal6(r.bytes, field.field));
            amount->SetRange(rate ? Real6{} : Real6Sub(Real6{}, Number(kLargestAmount)), rate ? Number("1") : Number(kLargestAmount));
            item = std::move(amount);
            break;
        }
    }
    item->SetLabel(field.label);
    item->SetHotKey(HotKeyOf(HotText(field.label)));
    item->SetHelp(kFormHelpX, kFormHelpY, field.help);
    return item;
}

}  // namespace

AccountForm BuildAccountForm(Screen& screen, std::int64_t number, const AccountRecord& record) {
    const std::string title = " Account " + std::to_string(number) + " ";
    FillRect(screen, 1, 1, Screen::kWidth, Screen::kHeight, ' ', Attr(kLightGrey, kBlack));
    DrawFormScreen(screen, {.title = title,
                            .moveKeys = "TAB or ALT-Highlight Key to switch fields / ESC Back without saving",
                            .saveKey = "F10 to SAVE the Account",
                            .shortMoveKeys = "TAB or ALT-Key switch fields / ESC Back without saving / ",
                            .shortSaveKey = "F10 to SAVE"});
    AccountForm form;
    form.record = number;
    for (const AccountField& field : kAccountFields) form.items.push_back(MakeItem(field, record, CurrentFormLook()));
    return form;
}

FormAction RunAccountForm(Console& console, AccountForm& form) { return RunForm(console, kFormKeys, form.items); }

AccountRecord EditedRecord(const AccountRecord& loaded, AccountForm& form) {
    AccountRecord edited = loaded;
    auto& bytes = edited.bytes;
    for (std::size_t i = 0; i < std::size(kAccountFields); ++i) {
        const AccountField& field = kAccountFields[i];
        FormItem& item = *form.items[i];
        switch (field.kind) {
            case FieldKind::name: {
                const std::string& name = static_cast<TextField&>(item).Text();
                if (name != AccountName(loaded)) SetShortString(bytes, field.field, name);
                break;
            }
            case FieldKind::state: {
                const std::int32_t state = static_cast<WholeNumberField&>(item).Value();
                if (state != AccountState(loaded)) bytes[field.field.offset] = static_cast<std::uint8_t>(state);
                break;
            }
            case FieldKind::amount:
            case FieldKind::rate:  // bit for bit as loaded until its cells change
                SetReal6(bytes, field.field, static_cast<FixedDecimalField&>(item).Value());
                break;
            case FieldKind::turns: {
                const std::int32_t turns = static_cast<WholeNumberField&>(item).Value();
                if (turns != GetWord(bytes, field.field)) SetWord(bytes, field.field, static_cast<std::uint16_t>(turns));
                break;
            }
        }
    }
    return edited;
}

}  // namespace nv
