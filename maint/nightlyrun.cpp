#include "maint/nightlyrun.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/accountfile.h"
#include "data/dosname.h"
#include "data/real6.h"
#include "program/programend.h"
#include "program/runtimeerror.h"
#include "program/shownname.h"
#include "program/signals.h"

namespace nv {

namespace {

constexpr Real6 kVersion{{0x82, 0x66, 0x66, 0x66, 0x66, 0x06}};      // 2.1
constexpr Real6 kSafeChargeRate{{0x7C, 0x71, 0x3D, 0x0A, 0xD7, 0x23}};  // 0.04
constexpr Real6 kZero{};
constexpr int kVersionColumn = 60;

void Say(Console& console, PcColour colour, std::string_view text) {
    console.SetForeColor(colour);
    console.Write(text);
}

// A line of the report in one colour, its parts put one after another on the stack, the numbers
// in their text forms where they go, and written to the console at once.
class ReportLine {
public:
    ReportLine& Text(std::string_view text) {
        const std::size_t n = std::min(text.size(), chars_.size() - length_);
        std::copy_n(text.data(), n, End());
        length_ += n;
        return *this;
    }
    ReportLine& Amount(Real6 x) { return Number(x, 10, 2); }
    ReportLine& Rate(Real6 x) { return Number(x, 7, 5); }
    void Say(Console& console, PcColour colour) const {
        console.SetForeColor(colour);
        console.WriteLine({chars_.data(), length_});
    }

private:
    // Left out where the line has no room for it, which none of the report's lines comes near.
    ReportLine& Number(Real6 x, std::int16_t width, std::int16_t decimals) {
        const std::size_t room = std::max<std::size_t>(static_cast<std::size_t>(width), kReal6TextMax);
        if (chars_.size() - length_ >= room) {
            length_ = static_cast<std::size_t>(Real6ToChars(x, width, decimals, End()) - chars_.data());
        }
        return *this;
    }
    char* End() { return chars_.data() + length_; }

    std::array<char, 2 * Screen::kWidth> chars_{};
    std::size_t length_ = 0;
};

void DrawTitleRow(Console& console) {
    console.SetWindow(1, 1, Screen::kWidth, 1);
    console.SetBackColor(kBlue);
    console.ClearWindow();
    Say(console, kYellow, " Norvane Maintenance Program ");
    console.GotoXY(kVersionColumn, 1);
    Say(console, kLightCyan, "Version ");
    Say(console, kLightRed, Real6ToText(kVersion, 3, 2));
}

void ShowProgress(Console& console, std::int64_t record, std::string_view count) {
    Say(console, kBlue, "Processing Record ");
    Say(console, kMagenta, std::to_string(record));
    Say(console, kBlue, " out of ");
    Say(console, kGreen, count);
    console.LineEnd();
}

std::string ReadFailureReason(int error) {
    switch (error) {
        case kErrorDiskRead: return "the file is shorter than its record count";
        case kErrorDevice: return "an input/output error";
        default: return "error " + std::to_string(error);
    }
}

// Why a file gave no records, on standard error: the scheduler's mail or journal shows it.
void SayNothingDone(const AccountFile& file, AccountFileOpening opening, const std::string& path) {
    NoteForSysop("nvmaint: " + AccountFileProblem(file, opening, path) + "; nothing done.");
}

// Records that could not be read, told as runs of neighbours with the same reason rather than
// one line each: a file cut short under the run would otherwise fill the log.
class UnreadRecords {
public:
    explicit UnreadRecords(std::string name) : name_(std::move(name)) {}
    ~UnreadRecords() { Tell(); }
    void Add(std::int64_t record, int error) {
        if (count_ > 0 && (error != error_ || record != first_ + count_)) Tell();
        if (count_ == 0) first_ = record, error_ = error;
        ++count_;
    }

private:
    // The run in hand as one line for the sysop.
    void Tell() {
        if (count_ == 0) return;
        const std::string reason = " of " + name_ + " could not be read (" + ReadFailureReason(error_) + "); ";
        NoteForSysop(count_ == 1 ? "nvmaint: record " + std::to_string(first_) + reason + "it was left as it was."
                                 : "nvmaint: records " + std::to_string(first_) + " to " +
                                       std::to_string(first_ + count_ - 1) + reason +
                                       "they were left as they were.");
        count_ = 0;
    }
    std::string name_;
    std::int64_t first_ = 0, count_ = 0;
    int error_ = 0;
};

void ClearWholeScreen(Console& console) {
    console.SetWindow(1, 1, Screen::kWidth, Screen::kHeight);
    console.ClearWindow();
}

}  // namespace

void ServiceAccount(Console& console, AccountRecord& record) {
    using namespace account_field;
    ReportLine().Text("Account: ").Text(AccountName(record)).Say(console, kCyan);

    Real6 balance = GetReal6(record.bytes, kBalance);
    ReportLine().Text("Cnt Balance      : ").Amount(balance).Say(console, kGreen);
    const Real6 rate = GetReal6(record.bytes, kInterestRate);
    const Real6 interest = Real6Mul(balance, rate);
    ReportLine().Rate(rate).Text(" % Interest: ").Amount(interest).Say(console, kWhite);
    if (Real6Compare(balance, kZero) > 0) balance = Real6Add(balance, interest);
    ReportLine().Text("New Balance      : ").Amount(balance).Say(console, kYellow);

    Real6 safeDeposit = GetReal6(record.bytes, kSafeDeposit);
    ReportLine().Text("Safe Deposit Bal : ").Amount(safeDeposit).Say(console, kLightGreen);
    if (Real6Compare(safeDeposit, kZero) > 0) {
        const Real6 charge = Real6Mul(safeDeposit, kSafeChargeRate);
        ReportLine().Text("Safe Charge      : ").Amount(charge).Say(console, kLightGrey);
        safeDeposit = Real6Sub(safeDeposit, charge);
    }
    ReportLine().Text("Resetting Daily Turns to 0").Say(console, kGreen);

    // Only now, with every sum computed, does the buffer change: an overflow above leaves it
    // as it was read.
    SetReal6(record.bytes, kBalance, balance);
    SetReal6(record.bytes, kSafeDeposit, safeDeposit);
    SetDailyTurns(record, 0);
}

int RunNightly(Console& console, const std::string& path, NightMode mode) {
    DrawTitleRow(console);
    console.SetWindow(1, 2, Screen::kWidth, Screen::kHeight);
    bool pause = false;
    console.SetBackColor(kBlack);

    AccountFile file;
    const AccountFileOpening opening =
        file.Open(path, mode == NightMode::real ? AccountFileUse::night : AccountFileUse::copy);
    // Whichever way the program ends from here (Ctrl-C, a run-time error), the records written
    // are on the disk before it says anything more.
    EndStep flushAtEnd([&file] { file.Flush(); });
    const std::int64_t count = file.RecordCount();
    if (count == 0) SayNothingDone(file, opening, path);
    if (opening == AccountFileOpening::inUse) {
        ClearWholeScreen(console);
        return kStatusInUse;
    }
    AccountRecord record;
    int failure = 0;  // the first write that failed
    {
        UnreadRecords unread(NameOf(path));
        const std::string countText = std::to_string(count);
        for (std::int64_t i = 0; i < count; ++i) {
            console.ClearWrittenRows();  // nothing else draws in the run's window
            if (console.KeyPressed()) pause = true;
            ShowProgress(console, i, countText);
            if (const int error = file.ReadRecord(i, record)) {
                unread.Add(i, error);  // never written back: the buffer holds another record
                continue;
            }
            if (AccountState(record) <= 0) continue;
            const AccountRecord before = record;
            ServiceAccount(console, record);
            if (const int error = file.WriteRecord(i, record)) {
                // A write cut short (a full disk) may have left the record half new: the old
                // record goes back, so that it stays wholly as it was, and the others are still
                // serviced.
                file.WriteRecord(i, before);
                if (failure == 0) failure = error;
            }
            // A stop request or a hang-up takes no more pauses: the pass is finished first.
            if (pause && !StopRequested()) console.ReadLine();
        }
    }

    if (const int error = file.Flush(); error != 0 && failure == 0) failure = error;
    ClearWholeScreen(console);
    if (failure != 0) RaiseRuntimeError(failure);  // a sysop's log must not say all went well
    const int signal = DeferredEndSignal();
    return signal != 0 ? 128 + signal : 0;
}

}  // namespace nv
