// The inspector on small fixtures, and the programs' standard options.
#include <gtest/gtest.h>

#include <cctype>
#include <vector>
#include <iterator>
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "config/configrecord.h"
#include "record/accountrecord.h"
#include "number/moneysum.h"
#include "exchange/fieldvalue.h"
#include "inspector/dumps.h"
#include "tests/nightreference.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

class NvdumpTest : public ::testing::Test {
protected:
    std::string Put(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Account(std::string_view name, std::int8_t state, std::int32_t balance) {
        AccountRecord r;
        SetShortString(r.bytes, account_field::kAccountName, name);
        r.bytes[account_field::kAccountState.offset] = static_cast<std::uint8_t>(state);
        SetReal6(r.bytes, account_field::kBalance, Real6FromInt(balance));
        SetReal6(r.bytes, account_field::kInterestRate, Real6FromText("0.00157").value);
        SetWord(r.bytes, account_field::kDailyTurns, 12);
        return {r.bytes.begin(), r.bytes.end()};
    }
    struct Result {
        int status;
        std::string out, err;
    };
    template <typename Dump>
    Result Run(Dump dump, const std::string& path, DumpForm form) {
        std::ostringstream out, err;
        const int status = dump(path, form, out, err);
        return {status, out.str(), err.str()};
    }
    Result Summary(const std::string& path, DumpForm form) {
        const auto summary = [](const std::string& p, DumpForm f, std::ostream& o, std::ostream& e) {
            return DumpSummary(p, f, false, o, e);
        };
        return Run(summary, path, form);
    }
    ScratchDir scratch_{"nvdump"};
    const fs::path dir_ = scratch_.Path();
};

// A night cut short is told wherever USER.NRV is looked at: nvdump's table and JSON, and a dry
// run of nvmaint, which shows what the finishing run would do and writes nothing.
TEST_F(NvdumpTest, AnUnfinishedNightIsTold) {
    // An account out of service between the first and the others: they are two writes.
    const std::string path = Put("USER.NRV", Account("Aldric", 1, 45000) + Account("Ghost", 0, 1) + Account("Bryn", 2, 7) +
                                                 Account("Cai", 1, 9));
    const std::string kill = "cd '" + dir_.string() + "' && " + TracedLine(AtRecordWrite(NV_NVMAINT, "signal=KILL", 2)) +
                             " </dev/null >/dev/null 2>&1";
    ASSERT_NE(std::system(kill.c_str()), 0);  // record 0 has its night, 2 and 3 have not
    const std::string cutShort = FileBytes(path);

    const Result table = Run(DumpAccounts, path, DumpForm::table);
    const std::string journal = (dir_ / "NIGHT.JNL").string();
    EXPECT_TRUE(table.out.starts_with("A night was cut short: run nvmaint to finish it (begun ")) << table.out;
    EXPECT_NE(table.out.find("; " + journal + ").\n  Rec"), std::string::npos) << table.out;
    const Result json = Run(DumpAccounts, path, DumpForm::json);
    EXPECT_EQ(Json::parse(json.out)["unfinishedNight"]["journal"], journal) << json.out;

    const ChildResult dry = RunShell("cd '" + dir_.string() + "' && '" NV_NVMAINT "' -n </dev/null 2>err.txt");
    EXPECT_EQ(dry.exitStatus, 0);
    EXPECT_EQ(dry.output.find("Processing Record 0 "), std::string::npos);  // written: left
    EXPECT_NE(dry.output.find("Processing Record 2 out of 4\nAccount: Bryn"), std::string::npos) << dry.output;
    EXPECT_NE(dry.output.find("Processing Record 3 out of 4\nAccount: Cai"), std::string::npos) << dry.output;
    const std::string said = FileBytes(dir_ / "err.txt");
    EXPECT_NE(said.find("nvmaint: a dry run: nothing was written.\n"), std::string::npos) << said;
    EXPECT_NE(said.find(", which had stopped at record 2: 2 accounts to serve.\n"), std::string::npos) << said;
    EXPECT_NE(said.find("nvmaint: would finish the night begun "), std::string::npos) << said;
    EXPECT_EQ(FileBytes(path), cutShort);
    EXPECT_TRUE(fs::exists(journal));

    // The journal itself: its kind, state, beginning, the file it belongs to, and its entries,
    // the accounts in service as the night found them.
    const Result jnl = Run(DumpJournal, journal, DumpForm::table);
    EXPECT_EQ(jnl.status, 0);
    EXPECT_TRUE(jnl.out.starts_with("The journal of a night begun ")) << jnl.out;
    EXPECT_NE(jnl.out.find(", cut short, made for the USER.NRV beside it; 3 accounts. nvmaint finishes it.\n"),
              std::string::npos) << jnl.out;
    EXPECT_NE(jnl.out.find("\n    0       45000.00"), std::string::npos) << jnl.out;
    EXPECT_NE(jnl.out.find("\n    3           9.00"), std::string::npos) << jnl.out;
    const Json entries = Json::parse(Run(DumpJournal, journal, DumpForm::json).out);
    EXPECT_EQ(entries["journal"]["kind"], "night");
    EXPECT_EQ(entries["journal"]["state"], "cut short");
    EXPECT_EQ(entries["journal"]["userFileBeside"], "yes");
    ASSERT_EQ(entries["entries"].size(), 3u);
    EXPECT_EQ(entries["entries"][2]["record"], 3);
    EXPECT_EQ(entries["entries"][2]["balance"], "9");
    const ChildResult named = RunShell("cd '" + dir_.string() + "' && '" NV_NVDUMP "' night.jnl >/dev/null; echo $?");
    EXPECT_EQ(named.output, "0\n");  // found by its name, in any case
}

TEST_F(NvdumpTest, AccountsAsAnAlignedTableWithSafeNames) {
    // Account() takes a whole balance, so the one with cents is written over it. The 25-letter
    // name, state -128 and a twelve-character negative amount stretch their columns together.
    std::string widest = Account("Theodora Montgomery-Blyth", -128, 0);
    SetReal6(std::span(reinterpret_cast<std::uint8_t*>(widest.data()), widest.size()), account_field::kBalance,
             Real6FromText("-999999999.99").value);
    // The bytes 0x87, 0x1B and 0x7F are shown as their code page 437 characters, so the escape
    // sequence in the second name reaches the terminal as a visible arrow and not as a command.
    const std::string path = Put("USER.NRV", Account("Ca\x87imir", 1, 45000) + Account("Esc\x1b[2J\x7f", -1, -50) + widest);
    const Result r = Run(DumpAccounts, path, DumpForm::table);
    EXPECT_EQ(r.status, 0);
    // The account list's columns and widths, wide enough for what its form takes; the rate with
    // the form's eight decimals. Widths from the record's layout, so that a stream prints as it
    // reads.
    EXPECT_EQ(r.out,
              "  Rec  Name                       State        Balance   Safe deposit        Rate  Turns\n"
              "    0  Caçimir                        1       45000.00           0.00  0.00157000     12\n"
              "    1  Esc\u2190[2J\u2302                      -1         -50.00           0.00  0.00157000     12\n"
              "    2  Theodora Montgomery-Blyth   -128  -999999999.99           0.00  0.00157000     12\n");
    // In JSON a name's control bytes are JSON's own escapes: the name comes back exactly.
    const Result json = Run(DumpAccounts, path, DumpForm::json);
    EXPECT_NE(json.out.find("\"name\":\"Esc\\u001b[2J\\u007f\""), std::string::npos) << json.out;
    EXPECT_EQ(Json::parse(json.out)["accounts"][1]["name"], "Esc\x1b[2J\x7f");
    // JSON allows a raw 0x7F inside a string, so a parser would accept it; only a search of the
    // text shows that it was escaped.
    EXPECT_EQ(json.out.find('\x7f'), std::string::npos);
}

// Cents as the file holds them, rounded from the exact six bytes wherever they are shown: past
// the text form's twelve digits too (9211537479.34375 is .34, never .30), and below them just
// as the text form gives them.
TEST_F(NvdumpTest, AmountsShowTheCentsTheFileHolds) {
    std::string rich = Account("Grunwald", 1, 0);
    const Real6 held = Real6FromDouble(9211537479.34375);
    SetReal6(std::span(reinterpret_cast<std::uint8_t*>(rich.data()), rich.size()), account_field::kBalance, held);
    const std::string path = Put("USER.NRV", rich);
    EXPECT_NE(Run(DumpAccounts, path, DumpForm::table).out.find(" 9211537479.34 "), std::string::npos);
    EXPECT_EQ(Json::parse(Run(DumpAccounts, path, DumpForm::json).out)["accounts"][0]["balance"], "9211537479.34");
    const auto summary = [](const std::string& p, DumpForm f, std::ostream& o, std::ostream& e) {
        return DumpSummary(p, f, false, o, e);
    };
    EXPECT_EQ(Json::parse(Run(summary, path, DumpForm::json).out)["money"]["balances"]["largest"], "9211537479.34");
    EXPECT_NE(Run(summary, path, DumpForm::table).out.find("largest 9211537479.34\n"), std::string::npos);
    const struct {
        double value;
        const char* shown;
    } cases[] = {{9211537479.34375, "9211537479.34"}, {-9211537479.34375, "-9211537479.34"},
                 {0.125, "0.13"}, {-2.5, "-2.50"}, {1180591620717411303424.0, "1180591620717411303424.00"}};
    for (const auto& c : cases) EXPECT_EQ(Real6ToRoundedText(Real6FromDouble(c.value), 2), c.shown) << c.value;
    // Where the cents are the exact value, below ten whole digits, the two forms agree (past
    // its twelve digits the text form rounds twice: 426575175.0546875 is .06 there).
    std::uint64_t seed = 1;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double value = static_cast<double>(static_cast<std::int64_t>(seed >> 20) % 8000000000LL - 4000000000LL) / 4.0;
        const Real6 x = Real6FromDouble(value);
        ASSERT_EQ(Real6ToRoundedText(x, 2), Real6ToText(x, 0, 2)) << value;
    }
}

// JSON's amount is the shortest decimal that reads back to the six bytes, worked out in integers
// from 10^-8 to 10^15 and by the text forms outside: the same texts on either side of each edge
// (a power of two's nearer neighbour below, the largest whole double with its exact digits).
TEST_F(NvdumpTest, ExactAmountsAreTheShortestThatReadBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.001574321, "0.001574321"},
                 {99.995, "99.995"},
                 {-0.5, "-0.5"},
                 {0x1p39, "549755813888"},
                 {1.0 / 3, "0.3333333333335"},
                 {2290867651.99, "2290867651.99"},
                 {1e-8, "0.00000001"},
                 {0x1p-27, "0.000000007450580596924"},
                 {999999999999999.0, "1000000000000000"},
                 {123456789012345678.0, "123456789012300000"},
                 {0x1p100, "1267650600227999999390684020736"}};
    for (const auto& c : cases) EXPECT_EQ(ExactText(Real6FromDouble(c.value)), c.text) << c.value;
    std::uint64_t seed = 7;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        Real6 x;
        for (std::size_t b = 0; b < x.bytes.size(); ++b) x.bytes[b] = static_cast<std::uint8_t>(seed >> (8 * b + 8));
        x.bytes[0] = static_cast<std::uint8_t>(100 + x.bytes[0] % 80);  // 10^-9 to 10^15 and past either end
        const std::optional<Real6> back = NearestReal6(ExactText(x));
        ASSERT_TRUE(back && back->bytes == x.bytes) << ExactText(x);
    }
}

TEST_F(NvdumpTest, DamagedAccountsAreShownAsDamaged) {
    std::string bad = Account("Name", 1, 1);
    bad[0] = static_cast<char>(40);
    const std::string path = Put("USER.NRV", Account("Fine", 1, 2) + bad + std::string(100, 'x'));
    const Result table = Run(DumpAccounts, path, DumpForm::table);
    EXPECT_EQ(table.status, kStatusRefused);
    EXPECT_NE(table.out.find("  record 1 damaged: name length 40 is more than 25"), std::string::npos);
    EXPECT_NE(table.out.find("  incomplete record at the end: 100 of 308 bytes\n"), std::string::npos);

    const Result json = Run(DumpAccounts, path, DumpForm::json);
    EXPECT_EQ(json.status, kStatusRefused);
    // A row on a line of its own, in the columns' order, its version after them.
    EXPECT_NE(json.out.find("\n  {\"record\":0,\"name\":\"Fine\",\"state\":1,\"balance\":\"2\","
                            "\"safeDeposit\":\"0\",\"interestRate\":\"0.00157\",\"dailyTurns\":12,"
                            "\"version\":\""),
              std::string::npos) << json.out;
    const Json document = Json::parse(json.out);
    EXPECT_TRUE(document["accounts"][0]["damaged"].is_null());
    EXPECT_TRUE(document["accounts"][1]["damaged"].get<std::string>().starts_with("name length 40"));
    EXPECT_EQ(document["incompleteBytes"], 100);
}

TEST_F(NvdumpTest, JsonEscapesWhatAFileHolds) {
    // A quote and a backslash are the two printable characters that would end or alter a JSON
    // string if written as they are.
    const std::string path = Put("USER.NRV", Account("a\"b\\c", 1, 0));
    const Result r = Run(DumpAccounts, path, DumpForm::json);
    EXPECT_NE(r.out.find("\"name\":\"a\\\"b\\\\c\""), std::string::npos) << r.out;
    // Put() replaces the file with an empty one, which is a valid list of no accounts. The
    // folder's path goes into the expected text unescaped, so it must hold no character that JSON
    // escapes.
    EXPECT_EQ(Run(DumpAccounts, Put("USER.NRV", ""), DumpForm::json).out,
              "{\"file\":\"" + (dir_ / "USER.NRV").string() + "\",\"accounts\":[],\"incompleteBytes\":0}\n");
}

TEST_F(NvdumpTest, ConfigSettingsByTheirLabels) {
    ConfigRecord record = DefaultConfigRecord();
    // A yes/no byte that is neither 0 nor 1 counts as yes and is not damage: the status stays 0
    // and the byte itself is told beside the value.
    record.bytes[config_field::kFullTitle.offset] = 5;
    const std::string path = Put("CONFIG.NRV", std::string(record.bytes.begin(), record.bytes.end()));
    const Result r = Run(DumpConfig, path, DumpForm::table);
    EXPECT_EQ(r.status, 0);
    // Each expected line includes its line end, so a value with anything after it, such as a state
    // byte where none belongs, fails the search.
    for (const char* line : {"Setting                    Value\n", "EXE File Path              C:\\SLBBS\\NV\\\n",
                             "Maximum Bet                45000.00\n", "Roll Delay                 30\n",
                             "Starting Interest          0.00157000\n", "Lotto 6 Jackpot            20000000.00\n",
                             "Color Local Display        yes\n",
                             "Display Full Title Screen  yes (state byte 5)\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
    const Result json = Run(DumpConfig, path, DumpForm::json);
    // Numbers and yes/no settings are typed in JSON, 10 and true without quotes, where the table
    // has text.
    EXPECT_NE(json.out.find("{\"label\":\"Starting Turns\",\"value\":10,\"damaged\":null}"), std::string::npos);
    EXPECT_NE(json.out.find("{\"label\":\"Display Full Title Screen\",\"value\":true,\"stateByte\":5,"
                            "\"damaged\":null}"),
              std::string::npos);
}

TEST_F(NvdumpTest, DamagedOrMissingConfig) {
    std::string bytes(320, '\0');
    bytes[config_field::kBbsName.offset] = static_cast<char>(77);
    EXPECT_EQ(Run(DumpConfig, Put("CONFIG.NRV", bytes), DumpForm::table).status, kStatusRefused);
    const Result shortFile = Run(DumpConfig, Put("CONFIG.NRV", "abc"), DumpForm::table);
    EXPECT_EQ(shortFile.status, kStatusRefused);
    EXPECT_NE(shortFile.out.find("damaged: 3 bytes, a configuration record takes 320"), std::string::npos);
    // Longer than its record: the size said, the settings of its first 320 bytes still shown.
    const ConfigRecord defaults = DefaultConfigRecord();
    const std::string longer = std::string(defaults.bytes.begin(), defaults.bytes.end()) + std::string(80, 'x');
    const Result table = Run(DumpConfig, Put("CONFIG.NRV", longer), DumpForm::table);
    EXPECT_EQ(table.status, kStatusRefused);
    EXPECT_TRUE(table.out.starts_with("This file holds 400 bytes; a configuration file holds 320, which are shown.\n"))
        << table.out;
    EXPECT_NE(table.out.find("Kel Dorrin"), std::string::npos);
    const Result json = Run(DumpConfig, Put("CONFIG.NRV", longer), DumpForm::json);
    EXPECT_EQ(Json::parse(json.out)["longerThanARecord"]["bytes"], "400") << json.out;
    const Result missing = Run(DumpConfig, (dir_ / "none").string(), DumpForm::table);
    EXPECT_EQ(missing.status, kStatusCannotRead);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

// ---- nvdump as a Unix tool: streams, folders, any name --------------------------------------

// Pipes, FIFOs, process substitutions and standard input show what the file itself shows; a
// folder or a missing file is status 2 with the system's reason; a name's control bytes and
// bytes that are not UTF-8 are escaped in tables, messages and JSON; a name in no case is found
// as DOS finds it.
TEST_F(NvdumpTest, StreamsFoldersAndAnyName) {
    Put("user.nrv", Account("Aldric", 1, 45000) + Account("Bryn", 0, 7) + "tail");
    ConfigRecord config = DefaultConfigRecord();
    Put("config.nrv", std::string(config.bytes.begin(), config.bytes.end()));
    const auto run = [&](const std::string& line) {
        return RunShell("cd '" + dir_.string() + "' && bash -o pipefail -c '" + line + "' 2>&1; echo \"status $?\"");
    };
    const std::string dump = "\"" NV_NVDUMP "\"";
    for (const char* flags : {"", "--json "}) {
        for (const auto& [kind, file] : {std::pair{"--user", "user.nrv"}, std::pair{"--config", "config.nrv"}}) {
            const std::string asFile = run(dump + " " + flags + kind + " " + file).output;
            // The file is named by how it was given: only the name differs.
            const auto named = [&](std::string text, const std::string& as) {
                for (std::size_t at; (at = text.find(as)) != std::string::npos;) text.replace(at, as.size(), file);
                return text;
            };
            for (const std::string& stream : {std::string("-"), std::string("/dev/stdin")}) {
                EXPECT_EQ(named(run("cat " + std::string(file) + " | " + dump + " " + flags + kind + " " + stream).output, stream),
                          asFile) << flags << kind << " " << stream;
            }
            EXPECT_EQ(run(dump + " " + flags + kind + " <(cat " + file + ") | sed \"s|/dev/fd/[0-9]*|" + file + "|\"").output,
                      asFile) << "a process substitution";
            ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
            EXPECT_EQ(named(run("(cat " + std::string(file) + " >fifo &); " + dump + " " + flags + kind + " fifo").output, "fifo"),
                      asFile) << "a FIFO";
            fs::remove(dir_ / "fifo");
        }
    }
    EXPECT_NE(run(dump + " USER.NRV").output.find("Aldric"), std::string::npos);  // user.nrv, as DOS finds it
    EXPECT_EQ(run(dump + " -").output, "nvdump: say --user, --config or --journal for -; see nvdump --help.\nstatus 2\n");

    fs::create_directory(dir_ / "folder");
    fs::create_symlink("loop", dir_ / "loop");
    const std::string at = dir_.string();
    const struct {
        std::string line, said;
    } unreadable[] = {
        // USER.NRV in the words every program uses for it.
        {dump + " --user folder", "nvdump: " + at + "/folder is a folder, not a file\nstatus 2\n"},
        {dump + " --config folder", "nvdump: " + at + "/folder is a folder, not a file\nstatus 2\n"},
        {dump + " folder", "nvdump: " + at + "/folder is a folder, not a file\nstatus 2\n"},  // whatever its name
        {dump + " --user none", "nvdump: no none in " + at + "\nstatus 2\n"},
        {dump + " --user loop", "nvdump: cannot open " + at + "/loop for reading: too many levels of symbolic links\nstatus 2\n"},
        {dump + " --user $(printf \"ev\\033[2Jil\\377\")", "nvdump: no ev\\x1B[2Jil\\xFF in " + at + "\nstatus 2\n"},
    };
    for (const auto& c : unreadable) EXPECT_EQ(run(c.line).output, c.said) << c.line;

    Put(std::string("odd\xff\x1b.nrv"), Account("X", 1, 1));
    const std::string json = run(dump + " --json --user odd*.nrv").output;
    EXPECT_NE(json.find("{\"file\":\"odd\\\\xFF\\\\x1B.nrv\",\"accounts\":["), std::string::npos) << json;
    EXPECT_EQ(json.find('\x1b'), std::string::npos);
    EXPECT_EQ(json.find('\xff'), std::string::npos);
}

// ---- The programs' --help and --version ---------------------------------------------------

TEST_F(NvdumpTest, HelpAndVersionPrintAndTouchNothing) {
    const std::string user = Account("Someone", 1, 100);
    Put("USER.NRV", user);
    for (const char* program : {NV_NVMAINT, NV_NVCONFIG, NV_NVDUMP, NV_NVACCOUNTS}) {
        for (const char* option : {"--help", "-h", "--version"}) {
            // The stray "x" before the option would be refused on its own, so this also pins that
            // help and version win over an unknown argument.
            const std::string command = "cd '" + dir_.string() + "' && '" + program + "' x " + option +
                                        " </dev/null >out.txt 2>err.txt";
            const int status = std::system(command.c_str());
            EXPECT_EQ(WEXITSTATUS(status), 0) << program << " " << option;
            const std::string out = FileBytes(dir_ / "out.txt");
            EXPECT_TRUE(out.starts_with(std::string(option) != "--version" ? "Usage: " : fs::path(program).filename().string() + " "))
                << out;
            EXPECT_TRUE(FileBytes(dir_ / "err.txt").empty());
            // The account file is compared after each of the twelve runs, so the first program to
            // touch it is the one named by the failure.
            EXPECT_EQ(FileBytes(dir_ / "USER.NRV"), user);
            EXPECT_FALSE(fs::exists(dir_ / "CONFIG.NRV"));
        }
    }
}

// Every program reads its arguments from its table of options, in GNU's forms, and refuses
// anything else before a file is opened, in one line that names what is wrong (control bytes
// escaped).
TEST_F(NvdumpTest, OtherArgumentsAreRefusedAndTouchNothing) {
    const std::string user = Account("Someone", 1, 100);
    Put("USER.NRV", user);
    const struct {
        const char* program;
        std::string arguments;  // as the shell reads them
        std::string said;       // after "<program>: ", before "; see <program> --help."
    } cases[] = {
        {NV_NVMAINT, "--nightly", "unknown option '--nightly'"},
        {NV_NVMAINT, "/srv/bbs/norvane/USER.NRV", "'/srv/bbs/norvane/USER.NRV': nvmaint takes no file, it works in the current folder"},
        {NV_NVMAINT, "-nx", "unknown option '-nx'"},
        {NV_NVMAINT, "-- -n", "'-n': nvmaint takes no file, it works in the current folder"},
        {NV_NVMAINT, "--keep 100", "--keep takes 0 to 99, not '100'"},
        {NV_NVMAINT, "--keep=-1 -n", "--keep takes 0 to 99, not '-1'"},
        {NV_NVMAINT, "-n --keep", "--keep needs a count"},
        {NV_NVMAINT, "--keep= ", "--keep needs a count"},
        {NV_NVMAINT, "--top=0", "--top takes 1 to 999, not '0'"},
        {NV_NVMAINT, "--quiet=yes", "--quiet takes no value"},
        {NV_NVMAINT, "--bulletins", "--bulletins needs a folder"},
        {NV_NVMAINT, "--no-bulletins --bulletins=bbs", "--no-bulletins and --bulletins cannot go together"},
        {NV_NVCONFIG, "-n", "unknown option '-n'"},
        {NV_NVCONFIG, "CONFIG.NRV", "'CONFIG.NRV': nvconfig takes no file, it works in the current folder"},
        {NV_NVCONFIG, "$(printf '\\033[2J\\377')", "'\\x1B[2J\\xFF': nvconfig takes no file, it works in the current folder"},
        {NV_NVACCOUNTS, "USER.NRV", "'USER.NRV': nvaccounts takes no file, it works in the current folder"},
        {NV_NVACCOUNTS, "--apply", "--apply needs a file, or - for standard input"},
        {NV_NVACCOUNTS, "--apply a.json --restore USER.N01", "--apply and --restore cannot go together"},
        {NV_NVACCOUNTS, "--restore USER.N01 --record -1", "--record takes record numbers such as 3 or 3,17,250, not '-1'"},
        {NV_NVACCOUNTS, "--record=3", "--record is for --restore"},
        {NV_NVACCOUNTS, "-n", "--dry-run is for --apply and --restore"},
        {NV_NVDUMP, "--json --csv USER.NRV", "--json and --csv cannot go together"},
        {NV_NVDUMP, "-j --csv", "--json and --csv cannot go together"},
        {NV_NVDUMP, "--user --config", "--user and --config cannot go together"},
        {NV_NVDUMP, "USER.NRV USER.N01", "one file at a time: 'USER.NRV' or 'USER.N01'"},
        {NV_NVDUMP, "--bulletin", "--bulletin needs ansi or ascii"},
        {NV_NVDUMP, "--bulletin=html", "--bulletin takes ansi or ascii, not 'html'"},
        {NV_NVDUMP, "--top 3", "--bulletin (and its --top) is of a player file, alone"},
        {NV_NVDUMP, "--table", "unknown option '--table'"},
    };
    for (const auto& c : cases) {
        const std::string command = "cd '" + dir_.string() + "' && '" + c.program + "' " + c.arguments +
                                    " </dev/null >out.txt 2>err.txt";
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << c.arguments;
        const std::string name = fs::path(c.program).filename().string();
        EXPECT_EQ(FileBytes(dir_ / "err.txt"), name + ": " + c.said + "; see " + name + " --help.\n");
        EXPECT_TRUE(FileBytes(dir_ / "out.txt").empty()) << c.arguments;
        EXPECT_EQ(FileBytes(dir_ / "USER.NRV"), user);
        EXPECT_FALSE(fs::exists(dir_ / "CONFIG.NRV"));
    }
}

// The same arguments in GNU's other forms, around the file: each pair reads alike.
TEST_F(NvdumpTest, OptionsReadAlikeInEveryForm) {
    Put("USER.NRV", Account("Someone", 1, 100) + Account("Else", 2, 7));
    const auto run = [&](const std::string& line) {
        return RunShell("cd '" + dir_.string() + "' && " + line + " </dev/null 2>&1; echo \"status $?\"").output;
    };
    const std::string dump = "'" NV_NVDUMP "'", maint = "'" NV_NVMAINT "'";
    const std::pair<std::string, std::string> alike[] = {
        {dump + " --json USER.NRV", dump + " USER.NRV -j"},
        {dump + " USER.NRV", dump},  // the current folder's, as the other programs read it
        {dump + " --bulletin ascii --top 1 USER.NRV", dump + " --top=1 user.nrv --bulletin=ascii"},
        {dump + " --user -- USER.NRV", dump + " USER.NRV --user"},
        {maint + " --dry-run --keep 3 --top 2", maint + " --top=2 -n --keep=3"},
    };
    for (const auto& [one, other] : alike) {
        const std::string said = run(one);
        EXPECT_TRUE(said.ends_with("status 0\n")) << one << "\n" << said;
        EXPECT_EQ(run(other), said) << other;
    }
    // A value after the options between: "--apply -n -" is "--apply - -n".
    const std::string accounts = "cd '" + dir_.string() + "' && echo '{\"accounts\": []}' | '" NV_NVACCOUNTS "' ";
    const std::string dryRun = RunShell(accounts + "--apply - -n 2>&1; echo \"status $?\"").output;
    EXPECT_TRUE(dryRun.starts_with("nvaccounts: a dry run, nothing was written") && dryRun.ends_with("status 0\n")) << dryRun;
    EXPECT_EQ(RunShell(accounts + "--apply -n - 2>&1; echo \"status $?\"").output, dryRun);
    // A file that is not there is said as missing, whatever its name.
    EXPECT_EQ(run(dump + " NOFILE.NRV"), "nvdump: no NOFILE.NRV in " + dir_.string() + "\nstatus 2\n");
}

// CSV for a spreadsheet (RFC 4180): a header of the JSON's names, a row for each account with
// the JSON's values (exact amounts), a name quoted where it holds a comma or a quote, its quotes
// doubled; a name's control bytes as their glyphs; lines ended by CR LF.
TEST_F(NvdumpTest, CsvHasTheJsonsValues) {
    const std::string path = Put("USER.NRV", Account("Smith, John", 1, 45000) + Account("Say \"hi\"", 2, -7) +
                                                 Account("Esc\x1b[2J", 0, 0));
    const Result csv = Run(DumpAccounts, path, DumpForm::csv);
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out,
              "record,name,state,balance,safeDeposit,interestRate,dailyTurns,damaged\r\n"
              "0,\"Smith, John\",1,45000,0,0.00157,12,\r\n"
              "1,\"Say \"\"hi\"\"\",2,-7,0,0.00157,12,\r\n"
              "2,Esc\xe2\x86\x90[2J,0,0,0,0.00157,12,\r\n");
}

// The economy at a glance, on the night's fixture: accounts by state, the money in the game as
// an independent sum of the file's reals gives it, the richest first, the balances' histogram,
// and the accounts the form could not take as they are, named.
TEST_F(NvdumpTest, TheSummaryGivesTheEconomyAtAGlance) {
    const std::string file = NightFixture();
    const std::string path = Put("USER.NRV", file);
    long double balances = 0, safeDeposits = 0;
    for (std::size_t r = 0; r < file.size(); r += 308) {
        Real6 balance, safe;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(r + 26), 6, balance.bytes.begin());
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(r + 32), 6, safe.bytes.begin());
        balances += Real6AsDouble(balance);
        safeDeposits += Real6AsDouble(safe);
    }
    const auto cents = [](long double sum) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2Lf", sum);
        return std::string(text);
    };
    const Json summary = Json::parse(Summary(path, DumpForm::json).out);
    EXPECT_EQ(summary["accounts"], Json::parse(R"({"all":24,"inService":20,"stateZero":1,"belowZero":3})"));
    EXPECT_EQ(summary["money"]["balances"]["sum"], cents(balances));
    EXPECT_EQ(summary["money"]["safeDeposits"]["sum"], cents(safeDeposits));
    EXPECT_EQ(summary["money"]["all"], cents(balances + safeDeposits));
    EXPECT_EQ(summary["money"]["balances"]["largest"], "987654321.12");
    ASSERT_EQ(summary["richest"].size(), 10u);
    EXPECT_EQ(summary["richest"][0]["name"], "Lorcan Ashgrove");
    EXPECT_EQ(summary["balances"]["belowZero"], 2);  // Dörte and Nessa; Osric's zero has its sign bit only
    std::set<int> named;
    for (const Json& odd : summary["notForTheForm"]) named.insert(odd["record"].get<int>());
    EXPECT_EQ(named, (std::set<int>{15, 21})) << summary["notForTheForm"].dump();  // rates 3.14159 and -0.01

    const Result table = Summary(path, DumpForm::table);
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("Money in the game: " + cents(balances + safeDeposits) + " (sums exact)"), std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("  record 14  Lorcan Ashgrove  987654321.12 + 12345678.90\n"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("#"), std::string::npos) << table.out;  // ASCII bars where the character set has no blocks
    EXPECT_EQ(table.out.find("\xe2\x96\x88"), std::string::npos);
}

// The balances' decades as the manual page names them, each from its power of ten to just under
// the next: 1, 10 and 10^7 each open theirs.
TEST_F(NvdumpTest, APowerOfTenOpensItsDecade) {
    const struct {
        std::int32_t balance;
        const char* decade;
    } cases[] = {{1, "1 to 10"}, {10, "10 to 100"}, {10000000, "10000000 to 100000000"}};
    for (const auto& c : cases) {
        const std::string path = Put("USER.NRV", Account("Aldric", 1, c.balance));
        const Json balances = Json::parse(Summary(path, DumpForm::json).out)["balances"];
        ASSERT_TRUE(balances.contains(c.decade)) << balances.dump();
        for (const auto& [decade, count] : balances.items()) {
            EXPECT_EQ(count, decade == c.decade ? 1 : 0) << c.balance << " counted in " << decade;
        }
    }
}

// A night's copy of the player file (USER.N01 .. USER.N07) is a player file by its name.
TEST_F(NvdumpTest, ANightsCopyIsAPlayerFile) {
    Put("USER.N03", Account("Aldric", 1, 45000));
    const ChildResult r = RunShell("cd '" + dir_.string() + "' && '" NV_NVDUMP "' user.n03; echo $?");
    EXPECT_NE(r.output.find("    0  Aldric "), std::string::npos) << r.output;
    EXPECT_TRUE(r.output.ends_with("\n0\n")) << r.output;
}

// The exit statuses are one table (program/exitstatus.h): each program's --help and manual page
// name every status the table gives it.
TEST(ExitStatusTable, HelpAndManualPagesNameEveryStatus) {
    const std::pair<const char*, const char*> programs[] = {
        {"nvmaint", NV_NVMAINT}, {"nvconfig", NV_NVCONFIG}, {"nvaccounts", NV_NVACCOUNTS}, {"nvdump", NV_NVDUMP}};
    for (const auto& [name, path] : programs) {
        const std::string help = RunShell(std::string("'") + path + "' --help").output;
        const std::string helpStatuses = help.substr(help.find("Exit status:"));
        const std::string page = FileBytes(std::string(NV_MAN_DIR) + "/" + name + ".1");
        const std::string pageStatuses = page.substr(page.find(".SH EXIT STATUS"));
        for (const ExitStatus& row : kExitStatuses) {
            std::istringstream listed{std::string(row.programs)};
            const std::vector<std::string> names{std::istream_iterator<std::string>(listed), {}};
            if (std::find(names.begin(), names.end(), name) == names.end()) continue;
            const std::string n = std::to_string(row.status);
            bool inHelp = false;  // the number as a word of its own
            for (std::size_t at = helpStatuses.find(n); at != std::string::npos && !inHelp; at = helpStatuses.find(n, at + 1)) {
                const std::size_t after = at + n.size();
                inHelp = std::isdigit(static_cast<unsigned char>(helpStatuses[at - 1])) == 0 &&
                         (after == helpStatuses.size() || std::isdigit(static_cast<unsigned char>(helpStatuses[after])) == 0);
            }
            EXPECT_TRUE(inHelp) << name << " --help does not name " << n << ":\n" << helpStatuses;
            EXPECT_NE(pageStatuses.find(".B " + n + "\n"), std::string::npos) << name << "(1) does not name " << n;
        }
    }
}

}  // namespace
}  // namespace nv::test
