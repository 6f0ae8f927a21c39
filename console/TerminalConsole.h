#pragma once
// The console on the program's standard input and output. On a terminal the
// screen is driven with ANSI/VT control sequences. When the output is not a
// terminal (a pipe or a file) no control sequence is written, only a readable
// transcript: a new line where the cursor moves to another row, blanks where
// it moves along its row, and every typed answer echoed on its own line.
//
// Output is held back until the user must see it: before every read of the
// keyboard and every key wait, at each placement of the cursor on a terminal
// (once per progress line of a run), when the console ends, and when one of
// the signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGPIPE) arrives. A
// piped run writes its transcript in a few blocks.

#include <atomic>
#include <csignal>
#include <cstddef>
#include <string>

#include "console/Console.h"

namespace vesperin {

// Bytes held back at most; a longer stretch of output goes out in blocks.
inline constexpr std::size_t kHeldOutputBytes = 65536;

class TerminalConsole : public Console {
public:
    explicit TerminalConsole(int inputFd = 0, int outputFd = 1);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    void Clear() override;
    void MoveTo(int row, int column) override;
    void Write(std::string_view text) override;
    void WriteLine(std::string_view text = {}) override;
    std::optional<std::string> ReadLine() override;
    // One key in raw mode on a terminal; the terminal settings come back
    // afterwards, also when the wait is ended by a signal such as Ctrl-C.
    void WaitForKey() override;

    // Writes out what is held; the system's error number of the first write
    // of the output that failed (ENOSPC on a full disk, say), or 0.
    int FinishOutput();

    // The output a signal handler may still write out: a fixed block, no
    // heap, and a mark while a write is under way (its bytes may be half out
    // then, and the handler leaves them alone).
    struct HeldOutput {
        int fd = 1;
        std::atomic<std::size_t> length{0};
        std::atomic<bool> writing{false};
        char bytes[kHeldOutputBytes];
    };

private:
    void Emit(std::string_view bytes);
    void EmitBlanks(int count);
    void Flush();
    void NewLine();
    // Refills the input buffer; false at the end of the input.
    bool FillInput();

    int inputFd_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    bool inputEnded_ = false;
    // Read ahead in blocks, not a byte per system call. A terminal hands
    // over at most one line per read, so nothing typed after it waits here.
    std::string input_;
    std::size_t inputPosition_ = 0;
    HeldOutput held_;
    int writeErrno_ = 0;
    // Where the cursor stands, for the transcript.
    int row_ = 1;
    int column_ = 1;

    // The console that a signal writes out before it was this one, and the
    // dispositions this console replaced (only the first console installs).
    static constexpr std::size_t kEndingSignalCount = 4;
    HeldOutput* previousSignalOutput_ = nullptr;
    struct sigaction replacedActions_[kEndingSignalCount] = {};
    bool replaced_[kEndingSignalCount] = {};
};

}  // namespace vesperin
