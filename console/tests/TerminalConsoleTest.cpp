#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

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
    WriteWholeFile(directory.path() / "in", "typed\r\nlast");
    const int in = OpenFile(directory.path() / "in", O_RDONLY);
    const int out = OpenFile(directory.path() / "out", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    {
        TerminalConsole console(in, out);
        console.Clear();
        console.Write("ab");
        console.MoveTo(1, 5);
        console.Write("c");
        console.MoveTo(3, 2);
        console.Write("d? ");
        EXPECT_EQ(console.ReadLine(), "typed");
        console.MoveTo(4, 70);
        console.Write("? ");
        EXPECT_EQ(console.ReadLine(), "last");
        console.Write("x");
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

// A pseudo-terminal pair; the slave side plays the user's terminal.
class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        ASSERT_EQ(tcgetattr(slave_, &original_), 0);
        ASSERT_TRUE(original_.c_lflag & ICANON);
    }
    void TearDown() override {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    // Waits until the terminal has been put into raw mode.
    bool WaitForRawMode() const {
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
    EXPECT_EQ(DrainMaster().rfind("\x1b[H\x1b[2J\x1b[2;70H? ", 0), 0u);
}

TEST_F(PseudoTerminal, WaitsForOneKeyInRawModeAndRestoresTheSettings) {
    TerminalConsole console(slave_, slave_);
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
    const bool raw = WaitForRawMode();
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    ExpectOriginalSettings();
}

}  // namespace
}  // namespace vesperin
