// Any configuration file, then the form run with keys taken from the input, then the values
// read back and stored: no crash, no read past a field, the bytes that no setting owns come
// back as they were, and so does every setting the focus never went to (its text as a save
// writes it: paths and names in capitals, a path ending in a backslash).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/configfile.h"
#include "config/configform.h"
#include "config/configsettings.h"
#include "record/fielddescription.h"
#include "record/shortstring.h"
#include "testing/scriptedkeys.h"
#include "testing/nulldisplay.h"

namespace {

// The keys a sysop could press, by the input's bytes.
constexpr int kKeys[] = {
    '0', '1', '2', '5', '9', '.', '+', '-', ' ', 'a', 'Z', 'o', '\\', ':', 0x82, 0xFF,
    nv::kKeyTab, nv::kKeyShiftTab, nv::kKeyEnter, nv::kKeyBackspace, nv::kKeyLeft, nv::kKeyRight,
    nv::kKeyHome, nv::kKeyEnd, nv::kKeyIns, nv::kKeyDel, nv::kKeyUp, nv::kKeyDown, nv::kKeyRefused,
    nv::kKeyF10, nv::kKeyEsc,
};
constexpr std::size_t kPlainKeys = sizeof kKeys / sizeof kKeys[0];

bool MovesTheFocus(int code) {
    return code == nv::kKeyTab || code == nv::kKeyShiftTab || code == nv::kKeyEnter || code == nv::kKeyUp ||
           code == nv::kKeyDown;
}

// One key of the script from one or three bytes: a key of the table, an Alt+letter, or a click.
// `moved` is set by a key that may take the focus to another setting.
std::size_t AddKey(nv::ScriptedKeys& keys, const std::uint8_t* data, std::size_t size, bool& moved) {
    const std::uint8_t b = data[0];
    if (b < 0xC0) {
        keys.Add({kKeys[b % kPlainKeys]});
        moved |= MovesTheFocus(kKeys[b % kPlainKeys]);
        return 1;
    }
    moved = true;
    if (b < 0xF0 || size < 3) {
        keys.Add({nv::AltKeyCode(static_cast<char>("EMTSB123456RLOVINCGDF"[b % 21]))});
        return 1;
    }
    keys.Add(nv::Key{nv::kKeyClick, 1 + data[1] % 80, 1 + data[2] % 25});
    return 3;
}

std::string FileOf(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("CONFIG.NRV", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

// A setting the focus never went to, as the save stores it: a path or a name in capitals by the
// save's own rule (StoredText), so that the check cannot drift from it.
bool AsLoaded(const nv::FieldDescription& setting, const nv::ConfigRecord& loaded, const nv::ConfigRecord& stored) {
    const std::string_view before = nv::GetShortString(loaded.bytes, setting.bytes);
    const std::string_view after = nv::GetShortString(stored.bytes, setting.bytes);
    const bool rewritten = setting.store == nv::TextStore::path || setting.store == nv::TextStore::capitals;
    if (rewritten && after != nv::StoredText(setting, before)) return false;
    if (setting.kind == nv::FieldKind::text) return true;
    return nv::SameFieldBytes(loaded.bytes, stored.bytes, setting.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < nv::ConfigRecord::kSize) return 0;  // a short file ends the program with error 100
    nv::ConfigRecord record = nv::LoadConfig(FileOf(data, nv::ConfigRecord::kSize)).record;
    const nv::ConfigRecord loaded = record;

    nv::Screen screen;
    nv::ScriptedKeys keys;
    nv::NullDisplay display;
    nv::Console console(screen, keys, display);
    bool moved = false;
    for (std::size_t at = nv::ConfigRecord::kSize; at < size;) at += AddKey(keys, data + at, size - at, moved);

    nv::SetFormLook();
    nv::ConfigForm form = nv::BuildConfigForm(record);
    nv::RunConfigForm(console, form);
    nv::StoreConfigValues(form, record);
    nv::ReleaseConfigForm(form);

    const auto reserved = nv::config_field::kReserved;
    for (std::size_t i = reserved.offset; i < reserved.offset + reserved.size; ++i) {
        if (record.bytes[i] != loaded.bytes[i]) std::abort();
    }
    // The focus stays on the first setting: every other is as loaded.
    for (std::size_t i = 1; !moved && i < std::size(nv::kConfigSettings); ++i) {
        if (!AsLoaded(nv::kConfigSettings[i], loaded, record)) std::abort();
    }
    return 0;
}
