// Each program's table of options is the one fact its usage lines in --help, its manual page's
// SYNOPSIS and its bash completion are written from: every option of the table stands in each,
// and nothing else does.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "accounts/nvaccountsinfo.h"
#include "config/nvconfiginfo.h"
#include "inspector/nvdumpinfo.h"
#include "maint/nvmaintinfo.h"
#include "program/completion.h"
#include "tests/testsupport.h"

namespace nv::test {
namespace {

const ProgramInfo* const kPrograms[] = {&kNvmaintInfo, &kNvconfigInfo, &kNvaccountsInfo, &kNvdumpInfo};

std::set<std::string> TableOptions(const ProgramInfo& info) {
    std::set<std::string> options{"-h", "--help", "--version"};
    for (const Option& option : info.options) {
        options.insert(std::string(option.name));
        if (!option.shortName.empty()) options.insert(std::string(option.shortName));
    }
    return options;
}

// The options a text names: "-n", "--dry-run".
std::set<std::string> OptionsIn(const std::string& text) {
    static const std::regex option("(^|[^-A-Za-z0-9])(--?[a-z][-a-z]*)");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
        found.insert((*it)[2]);
    }
    return found;
}

// The usage lines that open --help: "Usage: ..." and the lines indented under it.
std::string UsageOf(std::string_view help) {
    std::string usage;
    for (std::size_t start = 0; start < help.size();) {
        const std::size_t end = help.find('\n', start);
        const std::string_view line = help.substr(start, end - start);
        if (!line.starts_with("Usage: ") && !line.starts_with("       ")) break;
        (usage += line) += '\n';
        start = end + 1;
    }
    return usage;
}

// The SYNOPSIS of the program's manual page, its "\-" read as "-".
std::string SynopsisOf(std::string_view name) {
    const std::string page = FileBytes(std::string(NV_MAN_DIR) + "/" + std::string(name) + ".1");
    const std::size_t start = page.find(".SH SYNOPSIS\n");
    EXPECT_NE(start, std::string::npos) << name;
    std::string synopsis = page.substr(start, page.find("\n.SH ", start + 1) - start);
    for (std::size_t at; (at = synopsis.find("\\-")) != std::string::npos;) synopsis.erase(at, 1);
    return synopsis;
}

TEST(OptionTable, HelpAndSynopsisNameTheTableOptions) {
    for (const ProgramInfo* info : kPrograms) {
        const std::set<std::string> table = TableOptions(*info);
        EXPECT_EQ(OptionsIn(UsageOf(info->help)), table) << info->name << " --help:\n" << UsageOf(info->help);
        EXPECT_EQ(OptionsIn(SynopsisOf(info->name)), table) << info->name << "(1)";
    }
}

// The completion the package installs is the one the table gives, as built; it offers each of
// the table's options.
TEST(OptionTable, TheBuiltCompletionIsTheTables) {
    for (const ProgramInfo* info : kPrograms) {
        const std::string built = FileBytes(std::string(NV_COMPLETIONS_DIR) + "/" + std::string(info->name));
        EXPECT_EQ(built, BashCompletion(*info)) << info->name;
        const std::size_t words = built.find("compgen -W '-");
        ASSERT_NE(words, std::string::npos) << built;
        EXPECT_EQ(OptionsIn(built.substr(words + 12, built.find('\'', words + 12) - words - 12)), TableOptions(*info)) << built;
    }
}

// What bash offers, from the script as installed: the options for "-", a choice's words after
// its option, nothing after a count.
TEST(OptionTable, BashOffersWhatTheTableSays) {
    const auto offered = [](const std::string& program, const std::string& words) {
        const std::string script = std::string(NV_COMPLETIONS_DIR) + "/" + program;
        return RunShell("bash -c 'source \"" + script + "\"; COMP_WORDS=(" + program + " " + words +
                        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _" + program + "; echo \"${COMPREPLY[*]}\"'")
            .output;
    };
    EXPECT_EQ(offered("nvdump", "--bul"), "--bulletin\n");
    EXPECT_EQ(offered("nvdump", "--bulletin a"), "ansi ascii\n");
    EXPECT_EQ(offered("nvmaint", "--keep \"\""), "\n");
    EXPECT_EQ(offered("nvmaint", "--no"), "--no-bulletins\n");
    EXPECT_EQ(offered("nvaccounts", "--re"), "--restore --record\n");
}

}  // namespace
}  // namespace nv::test
