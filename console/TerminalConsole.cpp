#include "console/TerminalConsole.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "files/ShownText.h"

namespace vesperin {
namespace {

// A signal handler cannot be handed any state, so the settings to restore
// while waiting for a key are kept here, for the duration of the wait only.
struct RawModeRestore {
    int fd = -1;
    termios saved{};
};
RawModeRestore rawModeRestore;

constexpr int kRestoringSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void RestoreTerminalAndRaise(int signal) {
    if (rawModeRestore.fd >= 0) tcsetattr(rawModeRestore.fd, TCSANOW, &rawModeRestore.saved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

TerminalConsole::TerminalConsole(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      inputIsTerminal_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1) {}

TerminalConsole::~TerminalConsole() {
    if (column_ > 1) NewLine();
    Flush();
}

// Written at once, so that progress shows while a long run computes.
void TerminalConsole::Emit(std::string_view bytes) {
    pending_ += bytes;
    Flush();
}

void TerminalConsole::Flush() {
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t written = ::write(outputFd_, pending_.data() + done, pending_.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;  // the screen is gone; nothing better to do with the text
        done += std::size_t(written);
    }
    pending_.clear();
}

void TerminalConsole::NewLine() {
    Emit(outputIsTerminal_ ? "\r\n" : "\n");
    ++row_;
    column_ = 1;
}

void TerminalConsole::Clear() {
    if (outputIsTerminal_) {
        Emit("\x1b[H\x1b[2J");
    } else if (column_ > 1) {
        NewLine();
    }
    row_ = 1;
    column_ = 1;
}

void TerminalConsole::MoveTo(int row, int column) {
    if (outputIsTerminal_) {
        Emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
    } else {
        if (row != row_ || column < column_) {
            if (column_ > 1) NewLine();
            column_ = 1;
        }
        if (column > column_) Emit(std::string(column - column_, ' '));
    }
    row_ = row;
    column_ = column;
}

void TerminalConsole::Write(std::string_view text) {
    Emit(text);
    column_ += Utf8Length(text);
}

void TerminalConsole::WriteLine(std::string_view text) {
    Write(text);
    NewLine();
}

bool TerminalConsole::FillInput() {
    if (inputEnded_) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(inputFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            inputEnded_ = true;
            return false;
        }
        input_.assign(buffer, std::size_t(got));
        inputPosition_ = 0;
        return true;
    }
}

std::optional<std::string> TerminalConsole::ReadLine() {
    Flush();
    std::string line;
    bool gotAny = false;
    for (;;) {
        if (inputPosition_ == input_.size() && !FillInput()) break;
        gotAny = true;
        const std::size_t end = input_.find('\n', inputPosition_);
        const std::size_t stop = end == std::string::npos ? input_.size() : end;
        // Beyond the longest line only enough is kept to tell that it was too long.
        if (line.size() <= kLongestLine + 1) {
            line.append(input_, inputPosition_, std::min(stop - inputPosition_, kLongestLine + 2 - line.size()));
        }
        inputPosition_ = end == std::string::npos ? stop : end + 1;
        if (end != std::string::npos) break;
    }
    if (!gotAny) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLongestLine + 1) line.resize(kLongestLine + 1);
    // A terminal has echoed the typing and the ENTER already.
    if (outputIsTerminal_ && inputIsTerminal_) {
        ++row_;
        column_ = 1;
    } else {
        Write(ShownText(line));
        NewLine();
    }
    Flush();
    return line;
}

void TerminalConsole::WaitForKey() {
    Flush();
    if (inputEnded_ || !inputIsTerminal_) return;
    // A key already read ahead (a terminal not in line mode) is the key.
    if (inputPosition_ < input_.size()) {
        ++inputPosition_;
        return;
    }
    termios saved{};
    if (tcgetattr(inputFd_, &saved) != 0) return;

    rawModeRestore.fd = inputFd_;
    rawModeRestore.saved = saved;
    struct sigaction restoring {};
    restoring.sa_handler = RestoreTerminalAndRaise;
    sigemptyset(&restoring.sa_mask);
    struct sigaction previous[std::size(kRestoringSignals)];
    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
        sigaction(kRestoringSignals[i], &restoring, &previous[i]);
    }

    termios raw = saved;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Ctrl-Z is just a key here: stopping in raw mode would leave the shell raw.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    if (tcsetattr(inputFd_, TCSANOW, &raw) == 0) {
        char key;
        ssize_t got;
        do {
            got = ::read(inputFd_, &key, 1);
        } while (got < 0 && errno == EINTR);
        if (got == 0) inputEnded_ = true;
        // The rest of a multi-byte key (arrows, function keys) would
        // otherwise reach the shell.
        tcflush(inputFd_, TCIFLUSH);
    }
    tcsetattr(inputFd_, TCSANOW, &saved);

    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
        sigaction(kRestoringSignals[i], &previous[i], nullptr);
    }
    rawModeRestore.fd = -1;
}

}  // namespace vesperin
