// The least a listing of USER.NRV can do to print the bytes nvdump prints of it, the dump
// benchmark's limit: the file read 64 KiB at a time; each record's values worked out by the rules
// nvdump shows them by (a name's glyphs, an amount at its decimals or as its exact decimal, the
// record's digest) and laid by hand in a buffer written as it fills. `dumploop table|csv|json
// FILE`, of a file with no journal beside it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "exchange/fieldvalue.h"
#include "number/moneysum.h"
#include "record/accountfields.h"
#include "record/recordfield.h"

namespace {

using Record = std::span<const std::uint8_t>;
using nv::kAccountFields;
constexpr std::size_t kRecord = nv::AccountRecord::kSize;
// The first byte of the name field holds its length, the rest its characters.
constexpr std::size_t kNameCapacity = nv::account_field::kAccountName.size - 1;
constexpr std::size_t kBlock = 65536;

class Output {
public:
    // The text is written once it reaches one block, so the second block leaves room for what goes
    // past that without growing the buffer.
    Output() { text_.reserve(2 * kBlock); }
    // Writes what is left below a full block; main has no other final write.
    ~Output() { Write(); }
    // This can empty the buffer, which is what ends the life of a view from Glyphs. Blanks and
    // Glyphs only append, and leave the writing to the next Add or the destructor.
    void Add(std::string_view bytes) {
        text_ += bytes;
        if (text_.size() >= kBlock) Write();
    }
    void Number(std::int64_t n) {
        char digits[24];
        Add({digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits)});
    }
    void Blanks(std::size_t n) { text_.append(n, ' '); }
    // The glyphs put at the end, and seen there until the next Add; or taken back.
    std::string_view Glyphs(std::string_view cp437) {
        const std::size_t at = text_.size();
        // A CP437 character takes at most 3 bytes in UTF-8, so room is made for the worst case and
        // then cut back to where PutCp437AsUtf8 stopped: five ASCII letters grow the text by 15
        // bytes and keep 5.
        text_.resize(at + 3 * cp437.size());
        text_.resize(static_cast<std::size_t>(nv::PutCp437AsUtf8(cp437, text_.data() + at) - text_.data()));
        return std::string_view(text_).substr(at);
    }
    // Meant for right after Glyphs, while the bytes are still at the end of the buffer.
    void TakeBack(std::size_t n) { text_.resize(text_.size() - n); }

private:
    void Write() {
        // A write that takes only part of the bytes aborts just as a failed one does; nothing is
        // retried.
        if (!text_.empty() && write(1, text_.data(), text_.size()) != static_cast<ssize_t>(text_.size())) std::abort();
        text_.clear();
    }
    std::string text_;
};

std::string_view Name(Record r) { return nv::GetShortString(r, nv::account_field::kAccountName); }
// In kAccountFields, as used here, 0 is the name, 1 and 5 are whole numbers, and 2 to 4 are Real6
// amounts.
std::int64_t Whole(Record r, int field) { return nv::GetWholeNumber(r, kAccountFields[field]); }
nv::Real6 Amount(Record r, int field) { return nv::GetReal6(r, kAccountFields[field].bytes); }
bool Damaged(Record r) { return nv::ShortStringOverflows(r, nv::account_field::kAccountName); }
std::string Damage(Record r) {
    return "name length " + std::to_string(r[0]) + " is more than " + std::to_string(kNameCapacity) + "; its " +
           std::to_string(kNameCapacity) + " characters are shown";
}

// The table: each column at its width, the name's glyphs counted as characters.
void Right(Output& out, std::string_view text, int field) {
    // Text wider than its column gets no blanks and is printed whole, pushing the row out; without
    // the min the unsigned subtraction would wrap round.
    out.Blanks(nv::ColumnWidth(kAccountFields[field]) - std::min(text.size(), nv::ColumnWidth(kAccountFields[field])));
    out.Add(text);
}
void TableRow(Output& out, std::int64_t index, Record r) {
    const std::string number = std::to_string(index);
    // Record 42 gets three blanks, record 123456 none.
    out.Blanks(5 - std::min<std::size_t>(number.size(), 5));
    out.Add(number);
    out.Add("  ");
    out.Glyphs(Name(r));
    // Counts the name's CP437 bytes, one to a glyph, not the UTF-8 bytes laid. The subtraction is
    // unsigned, so it relies on Name giving at most kNameCapacity characters even for a damaged
    // record.
    out.Blanks(kNameCapacity - Name(r).size());
    out.Add("  ");
    Right(out, std::to_string(Whole(r, 1)), 1);
    for (int field = 2; field <= 4; ++field) {
        out.Add("  ");
        // Rounded to the column's decimals here; the CSV and the JSON give the exact decimal.
        Right(out, nv::Real6ToRoundedText(Amount(r, field), kAccountFields[field].decimals), field);
    }
    out.Add("  ");
    Right(out, std::to_string(Whole(r, 5)), 5);
    out.Add("\n");
    if (Damaged(r)) out.Add("  record " + std::to_string(index) + " damaged: " + Damage(r) + "\n");
}

// CSV: the JSON's values; a name with control bytes as its glyphs, quoted where RFC 4180 asks.
bool Quoted(std::string_view text) {
    // A blank at either end calls for quotes too. Empty text needs none, and is tested first
    // because front and back require a character.
    return std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }) ||
           (!text.empty() && (text.front() == ' ' || text.back() == ' '));
}
void CsvText(Output& out, std::string_view text) {
    if (!Quoted(text)) return out.Add(text);
    out.Add("\"");
    for (const char c : text) out.Add(c == '"' ? "\"\"" : std::string_view(&c, 1));
    out.Add("\"");
}
void CsvRow(Output& out, std::int64_t index, Record r) {
    out.Number(index);
    out.Add(",");
    // The glyphs go straight into the buffer, and only a name that needs quotes is taken back and
    // laid again. It is copied first, since the view points at the very bytes that are removed.
    if (const std::string_view name = out.Glyphs(Name(r)); Quoted(name)) {
        const std::string glyphs(name);
        out.TakeBack(glyphs.size());
        CsvText(out, glyphs);
    }
    out.Add(",");
    out.Number(Whole(r, 1));
    for (int field = 2; field <= 4; ++field) {
        out.Add(",");
        out.Add(nv::ExactText(Amount(r, field)));
    }
    out.Add(",");
    out.Number(Whole(r, 5));
    out.Add(",");
    if (Damaged(r)) CsvText(out, Damage(r));
    out.Add("\r\n");
}

// JSON: a name's control bytes, its quotes and backslashes escaped, the rest its glyphs.
void JsonString(Output& out, std::string_view cp437) {
    out.Add("\"");
    // The cast matters where char is signed: bytes from 128 up would be negative and pass for
    // control bytes.
    const auto escaped = [](char c) { return static_cast<std::uint8_t>(c) < 32 || c == 127 || c == '"' || c == '\\'; };
    // A name with nothing to escape is converted in one go; otherwise each byte is handled alone.
    if (std::none_of(cp437.begin(), cp437.end(), escaped)) {
        out.Glyphs(cp437);
        return out.Add("\"");
    }
    for (const char c : cp437) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (nv::IsPrintableAscii(byte) && c != '"' && c != '\\') {
            out.Add({&c, 1});
        } else if (c == '"' || c == '\\') {
            out.Add(c == '"' ? "\\\"" : "\\\\");
        } else if (byte < 32 || byte == 127) {
            static constexpr std::string_view kShort[] = {{}, {}, {}, {}, {}, {}, {},
                                                          {}, "\\b", "\\t", "\\n", {}, "\\f", "\\r"};
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", byte);
            out.Add(byte < std::size(kShort) && !kShort[byte].empty() ? kShort[byte] : std::string_view(hex));
        } else {
            out.Glyphs({&c, 1});
        }
    }
    out.Add("\"");
}
void JsonRow(Output& out, std::int64_t index, Record r) {
    // The comma comes before each record but the first, so none is left over after the last.
    out.Add(index == 0 ? "\n  {\"record\":" : ",\n  {\"record\":");
    out.Number(index);
    out.Add(",\"name\":");
    JsonString(out, Name(r));
    out.Add(",\"state\":");
    out.Number(Whole(r, 1));
    for (int field = 2; field <= 4; ++field) {
        out.Add(",\"");
        out.Add(kAccountFields[field].name);
        out.Add("\":\"");
        // Amounts are JSON strings, so a reader that turns numbers into doubles cannot round them.
        out.Add(nv::ExactText(Amount(r, field)));
        out.Add("\"");
    }
    out.Add(",\"dailyTurns\":");
    out.Number(Whole(r, 5));
    char version[16];
    std::uint64_t digest = nv::BytesDigest(r);
    // Filled from the last digit back, four bits at a time, so there are 16 digits with leading
    // zeros: a digest of 42 gives fourteen zeros and then 2a.
    for (int digit = 15; digit >= 0; --digit, digest >>= 4) version[digit] = "0123456789abcdef"[digest & 15];
    out.Add(",\"version\":\"");
    out.Add({version, sizeof version});
    out.Add(Damaged(r) ? "\",\"damaged\":\"" + Damage(r) + "\"}" : "\",\"damaged\":null}");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view form = argc == 3 ? argv[1] : "";
    const int fd = argc == 3 ? open(argv[2], O_RDONLY) : -1;
    // A wrong number of arguments leaves fd at -1, so it ends here along with a file that cannot
    // be opened and an unknown form, before anything is printed.
    if (fd < 0 || (form != "table" && form != "csv" && form != "json")) return 2;
    Output out;
    if (form == "table") {
        // Seven characters, to match a row's five for the number and the two blanks after it.
        out.Add("  Rec  ");
        out.Add(kAccountFields[0].column);
        out.Blanks(nv::ColumnWidth(kAccountFields[0]) - std::strlen(kAccountFields[0].column));
        for (int field = 1; field <= 5; ++field) {
            out.Add("  ");
            Right(out, kAccountFields[field].column, field);
        }
        out.Add("\n");
    } else if (form == "csv") {
        out.Add("record,name,state,balance,safeDeposit,interestRate,dailyTurns,damaged\r\n");
    } else {
        out.Add("{\"file\":");
        JsonString(out, argv[2]);
        out.Add(",\"accounts\":[");
    }
    const auto row = form == "table" ? TableRow : form == "csv" ? CsvRow : JsonRow;
    // Less than one record is carried from one read to the next, so a full block fits behind it.
    std::vector<std::uint8_t> in(kBlock + kRecord);
    std::size_t held = 0;
    std::int64_t index = 0;
    for (ssize_t got; (got = read(fd, in.data() + held, kBlock)) > 0;) {
        held += static_cast<std::size_t>(got);
        std::size_t at = 0;
        for (; at + kRecord <= held; at += kRecord) row(out, index++, Record(in).subspan(at, kRecord));
        // The bytes of a record cut by the end of the read move to the front, for the next read to
        // complete. With records of 100 bytes, a first read of 65536 would give 655 rows and carry
        // 36 bytes.
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(held), in.begin());
        held -= at;
    }
    // What is still held once reading ends is a partial last record. The table mentions it only
    // when there is one, the JSON gives the count even at 0, and the CSV leaves it out.
    const auto incomplete = static_cast<std::int64_t>(held);
    if (form == "table" && incomplete > 0) {
        out.Add("  incomplete record at the end: " + std::to_string(incomplete) + " of " + std::to_string(kRecord) +
                " bytes\n");
    } else if (form == "json") {
        // With no records the bracket closes right after it opened, giving an empty array on one
        // line.
        out.Add(index > 0 ? "\n],\"incompleteBytes\":" : "],\"incompleteBytes\":");
        out.Number(incomplete);
        out.Add("}\n");
    }
    close(fd);
}
