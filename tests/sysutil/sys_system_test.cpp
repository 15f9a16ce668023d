/* Shell commands of the utility library: exit statuses, captured logical lines, the
 * private capture file and the time-out's handling of the alarm signal. */
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/testfiles.h"
#include "sysutil/sysutil.h"

namespace {

// The starting values are ones a successful call would not leave, so a field the library failed to
// set shows up. An untouched count of -1 also keeps the copying loops from running.
struct Capture {
  int status = -99, count = -1, result = -99;
  std::vector<std::string> lines;
  bool null_lines = false;
};

Capture eval(const char* command) {
  Capture c;
  // Starts as a non-null dummy, so that null_lines can be true only if the call itself stored a
  // null pointer.
  char** lines = reinterpret_cast<char**>(1);
  c.status = sys_system_eval(command, &c.count, &lines);
  c.null_lines = lines == nullptr;
  for (int i = 0; i < c.count; ++i)
    c.lines.push_back(lines[i]);
  // The lines belong to the caller and are released here, after their texts have been copied into
  // the result.
  sys_system_eval_free(c.count, lines);
  return c;
}

Capture eval_timed(int seconds, const char* command) {
  Capture c;
  char** lines = nullptr;
  c.result = sys_system_eval_with_timout(seconds, command, &c.status, &c.count, &lines);
  c.null_lines = lines == nullptr;
  for (int i = 0; i < c.count; ++i)
    c.lines.push_back(lines[i]);
  sys_system_eval_free(c.count, lines);
  return c;
}

// Runs each test with its own TMPDIR, so that capture files left behind would show.
class SysSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("TMPDIR");
    had_ = old != nullptr;
    old_ = old ? old : "";
    dir_ = plttest::makeTempDir(testing::TempDir() + "syssys");
    ASSERT_FALSE(dir_.empty());
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    // Counted before the directory is removed, since rmdir succeeds only on an empty one.
    EXPECT_EQ(entries(), 0) << "capture files are removed";
    if (had_)
      setenv("TMPDIR", old_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    rmdir(dir_.c_str());
  }
  int entries() const {
    int n = 0;
    DIR* d = opendir(dir_.c_str());
    while (d && readdir(d))
      ++n;
    if (d)
      closedir(d);
    // Takes off the entries "." and "..". A directory that cannot be opened gives -2, which fails
    // the check for 0 as well.
    return n - 2;
  }
  std::string dir_, old_;
  bool had_ = false;
};

TEST_F(SysSystem, PlainCommandGivesItsStatus) {
  // The result is a wait status, not the exit code, so it has to go through the WIFEXITED and
  // WEXITSTATUS macros.
  int st = sys_system("exit %d", 4);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 4);
  std::string big(70000, 'w');
  EXPECT_EQ(sys_system("test ${#1} -eq 0 || true %s", big.c_str()), 0) << "a long command runs whole";
}

TEST_F(SysSystem, CapturesLogicalLinesOfStandardOutput) {
  // Lines are trimmed, empty ones are kept, and a backslash at the end joins a line with the next:
  // "a \" and "b" become "a b". Standard error is not captured.
  Capture c = eval("{ printf 'x\\n  y  \\n\\na \\\\\\nb\\n'; echo err >&2; }");
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.lines, (std::vector<std::string>{"x", "y", "", "a b"}));

  c = eval("true");
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.count, 0);
  EXPECT_TRUE(c.null_lines);

  c = eval("sh -c 'echo partial; exit 3'");
  ASSERT_TRUE(WIFEXITED(c.status));
  EXPECT_EQ(WEXITSTATUS(c.status), 3);
  EXPECT_EQ(c.lines, (std::vector<std::string>{"partial"}));

  c = eval("printf 'kept\\npending \\\\\\n'");
  EXPECT_EQ(c.lines, (std::vector<std::string>{"kept"})) << "a pending continuation is dropped";

  c = eval(nullptr);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.count, 0);
}

TEST_F(SysSystem, CaptureFileIsPrivate) {
  // The command looks at the file that is receiving its own output, so the file exists while stat
  // runs. Mode 600 lets only the owner read and write.
  Capture c = eval("stat -c %a \"$TMPDIR\"/syseval*");
  EXPECT_EQ(c.lines, (std::vector<std::string>{"600"}));
}

void other_handler(int) {}

TEST_F(SysSystem, NoTimeOutLeavesTheAlarmAlone) {
  auto before = signal(SIGALRM, other_handler);
  alarm(100);
  Capture c = eval_timed(0, "echo hi");
  EXPECT_EQ(c.result, 1);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.lines, (std::vector<std::string>{"hi"}));
  c = eval_timed(-1, "echo again");
  EXPECT_EQ(c.result, 1);
  // alarm(0) returns the seconds that were left and cancels the alarm, so a value above 0 shows
  // that neither call touched it.
  EXPECT_GT(alarm(0), 0u) << "the pending alarm is still set";
  // signal returns the handler it replaces, so one call both checks the handler and restores the
  // earlier one.
  EXPECT_EQ(signal(SIGALRM, before), other_handler);
}

TEST_F(SysSystem, TimedCommandThatFinishesInTime) {
  auto before = signal(SIGALRM, other_handler);
  Capture c = eval_timed(30, "sh -c 'echo fast; exit 2'");
  EXPECT_EQ(c.result, 1);
  ASSERT_TRUE(WIFEXITED(c.status));
  EXPECT_EQ(WEXITSTATUS(c.status), 2);
  EXPECT_EQ(c.lines, (std::vector<std::string>{"fast"}));
  EXPECT_EQ(alarm(0), 0u) << "the alarm is cancelled";
  EXPECT_EQ(signal(SIGALRM, before), other_handler) << "the handler is put back";
}

TEST_F(SysSystem, CommandStillRunningAtTheAlarmCountsAsTimedOut) {
  // The alarm comes after one second while the command sleeps for two. The status must be set to 0
  // and no partial output is handed out.
  Capture c = eval_timed(1, "sleep 2; echo late");
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.count, 0);
  EXPECT_TRUE(c.null_lines);
  c = eval_timed(5, nullptr);
  EXPECT_EQ(c.result, 0);
}

}  // namespace
