// Any document applied to a small USER.NRV: refused with nothing written, or applied with only
// the account fields changed, each to a value the apply takes back as it is; and the same
// document applied again writes nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "accounts/accountapply.h"
#include "record/accountfields.h"
#include "store/accountfile.h"
#include "record/accountrecord.h"
#include "exchange/fieldvalue.h"

namespace {

constexpr std::size_t kAccounts = 3;

// Three accounts, the game's bytes in every place no field names. The seeds' versions are these
// records' (nvdump --json of this file).
std::string Fixture() {
    std::string bytes;
    const char* names[kAccounts] = {"Aldric", "Brynja", "Cai"};
    for (std::size_t n = 0; n < kAccounts; ++n) {
        nv::AccountRecord r;
        for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<std::uint8_t>(i * 7 + n);
        nv::SetShortString(r.bytes, nv::account_field::kAccountName, names[n]);
        r.bytes[nv::account_field::kAccountState.offset] = 1;
        nv::SetReal6(r.bytes, nv::account_field::kBalance, nv::Real6FromText("45000").value);
        nv::SetReal6(r.bytes, nv::account_field::kSafeDeposit, nv::Real6FromText("100").value);
        nv::SetReal6(r.bytes, nv::account_field::kInterestRate, nv::Real6FromText("0.00157").value);
        nv::SetWord(r.bytes, nv::account_field::kDailyTurns, 12);
        bytes.append(r.bytes.begin(), r.bytes.end());
    }
    return bytes;
}

// A folder of the run's own, gone when it ends (removed before the names are destroyed).
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nvapply-fuzz-" + std::to_string(::getpid()));
    return folder;
}

const std::string& PathOfFile() {
    static const std::string path = [] {
        std::filesystem::create_directories(Folder());
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return (Folder() / "USER.NRV").string();
    }();
    return path;
}

std::string Bytes() {
    std::ifstream in(PathOfFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int Apply(const std::string& document) {
    nv::AccountFile file;
    if (file.Open(PathOfFile(), nv::AccountFileUse::edit) != nv::AccountFileOpening::opened) std::abort();
    std::istringstream in(document);
    std::ostringstream out, err;
    return nv::ApplyDocument(file, in, false, out, err, [](const std::string&) {}).status;
}

// Only the fields' bytes changed, and each changed field to a value that, as nvdump writes it,
// comes back through the door it came in by (a script's, which takes more decimals than the
// form shows) as the same bytes: asked of the apply's own function, so that the check and the
// apply cannot come to judge a value by different rules.
bool OnlyFieldsChanged(const std::string& before, const std::string& after) {
    if (after.size() != before.size()) return false;
    for (std::size_t n = 0; n < kAccounts; ++n) {
        nv::AccountRecord was, now;
        std::copy_n(before.begin() + static_cast<std::ptrdiff_t>(n * was.bytes.size()), was.bytes.size(), was.bytes.begin());
        std::copy_n(after.begin() + static_cast<std::ptrdiff_t>(n * now.bytes.size()), now.bytes.size(), now.bytes.begin());
        nv::AccountRecord outside = now;
        for (const nv::FieldDescription& field : nv::kAccountFields) {
            std::copy_n(was.bytes.begin() + static_cast<std::ptrdiff_t>(field.bytes.offset), field.bytes.size,
                        outside.bytes.begin() + static_cast<std::ptrdiff_t>(field.bytes.offset));
            if (nv::SameFieldBytes(was.bytes, now.bytes, field.bytes)) continue;
            nv::AccountRecord again = was;
            if (!nv::Succeeded(nv::StoreJsonValue(again.bytes, field, nv::FieldValue(now.bytes, field).json))) return false;
            if (!nv::SameFieldBytes(again.bytes, now.bytes, field.bytes)) return false;
        }
        if (outside.bytes != was.bytes) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fixture = Fixture();
    std::ofstream(PathOfFile(), std::ios::binary | std::ios::trunc) << fixture;
    const std::string document(reinterpret_cast<const char*>(data), size);
    const int status = Apply(document);
    const std::string after = Bytes();
    if (status == nv::kStatusRefused) {
        if (after != fixture) std::abort();
        return 0;
    }
    if (status != 0 || !OnlyFieldsChanged(fixture, after)) std::abort();
    if (Apply(document) != 0 || Bytes() != after) std::abort();  // once applied, applied
    return 0;
}
