// The fields as their tables describe them: every setting and every account field loaded into
// its widget and stored back, the stored forms of texts and numbers, and the tables covering
// their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "config/configsettings.h"
#include "record/accountfields.h"
#include "record/shortstring.h"
#include "form/fieldform.h"
#include "form/formscreen.h"

namespace nv {
namespace {

// A record of bytes of no meaning, its strings of lower-case letters of a valid length.
template <std::size_t N>
std::array<std::uint8_t, N> Patterned(std::span<const FieldDescription> fields) {
    std::array<std::uint8_t, N> bytes;
    for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (const FieldDescription& f : fields) {
        if (f.kind != FieldKind::text) continue;
        bytes[f.bytes.offset] = static_cast<std::uint8_t>(std::min<std::size_t>(f.bytes.size - 1, 12));
        for (std::size_t i = 1; i < f.bytes.size; ++i) bytes[f.bytes.offset + i] = static_cast<std::uint8_t>('a' + i % 26);
    }
    return bytes;
}

// Loaded into the widgets and stored back untouched: every byte as it was, but a text kept in
// capitals or as a path, which is in its stored form (the bytes after its characters as they were).
template <std::size_t N>
void ExpectRoundTrip(std::span<const FieldDescription> fields, const char* table) {
    const auto loaded = Patterned<N>(fields);
    const FieldForm form = BuildFieldForm(fields, loaded, FormLook{}, kConfigFormRules);
    ASSERT_EQ(form.items.size(), fields.size());
    auto stored = loaded;
    StoreFieldForm(form, stored);
    auto expected = loaded;
    for (const FieldDescription& f : fields) {
        if (f.kind == FieldKind::text && f.store != TextStore::asTyped) {
            SetShortString(expected, f.bytes, StoredText(f, GetShortString(loaded, f.bytes)));
        }
    }
    for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(stored[i], expected[i]) << table << ", byte " << i;
}

TEST(FieldDescriptions, EveryFieldLoadsAndStoresBack) {
    ExpectRoundTrip<ConfigRecord::kSize>(kConfigSettings, "the settings");
    ExpectRoundTrip<AccountRecord::kSize>(kAccountFields, "the account fields");
}

// Each table's fields lie in their record without overlapping; the settings and the reserved
// bytes fill the configuration record.
TEST(FieldDescriptions, TheTablesCoverTheirRecords) {
    const auto check = [](std::span<const FieldDescription> fields, std::size_t size, std::vector<FieldSpan> more,
                          bool whole) {
        std::vector<FieldSpan> spans = std::move(more);
        for (const FieldDescription& f : fields) spans.push_back(f.bytes);
        std::sort(spans.begin(), spans.end(), [](FieldSpan a, FieldSpan b) { return a.offset < b.offset; });
        std::size_t next = 0;
        for (const FieldSpan& s : spans) {
            EXPECT_GE(s.offset, next) << "overlap at " << s.offset;
            if (whole) {
                EXPECT_EQ(s.offset, next) << "gap before " << s.offset;
            }
            next = s.offset + s.size;
        }
        EXPECT_LE(next, size);
        if (whole) {
            EXPECT_EQ(next, size);
        }
    };
    check(kConfigSettings, ConfigRecord::kSize, {config_field::kReserved}, true);
    check(kAccountFields, AccountRecord::kSize, {}, false);
}

// Every help text stands inside the frame of its form's help row, a blank before the border.
TEST(FieldDescriptions, HelpTextsFitTheirRow) {
    for (const auto fields : {std::span<const FieldDescription>(kConfigSettings), std::span<const FieldDescription>(kAccountFields)}) {
        for (const FieldDescription& f : fields) {
            EXPECT_LE(kFormHelpX + static_cast<int>(std::string_view(f.help).size()), Screen::kWidth - 2) << f.help;
        }
    }
}

TEST(FieldDescriptions, TextsAndNumbersInTheirStoredForms) {
    const FieldDescription& exePath = kConfigSettings[SettingIndex(config_field::kExePath)];
    const FieldDescription& sysop = kConfigSettings[SettingIndex(config_field::kSysopName)];
    const FieldDescription& name = kAccountFields[0];
    const struct {
        const FieldDescription& field;
        std::string typed, stored;
    } texts[] = {
        {exePath, "c:\\door\\game", "C:\\DOOR\\GAME\\"}, {exePath, "D:", "D:"}, {exePath, "d:\\", "D:\\"},
        {exePath, "", ""}, {exePath, std::string(79, 'a'), std::string(79, 'A')},  // no room for "\"
        {exePath, std::string(78, 'a'), std::string(78, 'A') + "\\"},
        {sysop, "Kel Dorrin \x82t\xe9 1-2", "KEL DORRIN \x82T\xe9 1-2"}, {sysop, std::string(40, 'b'), std::string(30, 'B')},
        {name, "Aldric the Bold", "Aldric the Bold"}, {name, std::string(30, 'x'), std::string(25, 'x')},
    };
    for (const auto& t : texts) EXPECT_EQ(StoredText(t.field, t.typed), t.stored) << t.typed;

    std::array<std::uint8_t, ConfigRecord::kSize> config{};
    const FieldDescription& rollDelay = kConfigSettings[SettingIndex(config_field::kRollDelay)];
    const FieldDescription& logSecurity = kConfigSettings[SettingIndex(config_field::kLogSecurity)];
    SetWholeNumber(config, rollDelay, 65536 + 7);  // the low 16 bits
    SetWholeNumber(config, logSecurity, -1);
    EXPECT_EQ(GetWord(config, config_field::kRollDelay), 7);
    EXPECT_EQ(GetWord(config, config_field::kLogSecurity), 0xFFFF);
    EXPECT_EQ(GetWholeNumber(config, logSecurity), -1);
    std::array<std::uint8_t, AccountRecord::kSize> account{};
    SetWholeNumber(account, kAccountFields[1], -5);
    EXPECT_EQ(account[account_field::kAccountState.offset], 0xFB);
    EXPECT_EQ(GetWholeNumber(account, kAccountFields[1]), -5);
}

}  // namespace
}  // namespace nv
