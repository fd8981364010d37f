/*
 * Checks that strings stored behind a length byte stay within their fixed field when read or
 * written, and that upper-casing touches ASCII letters only and cuts at 255 characters.
 */
#include <gtest/gtest.h>

#include <array>

#include "record/shortstring.h"

namespace nv {
namespace {

TEST(ShortString, ReadsWithinTheFieldAndWritesOnlyTheLength) {
    std::array<std::uint8_t, 6> field{3, 'a', 'b', 'c', 'd', 'e'};
    EXPECT_EQ(ReadShortString(field), "abc");
    field[0] = 200;  // damaged: only the five characters the field holds
    EXPECT_EQ(ReadShortString(field), "abcde");
    WriteShortString(field, "XY");
    EXPECT_EQ(field, (std::array<std::uint8_t, 6>{2, 'X', 'Y', 'c', 'd', 'e'}));
    // Six bytes less the length byte leave room for five of these nine characters.
    WriteShortString(field, "123456789");
    EXPECT_EQ(ReadShortString(field), "12345");
}

TEST(UpperStr, OnlyLowerCaseLettersChange) {
    EXPECT_EQ(UpperStr("c:\\door\\nv-{z}`a\x81\xe1"), "C:\\DOOR\\NV-{Z}`A\x81\xe1");
    EXPECT_EQ(UpperStr(std::string(300, 'a')), std::string(255, 'A'));
    EXPECT_EQ(UpperStr(""), "");
}

}  // namespace
}  // namespace nv
