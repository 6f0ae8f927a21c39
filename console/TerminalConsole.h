#pragma once
// The console on the program's standard input and output. On a terminal the
// screen is driven with ANSI/VT control sequences. When the output is not a
// terminal (a pipe or a file) no control sequence is written, only a readable
// transcript: a new line where the cursor moves to another row, blanks where
// it moves along its row, and every typed answer echoed on its own line.

#include <string>

#include "console/Console.h"

namespace vesperin {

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

private:
    void Emit(std::string_view bytes);
    void Flush();
    void NewLine();
    // Refills the input buffer; false at the end of the input.
    bool FillInput();

    int inputFd_;
    int outputFd_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    bool inputEnded_ = false;
    // Read ahead in blocks, not a byte per system call. A terminal hands
    // over at most one line per read, so nothing typed after it waits here.
    std::string input_;
    std::size_t inputPosition_ = 0;
    std::string pending_;
    // Where the cursor stands, for the transcript.
    int row_ = 1;
    int column_ = 1;
};

}  // namespace vesperin
