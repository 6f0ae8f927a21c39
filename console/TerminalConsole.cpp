#include "console/TerminalConsole.h"

#include <limits.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "files/ShownText.h"

namespace vesperin {
namespace {

// A signal handler cannot be handed any state, so what it needs stands here:
// the terminal settings to restore while a key is awaited, and the output of
// the newest console.
struct RawModeRestore {
    int fd = -1;
    termios saved{};
};
RawModeRestore rawModeRestore;
std::atomic<TerminalConsole::HeldOutput*> signalOutput{nullptr};
static_assert(std::atomic<TerminalConsole::HeldOutput*>::is_always_lock_free);
static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// Signals that end a run: the held output is written out first. Only where
// the signal has its default action; an ignored signal stays ignored.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
// Signals that end a key wait: the terminal leaves raw mode first.
constexpr int kRestoringSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// Writes out held output from a signal handler without ever blocking: a
// reader that has stopped reading must not keep the signal from ending the
// run. Bytes a write was handing over when the signal came are left alone.
void WriteOutHeld(const TerminalConsole::HeldOutput& held) {
    if (held.writing.load()) return;
    const std::size_t length = held.length.load();
    std::size_t done = 0;
    while (done < length) {
        pollfd ready{held.fd, POLLOUT, 0};
        if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) return;
        // A pipe that polls writable takes PIPE_BUF bytes without blocking.
        const std::size_t chunk = std::min(length - done, std::size_t(PIPE_BUF));
        const ssize_t written = ::write(held.fd, held.bytes + done, chunk);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += std::size_t(written);
    }
}

extern "C" void WriteOutAndRaise(int signal) {
    const int savedErrno = errno;
    if (rawModeRestore.fd >= 0) tcsetattr(rawModeRestore.fd, TCSANOW, &rawModeRestore.saved);
    if (const TerminalConsole::HeldOutput* held = signalOutput.load()) WriteOutHeld(*held);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    errno = savedErrno;
}

struct sigaction HandlerAction() {
    struct sigaction action {};
    action.sa_handler = WriteOutAndRaise;
    sigemptyset(&action.sa_mask);
    return action;
}

// Writes all of `bytes`, retrying after interruptions; stops when the output
// is gone, as there is nothing better to do with the text then. Gives the
// system's error number of a failed write, or 0.
int WriteAll(int fd, const char* bytes, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t written = ::write(fd, bytes + done, length - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        done += std::size_t(written);
    }
    return 0;
}

}  // namespace

TerminalConsole::TerminalConsole(int inputFd, int outputFd)
    : inputFd_(inputFd),
      inputIsTerminal_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1) {
    held_.fd = outputFd;
    static_assert(std::size(kEndingSignals) == kEndingSignalCount);
    previousSignalOutput_ = signalOutput.exchange(&held_);
    if (previousSignalOutput_ != nullptr) return;
    const struct sigaction action = HandlerAction();
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        struct sigaction current {};
        if (sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        replaced_[i] = sigaction(kEndingSignals[i], &action, &replacedActions_[i]) == 0;
    }
}

TerminalConsole::~TerminalConsole() {
    if (column_ > 1) NewLine();
    Flush();
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (replaced_[i]) sigaction(kEndingSignals[i], &replacedActions_[i], nullptr);
    }
    signalOutput.store(previousSignalOutput_);
}

void TerminalConsole::Emit(std::string_view bytes) {
    if (bytes.empty()) return;  // an empty view may have no data to copy from
    std::size_t length = held_.length.load(std::memory_order_relaxed);
    if (bytes.size() > kHeldOutputBytes - length) {
        Flush();
        length = 0;
    }
    if (bytes.size() > kHeldOutputBytes) {
        held_.writing.store(true);
        const int failure = WriteAll(held_.fd, bytes.data(), bytes.size());
        if (writeErrno_ == 0) writeErrno_ = failure;
        held_.writing.store(false);
        return;
    }
    std::memcpy(held_.bytes + length, bytes.data(), bytes.size());
    // The bytes stand before the length that lets a signal handler see them.
    held_.length.store(length + bytes.size());
}

void TerminalConsole::EmitBlanks(int count) {
    static constexpr std::string_view kBlanks = "                                                                ";
    while (count > 0) {
        const std::size_t now = std::min(std::size_t(count), kBlanks.size());
        Emit(kBlanks.substr(0, now));
        count -= int(now);
    }
}

void TerminalConsole::Flush() {
    const std::size_t length = held_.length.load(std::memory_order_relaxed);
    if (length == 0) return;
    held_.writing.store(true);
    const int failure = WriteAll(held_.fd, held_.bytes, length);
    if (writeErrno_ == 0) writeErrno_ = failure;
    held_.length.store(0);
    held_.writing.store(false);
}

int TerminalConsole::FinishOutput() {
    Flush();
    return writeErrno_;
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
        // What the screen holds so far goes out before the cursor moves on:
        // a run's progress line shows while the next date computes.
        Flush();
        char sequence[32];
        const int length = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
        Emit(std::string_view(sequence, std::min(std::size_t(length), sizeof sequence - 1)));
    } else {
        if (row != row_ || column < column_) {
            if (column_ > 1) NewLine();
            column_ = 1;
        }
        if (column > column_) EmitBlanks(column - column_);
    }
    row_ = row;
    column_ = column;
}

void TerminalConsole::Write(std::string_view text) {
    Emit(text);
    column_ += Utf8Length(text);
}

void TerminalConsole::WriteLine(std::string_view text) {
    // No column to count: the next line starts at the first (a plan of a
    // hundred targets writes some 44,000 lines).
    Emit(text);
    NewLine();
}

bool TerminalConsole::FillInput() {
    if (inputEnded_) return false;
    // The question must be on the screen before the answer is waited for.
    Flush();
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
    const struct sigaction restoring = HandlerAction();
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
