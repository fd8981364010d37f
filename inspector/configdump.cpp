/*
 * Reads one configuration record from a path and prints a row per setting, as a table, JSON or
 * CSV. The input is read to its end before the list begins, so a failed read leaves a message on
 * `err` and no half-printed listing. A file shorter than a record gets one line and no rows, while
 * a longer one is still listed, with a notice. A damaged string and bytes past the record both
 * make the exit status kStatusRefused.
 */
#include <array>
#include <optional>
#include <ostream>

#include "config/configsettings.h"
#include "console/cp437.h"
#include "console/hottext.h"
#include "store/recordstream.h"
#include "inspector/dumpoutput.h"
#include "inspector/dumps.h"
#include "program/shownname.h"

namespace nv {

namespace {

// The labels as the form shows them, the widest "Display Full Title Screen".
constexpr DumpColumn kColumns[] = {
    {"Setting", "label", 25, false},
    {"Value", "value", 0, false},
};

// Only text fields have a length byte to check. DumpConfig takes an empty result to mean that no
// damage was found.
std::string Damage(const FieldDescription& setting, const ConfigRecord& record) {
    return setting.kind == FieldKind::text ? StringDamage(record.bytes, setting.bytes) : std::string();
}

std::string ShortNote(std::int64_t size) {
    return "damaged: " + std::to_string(size) + " bytes, a configuration record takes " +
           std::to_string(ConfigRecord::kSize);
}

}  // namespace

int SayUnreadable(std::ostream& err, const std::string& path, const Failure& failure) {
    err << "nvdump: cannot read " << ShownName(path) << ": " << failure.words << "\n";
    return kStatusCannotRead;
}

int DumpConfig(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err) {
    RecordStream input;
    if (const Failed failed = input.Open(path)) return SayUnreadable(err, path, *failed);
    ConfigRecord record;
    std::int64_t got = 0;
    if (const Failed failed = input.Read(record.bytes, got)) return SayUnreadable(err, path, *failed);
    DumpPrinter printer(form, out, kColumns);
    if (got != static_cast<std::int64_t>(ConfigRecord::kSize)) {
        printer.WholeFileDamaged(ShownName(path), ShortNote(got));
        return kStatusRefused;
    }
    // What follows the record: the game reads the first 320 bytes, which are shown.
    std::int64_t more = 0;
    // The bytes are counted, not kept, and a read that does not fill the buffer ends the loop.
    // With exactly 4096 bytes left, the first read fills it and a second, of 0, ends it.
    for (std::array<std::uint8_t, 4096> rest;;) {
        std::int64_t n = 0;
        if (const Failed failed = input.Read(rest, n)) return SayUnreadable(err, path, *failed);
        more += n;
        if (n < static_cast<std::int64_t>(rest.size())) break;
    }
    // CSV prints no notice, so there only the exit status tells of the extra bytes.
    bool damaged = more > 0;
    const std::optional<DumpNotice> longer =
        more == 0 ? std::nullopt
                  : std::optional<DumpNotice>(DumpNotice{
                        "longerThanARecord",
                        "This file holds " + std::to_string(ConfigRecord::kSize + more) +
                            " bytes; a configuration file holds 320, which are shown.",
                        {{"bytes", std::to_string(ConfigRecord::kSize + more)}}});
    printer.Begin(ShownName(path), "settings", longer);
    for (const FieldDescription& setting : kConfigSettings) {
        const std::string label = HotText(setting.label).text;
        const ShownValue values[] = {ShownValue::Text(label), FieldValue(record.bytes, setting)};
        const std::string damage = Damage(setting, record);
        // Accumulated, so that a sound setting after a damaged one does not clear the status.
        damaged |= !damage.empty();
        printer.Row(values, damage, label);
    }
    printer.End();
    return damaged ? kStatusRefused : 0;
}

}  // namespace nv
