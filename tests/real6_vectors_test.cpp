// Every line of the shared reference results must come out exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/nightreference.h"
#include "tests/testsupport.h"

namespace nv {
namespace {

using test::HexOf;
using test::Real6FromHex;

// Cuts at each tab and keeps empty fields, so a line with n tabs gives n + 1 fields and an empty
// line gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // At the last field `tab` is npos, so the count runs past the end and substr stops at the
        // end of the line.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string Blanks(std::string text) {
    for (char& c : text) {
        if (c == '~') c = ' ';
    }
    return text;
}

// A fault takes the place of the value: the bytes are written out only when there was none.
std::string Outcome(Real6Result r) {
    switch (r.fault) {
        case Real6Fault::overflow: return "RE205";
        case Real6Fault::zeroDivisor: return "RE200";
        case Real6Fault::none: break;
    }
    return HexOf(r.value);
}

// f[0] picks the operation and the fields after it are its operands; the expected result at the
// end of the line is left to CheckEveryLine. An operation not known here returns a text that is no
// result, so its line fails instead of being passed over.
std::string Evaluate(const std::vector<std::string>& f) {
    const std::string& op = f[0];
    if (op == "add") return Outcome(Real6CheckedAdd(Real6FromHex(f[1]), Real6FromHex(f[2])));
    if (op == "sub") return Outcome(Real6CheckedSub(Real6FromHex(f[1]), Real6FromHex(f[2])));
    if (op == "mul") return Outcome(Real6CheckedMul(Real6FromHex(f[1]), Real6FromHex(f[2])));
    if (op == "div") return Outcome(Real6CheckedDiv(Real6FromHex(f[1]), Real6FromHex(f[2])));
    if (op == "cmp") {
        const int c = Real6Compare(Real6FromHex(f[1]), Real6FromHex(f[2]));
        // Only the sign of the comparison counts: a c of 7 gives 1 - 0 = 1, a c of -7 gives 0 - 1
        // = -1.
        return std::to_string((c > 0) - (c < 0));
    }
    if (op == "fromint") return HexOf(Real6FromInt(static_cast<std::int32_t>(std::stol(f[1]))));
    if (op == "fromdouble") {
        const std::uint64_t bits = std::stoull(f[1], nullptr, 16);
        double d;
        // The field holds the bit pattern of the double, not its decimal text: 3ff0000000000000 is
        // 1.0. Copying the bytes keeps every bit.
        std::memcpy(&d, &bits, sizeof d);
        return Outcome(Real6CheckedFromDouble(d));
    }
    if (op == "asdouble") {
        const double d = Real6AsDouble(Real6FromHex(f[1]));
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
        return hex;
    }
    if (op == "totext") {
        const Real6 x = Real6FromHex(f[1]);
        const auto width = static_cast<std::int16_t>(std::stoi(f[2]));
        const auto decimals = static_cast<std::int16_t>(std::stoi(f[3]));
        const std::string text = Real6ToText(x, width, decimals);
        // The same form put in place, in the room its caller gives it.
        std::vector<char> room(static_cast<std::size_t>(std::max<int>(width, kReal6TextMax)));
        const std::string put(room.data(), Real6ToChars(x, width, decimals, room.data()));
        // If the two forms differ, this message becomes the result, so the line fails and shows
        // what Real6ToChars wrote.
        return put == text ? text : "Real6ToChars put [" + put + "]";
    }
    if (op == "fromtext") {
        const Real6Parse p = Real6FromText(Blanks(f[1]));
        // The value and the error position are compared as one field, so both must be right.
        return HexOf(p.value) + "," + std::to_string(p.errorPos);
    }
    return "unknown operation";
}

// Each line of the reference results, as its fields, to `check`, which gives what came out;
// at most 25 differences are told.
void CheckEveryLine(const std::function<std::optional<std::string>(const std::vector<std::string>&)>& check,
                    int atLeast) {
    const char* path = std::getenv("NV_REAL6_VECTORS");
    // A missing path is a failure, not a skip. The ASSERT macros return from this function only,
    // which is why it returns void.
    ASSERT_NE(path, nullptr);
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::string line;
    int checked = 0;
    int failed = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto fields = SplitTabs(line);
        ASSERT_GE(fields.size(), 3u) << line;
        std::string expected = fields.back();
        if (fields[0] == "totext") expected = Blanks(expected);
        const std::optional<std::string> actual = check(fields);
        // No result means that the line is not for this check; it is not counted either.
        if (!actual) continue;
        ++checked;
        if (*actual != expected) {
            ++failed;
            ADD_FAILURE() << line << "\n  got [" << *actual << "]";
            if (failed > 25) break;
        }
    }
    // Without this count an empty or shortened file would pass, as no line would differ.
    EXPECT_GT(checked, atLeast);
}

// Evaluate gives a result for every operation, so each line that is neither empty nor a remark
// counts towards the 6000.
TEST(Real6Vectors, EveryReferenceLineComesOutExactly) {
    CheckEveryLine([](const std::vector<std::string>& f) { return Evaluate(f); }, 6000);
}

// The second reading of the rules that the tests of the night take their bytes from.
TEST(Real6Vectors, TheNightsReferenceArithmeticAgreesWithEverySumDifferenceAndProduct) {
    CheckEveryLine(
        [](const std::vector<std::string>& f) -> std::optional<std::string> {
            const auto op = f[0] == "add"   ? test::ReferenceAdd
                            : f[0] == "sub" ? test::ReferenceSub
                            : f[0] == "mul" ? test::ReferenceMul
                                            : nullptr;
            if (op == nullptr) return std::nullopt;
            const std::optional<Real6> r = op(Real6FromHex(f[1]), Real6FromHex(f[2]));
            // No value is told as RE205, the text Outcome gives for an overflow, so the same
            // expected fields serve both tests.
            return r ? HexOf(*r) : "RE205";
        },
        2500);
}

}  // namespace
}  // namespace nv
