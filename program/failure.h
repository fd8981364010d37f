// A failure as it goes back to its caller: the one form in which the layers tell what went
// wrong, never ending the program themselves. The caller decides what becomes of it (a line for
// the sysop, a box, a run-time error). An outcome that its callers meet in different ways (a
// save that found the record changed, a file held by a night) is an enum of its own, and the
// failure in it, if any, is a Failure. The disk seam alone answers as the system calls it
// stands for do (-1 and errno).
#pragma once

#include <optional>
#include <string>

namespace nv {

struct Failure {
    // What a sysop reads, to stand in a sentence: "no space left on device", "not an amount".
    std::string words;
    // The error number of the conventions where the operating system failed (the run-time error
    // a program raises for it: 2 not found, 5 denied, 101 the disk full); 0 for a refusal.
    int error = 0;
};

// What an operation that can fail gives back: nothing when it did what it was asked. It must be
// read: a result dropped unseen is a warning.
struct [[nodiscard]] Failed : std::optional<Failure> {
    using std::optional<Failure>::optional;
    Failed(std::optional<Failure> failure) : std::optional<Failure>(std::move(failure)) {}
};

// Whether an operation did what it was asked, where its failure needs no words:
// `if (Succeeded(journal.MarkDone())) RemoveJournal(path);`.
inline bool Succeeded(const Failed& failed) { return !failed.has_value(); }

// The failure an operating-system call reported in errno.
Failure FailureOfErrno(int errnoValue);

}  // namespace nv
