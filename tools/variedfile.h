// A player file like a real one, the same for every run (seeded): names of every length with
// code page 437 letters, amounts of every size with cents, several rates, safe deposits often
// empty, some balances below zero, one account in seven not in service. The benchmarks' file,
// and nvsample's with a count of accounts.
#pragma once

#include <string>

namespace nv::tools {

std::string VariedPlayerFile(int records);

}  // namespace nv::tools
