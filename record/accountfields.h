// The fields of an account that the account editor edits and nvdump shows, described once: the
// form is made from this table, and the list and nvdump name and show the values by it.
#pragma once

#include "record/accountrecord.h"
#include "record/fielddescription.h"

namespace nv {

inline constexpr int kAccountFieldX = 32;
// Nine whole digits, as the game's own largest amount (the Lotto 6 jackpot): the six-byte real
// keeps every cent of them, so that an amount typed is the amount stored.
inline constexpr const char* kLargestAmount = "999999999.99";
inline constexpr const char* kLowestAmount = "-999999999.99";
inline constexpr int kAmountWholeCells = 10;  // the sign and the nine digits

// The form, in tab order; the account list's and nvdump's columns, in the same order.
inline constexpr FieldDescription kAccountFields[] = {
    {.kind = FieldKind::text, .bytes = account_field::kAccountName, .label = "Account ~N~ame", .x = kAccountFieldX,
     .y = 4, .help = "The player's name: up to 25 characters, blanks at either end dropped",
     .cells = 25, .store = TextStore::trimmed, .name = "name", .column = "Name"},
    {.kind = FieldKind::wholeNumber, .bytes = account_field::kAccountState, .label = "~S~tate", .x = kAccountFieldX,
     .y = 6, .help = "Above 0 the account is in use, and each nightly run serves it", .cells = 4,
     .minimum = "-128", .maximum = "127", .isSigned = true, .name = "state", .column = "State"},
    {.kind = FieldKind::fixedDecimal, .bytes = account_field::kBalance, .label = "~B~alance", .x = kAccountFieldX,
     .y = 8, .help = "The money in the account: each nightly run adds a night's interest",
     .cells = kAmountWholeCells, .decimals = 2, .minimum = kLowestAmount, .maximum = kLargestAmount,
     .name = "balance", .column = "Balance", .rangeOfCells = true},
    {.kind = FieldKind::fixedDecimal, .bytes = account_field::kSafeDeposit, .label = "Safe ~D~eposit",
     .x = kAccountFieldX, .y = 10, .help = "The money in the safe deposit: each nightly run takes 4 % of it",
     .cells = kAmountWholeCells, .decimals = 2, .minimum = kLowestAmount, .maximum = kLargestAmount,
     .name = "safeDeposit", .column = "Safe deposit", .rangeOfCells = true},
    {.kind = FieldKind::fixedDecimal, .bytes = account_field::kInterestRate, .label = "Interest ~R~ate",
     .x = kAccountFieldX, .y = 12, .help = "The share of the balance paid each night (0.00157 is 0.157 %)",
     .cells = 4, .decimals = 8, .minimum = "0", .maximum = "1", .name = "interestRate", .column = "Rate"},
    {.kind = FieldKind::wholeNumber, .bytes = account_field::kDailyTurns, .label = "Daily ~T~urns", .x = kAccountFieldX,
     .y = 14, .help = "The turns taken today: each nightly run sets them back to 0", .cells = 5, .minimum = "0",
     .maximum = "65535", .name = "dailyTurns", .column = "Turns"},
};

}  // namespace nv
