/*
 * Tests the console on real descriptors, choosing for each question the kind that can answer it.
 * Plain files show the whole transcript, a packet socket shows how the output is split into
 * writes, and a pseudo-terminal shows control sequences and terminal settings. Tests that raise
 * signals fork first, so that only the child ends or has its dispositions changed, and the parent
 * judges by its exit status and output. Where the final output matters, the console lives in an
 * inner block, because its destructor sends the last bytes.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/ErrorReport.h"
#include "console/TerminalConsole.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;

int OpenFile(const fs::path& path, int flags) { return ::open(path.c_str(), flags | O_CLOEXEC, 0644); }

TEST(TerminalConsole, TranscriptWhenOutputIsNoTerminal) {
    TemporaryDirectory directory;
    // One line ends in CR LF and the last has no line end at all; both must come back as plain
    // text.
    WriteWholeFile(directory.path() / "in", "typed\r\nlast");
    const int in = OpenFile(directory.path() / "in", O_RDONLY);
    const int out = OpenFile(directory.path() / "out", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    {
        TerminalConsole console(in, out);
        console.Clear();
        console.Write("ab");
        // After "ab" the cursor is on column 3, so reaching column 5 takes two blanks.
        console.MoveTo(1, 5);
        console.Write("c");
        // Going down two rows gives one new line, not two, and then one blank to reach column 2.
        console.MoveTo(3, 2);
        console.Write("d? ");
        EXPECT_EQ(console.ReadLine(), "typed");
        // The echoed answer ended row 3, so the cursor is already on row 4 and only 69 blanks are
        // written.
        console.MoveTo(4, 70);
        console.Write("? ");
        EXPECT_EQ(console.ReadLine(), "last");
        console.Write("x");
        // Clearing ends the unfinished line with the x. The move to row 10 then adds no empty
        // line, since the cursor is already at the start of one.
        console.Clear();
        console.MoveTo(10, 1);
        console.Write("NOW CALCULATING");
        console.MoveTo(10, 20);
        console.WriteLine("1990");
        EXPECT_EQ(console.ReadLine(), std::nullopt);
        // Input is not a terminal: nothing to wait for.
        EXPECT_NE(ReportRunError(console, {"Input past end", "keyboard"}), 0);
    }
    ::close(in);
    ::close(out);
    const std::string expected = "ab  c\n d? typed\n" + std::string(69, ' ') + "? last\nx\nNOW CALCULATING    1990\n" +
                                 "\nInput past end: keyboard\nHit any key to return to system\n";
    EXPECT_EQ(ReadWholeFile(directory.path() / "out"), expected);
}

// Every write(2) the console makes, one message each: a sequenced-packet
// socket keeps the boundaries that a pipe would merge.
class CountedWrites {
public:
    CountedWrites() { ok_ = ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends_) == 0; }
    ~CountedWrites() {
        if (!ok_) return;
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    // A constructor cannot use ASSERT, so each test has to check this before it uses the ends.
    bool ok() const { return ok_; }
    int writeEnd() const { return ends_[1]; }
    // The writes so far, in order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        // A packet longer than the buffer would lose its tail, so there is room for more than the
        // longest write in these tests, 65546 bytes. Reading takes the messages off the socket: a
        // second call returns only those written since.
        std::string buffer(2 * kHeldOutputBytes, '\0');
        for (;;) {
            const ssize_t got = ::recv(ends_[0], buffer.data(), buffer.size(), MSG_DONTWAIT);
            // With MSG_DONTWAIT an empty socket gives -1 at once instead of blocking, which is how
            // the loop normally ends.
            if (got <= 0) break;
            messages.emplace_back(buffer.data(), std::size_t(got));
        }
        return messages;
    }

private:
    int ends_[2] = {-1, -1};
    bool ok_ = false;
};

// 399 progress lines as the moon's day loop writes them, and the transcript
// they make (hand check of the transcript rules above).
void WriteProgressLines(Console& console) {
    for (int date = 0; date < 399; ++date) {
        console.MoveTo(10, 20);
        console.Write(" 1- 2-1990");
        console.WriteLine();
    }
}
std::string ProgressTranscript() {
    std::string transcript;
    // A line is 19 blanks, 10 characters of date and a line end, 30 bytes. All 399 make 11970
    // bytes, well within the held block, so they cause no write of their own.
    for (int date = 0; date < 399; ++date) transcript += std::string(19, ' ') + " 1- 2-1990\n";
    return transcript;
}

TEST(TerminalConsole, TranscriptGoesOutBeforeEachReadAndAtTheEndOnly) {
    TemporaryDirectory directory;
    WriteWholeFile(directory.path() / "in", "5\n");
    const int in = OpenFile(directory.path() / "in", O_RDONLY);
    ASSERT_GE(in, 0);
    CountedWrites writes;
    ASSERT_TRUE(writes.ok());
    {
        TerminalConsole console(in, writes.writeEnd());
        console.Clear();
        console.WriteLine("CALCULATING");
        console.Write("Days? ");
        EXPECT_EQ(console.ReadLine(), "5");
        WriteProgressLines(console);
        console.Write("last");
    }
    ::close(in);
    const std::vector<std::string> messages = writes.Messages();
    // One write comes before the read and one from the destructor. The echoed 5 belongs to the
    // second, because it is added only after the read.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "CALCULATING\nDays? ");
    EXPECT_EQ(messages[1], "5\n" + ProgressTranscript() + "last\n");
}

TEST(TerminalConsole, OutputLongerThanTheHeldBlockGoesOutWhole) {
    CountedWrites writes;
    ASSERT_TRUE(writes.ok());
    const std::string line(1000, 'x');
    std::string expected;
    std::vector<std::string> messages;
    {
        TerminalConsole console(0, writes.writeEnd());
        for (int i = 0; i < 150; ++i) {
            console.WriteLine(line);
            expected += line + "\n";
            // Taken as they come, so the socket never fills.
            for (std::string& message : writes.Messages()) messages.push_back(std::move(message));
        }
        // Ten bytes more than the block can ever hold, so this text cannot be held back whole.
        console.Write(std::string(kHeldOutputBytes + 10, 'y'));
        for (std::string& message : writes.Messages()) messages.push_back(std::move(message));
    }
    expected += std::string(kHeldOutputBytes + 10, 'y') + "\n";
    for (std::string& message : writes.Messages()) messages.push_back(std::move(message));
    std::string joined;
    for (const std::string& message : messages) {
        EXPECT_LE(message.size(), kHeldOutputBytes + 10);
        joined += message;
    }
    EXPECT_EQ(joined.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 215697 bytes.
    EXPECT_TRUE(joined == expected);
    // 150 000 bytes in blocks of 65 536, the long write on its own, the end.
    EXPECT_LE(messages.size(), 6u);
}

// A signal that ends the run still lets out what the run had written, and
// the run ends by that signal.
TEST(TerminalConsole, EndingSignalWritesOutTheHeldOutput) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(signal);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ends[0]);
            TerminalConsole console(0, ends[1]);
            console.WriteLine("CALCULATING");
            console.Write("half a run");
            // The signal should end the child here, so no destructor runs and the text can only
            // come from the signal handler. If raise returned, the normal exit below would fail
            // the WIFSIGNALED check.
            std::raise(signal);
            std::_Exit(0);
        }
        ::close(ends[1]);
        // The parent has just closed its copy of the write end; otherwise the read below would
        // never see the end of the pipe.
        std::string output;
        char buffer[256];
        ssize_t got;
        while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) output.append(buffer, std::size_t(got));
        ::close(ends[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        // No line end follows the text, unlike the output of a console that is destroyed normally.
        EXPECT_EQ(output, "CALCULATING\nhalf a run");
    }
}

// An ignored signal stays ignored while the console lives, and every
// disposition is as before once it is gone.
TEST(TerminalConsole, LeavesSignalDispositionsAsItFoundThem) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set before the console exists, so that it finds one ignored signal, while SIGTERM is
        // expected to be at its default.
        std::signal(SIGINT, SIG_IGN);
        {
            TerminalConsole console(0, ::open("/dev/null", O_WRONLY));
            // This must return: if the console had replaced the ignored disposition, the child
            // would die here and WIFEXITED would be false in the parent.
            std::raise(SIGINT);
        }
        struct sigaction interrupt {};
        struct sigaction terminate {};
        sigaction(SIGINT, nullptr, &interrupt);
        sigaction(SIGTERM, nullptr, &terminate);
        // The child reports through its exit status, 3 for a wrong disposition, since a failed
        // expectation in its copy of the process would not reach the parent.
        std::_Exit(interrupt.sa_handler == SIG_IGN && terminate.sa_handler == SIG_DFL ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A pseudo-terminal pair; the slave side plays the user's terminal.
class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process. The
        // slave can be opened only after grantpt and unlockpt.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        ASSERT_EQ(tcgetattr(slave_, &original_), 0);
        // The terminal must start in line mode, or the change that WaitForRawMode looks for could
        // not be seen.
        ASSERT_TRUE(original_.c_lflag & ICANON);
    }
    void TearDown() override {
        // TearDown also runs when SetUp has failed half way, so a descriptor may still be -1.
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    // Waits until the terminal has been put into raw mode.
    bool WaitForRawMode() const {
        // Gives up after 500 polls of 10 ms, about five seconds.
        for (int i = 0; i < 500; ++i) {
            termios now{};
            tcgetattr(slave_, &now);
            if ((now.c_lflag & (ICANON | ECHO)) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void ExpectOriginalSettings() const {
        termios now{};
        ASSERT_EQ(tcgetattr(slave_, &now), 0);
        EXPECT_EQ(now.c_lflag, original_.c_lflag);
        EXPECT_EQ(now.c_cc[VMIN], original_.c_cc[VMIN]);
        EXPECT_EQ(now.c_cc[VSUSP], original_.c_cc[VSUSP]);
    }
    std::string DrainMaster() const {
        std::string bytes;
        pollfd ready{master_, POLLIN, 0};
        char buffer[512];
        // The slave stays open, so no end of file will come; 100 ms without new bytes counts as
        // the end.
        while (::poll(&ready, 1, 100) > 0) {
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, std::size_t(got));
        }
        return bytes;
    }
    int master_ = -1;
    int slave_ = -1;
    termios original_{};
};

TEST_F(PseudoTerminal, ControlSequencesOnATerminal) {
    {
        TerminalConsole console(slave_, slave_);
        console.Clear();
        console.MoveTo(2, 70);
        console.Write("? ");
    }
    // Finding the text at position 0 checks a prefix only, which leaves open what the destructor
    // writes after it.
    EXPECT_EQ(DrainMaster().rfind("\x1b[H\x1b[2J\x1b[2;70H? ", 0), 0u);
}

TEST_F(PseudoTerminal, ProgressLineShowsWhileTheRunGoesOn) {
    TerminalConsole console(slave_, slave_);
    console.Clear();
    console.MoveTo(10, 20);
    console.Write(" 1- 2-1990");
    // The next date's placement sends the line before the date computes.
    console.MoveTo(10, 20);
    // Read while the console is still alive, so the date cannot have come from the output at its
    // end.
    const std::string shown = DrainMaster();
    EXPECT_NE(shown.find("\x1b[10;20H 1- 2-1990"), std::string::npos) << shown;
}

TEST_F(PseudoTerminal, WaitsForOneKeyInRawModeAndRestoresTheSettings) {
    TerminalConsole console(slave_, slave_);
    // WaitForKey blocks this thread, so another one has to press the key, and only once raw mode
    // shows that the wait has begun.
    std::thread presser([this] {
        if (WaitForRawMode()) (void)!::write(master_, "\x1b[A", 3);  // an arrow key: several bytes
    });
    console.WaitForKey();
    presser.join();
    ExpectOriginalSettings();
    // The rest of the key was dropped, not left for the shell.
    int pending = -1;
    pollfd ready{slave_, POLLIN, 0};
    pending = ::poll(&ready, 1, 50);
    EXPECT_EQ(pending, 0);
}

TEST_F(PseudoTerminal, InterruptWhileWaitingRestoresTheSettings) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TerminalConsole console(slave_, slave_);
        console.WaitForKey();
        std::_Exit(0);
    }
    // A signal sent before raw mode would prove nothing about restoring it. The result is asserted
    // only after the child has been killed and reaped, so a failure leaves no process behind.
    const bool raw = WaitForRawMode();
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    // The settings belong to the terminal, not to a process, so the parent sees what the dead
    // child left.
    ExpectOriginalSettings();
}

}  // namespace
}  // namespace vesperin
