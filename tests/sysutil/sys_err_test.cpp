/* Messages of the utility library: echo and log shapes, the store of recent messages,
 * defined texts, the trigger and the fatal and internal-error exits. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/fresh_process.h"
#include "sysutil/sysutil.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Leaves the process-wide outputs as it found them: echo off, no log, no trigger.
class SysErr : public ::testing::Test {
 protected:
  // These settings belong to the process, so anything left on would change the output the next
  // test expects. It runs even after a failed ASSERT.
  void TearDown() override {
    sys_err_message_output_set(0);
    sys_err_logfile_set(nullptr);
    sys_err_message_trigger(nullptr);
  }

  // Reads from the start whatever the stream's position. The rewind is also what allows reading
  // from a stream that has just been written to.
  static std::string read_all(FILE* f) {
    std::string out;
    rewind(f);
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
      out.append(buf, n);
    return out;
  }
};

struct Stored {
  int number = 0, type = 0;
  long time = 0;
  std::string id, text;
  int found = 0;
};

// Position 0 is the newest message. The texts are copied, so the result does not depend on the
// library's store afterwards, and a null pointer becomes `<null>` to stay distinct from an empty
// text.
Stored stored(int i) {
  Stored s;
  char *id = nullptr, *text = nullptr;
  s.found = sys_err_message_storage(i, &s.number, &s.type, &s.time, &id, &text);
  s.id = id ? id : "<null>";
  s.text = text ? text : "<null>";
  return s;
}

TEST_F(SysErr, TypeNames) {
  // The index is the type number. The names accepted as input differ from the shown ones at 0 and
  // 2, such as `FatalError` against `Fatal error`.
  const char* names[] = {"Undef", "Error", "FatalError", "Exception", "Warning",
                         "Info",  "Help",  "Debug",      "Trace"};
  const char* shown[] = {"Undefined Type", "Error", "Fatal error", "Exception", "Warning",
                         "Info",           "Help",  "Debug",       "Trace"};
  for (int t = 0; t <= 8; ++t) {
    EXPECT_EQ(sys_err_type_string(names[t]), t);
    EXPECT_STREQ(sys_err_type(t), shown[t]);
  }
}

TEST_F(SysErr, UnknownTypesEndTheProcess) {
  // EXPECT_EXIT compares only the child's standard error, while the library writes to standard
  // output, so dup2 joins the two. The statement runs in the child, so the test's own output is
  // not redirected.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        sys_err_type(9);
      },
      ExitedByLibrary(), "\n xxx err_type = 9 xxx \n\n\nInternal Error in sys_err_type\n    No such sys_err_type\n\n");
  // Type names are matched with their exact case: `error` is unknown although `Error` is type 1.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        sys_err_type_string("error");
      },
      ExitedByLibrary(), "Internal Error in An undefined error type \\(error\\) was used.\n    error\n");
}

TEST_F(SysErr, InternalErrorWritesOnlyToStandardOutput) {
  // The pattern is anchored at both ends, so a second copy of the text on either stream would fail
  // the test.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        sys_err_internal("here", "what");
      },
      ExitedByLibrary(), "^\n\nInternal Error in here\n    what\n\n$");
}

TEST_F(SysErr, EchoShapes) {
  // Any 5 passed in reads back as 1, so the setting is a switch and not a level.
  sys_err_message_output_set(5);
  EXPECT_EQ(sys_err_message_output(), 1);
  CaptureStdout();
  sys_err_message(SYS_ERR_ERROR, "disk full");
  // Further lines are indented to the start of the text: ` Info: ` is seven characters wide, hence
  // seven blanks.
  sys_err_message(SYS_ERR_INFO, "first\nsecond");
  EXPECT_EQ(GetCapturedStdout(), " Error: disk full\n Info: first\n       second\n");
}

TEST_F(SysErr, LogShapesAndPercentFromArguments) {
  FILE* log = tmpfile();
  ASSERT_NE(log, nullptr);
  sys_err_logfile_set(log);
  EXPECT_EQ(sys_err_logfile(), log);
  CaptureStdout();
  sys_err_message(SYS_ERR_WARNING, "first\nsecond");
  // The `%d` arrives inside an argument and must come out unchanged, which shows that the finished
  // text is not formatted a second time.
  sys_err_message(SYS_ERR_ERROR, "rate %s", "50%d");
  sys_err_log(SYS_ERR_INFO, "count %d", 3);
  EXPECT_EQ(GetCapturedStdout(), "") << "the echo is off";
  EXPECT_EQ(read_all(log), "Warning: first\n         second\nError: rate 50%d\nInfo: count 3\n");
  EXPECT_EQ(stored(0).text, "rate 50%d") << "sys_err_log stores nothing";
  // The library keeps this stream until TearDown clears it, so no message may be sent after this
  // line.
  fclose(log);
}

// The store keeps both forms: the id is the text as passed in, before formatting, and the text has
// the arguments filled in.
TEST_F(SysErr, WithoutLogOrEchoOnlyTheStoreSeesIt) {
  CaptureStdout();
  sys_err_message(SYS_ERR_WARNING, "quiet %d", 1);
  sys_err_log(SYS_ERR_WARNING, "quiet log");
  EXPECT_EQ(GetCapturedStdout(), "");
  Stored s = stored(0);
  EXPECT_EQ(s.found, 1);
  EXPECT_EQ(s.type, SYS_ERR_WARNING);
  EXPECT_EQ(s.id, "quiet %d");
  EXPECT_EQ(s.text, "quiet 1");
  EXPECT_GT(s.time, 0);
}

TEST_F(SysErr, DefinedTextsFormatTheirArguments) {
  // An identifier without a definition serves as its own text. Once defined, its text becomes the
  // format for the arguments, and a later definition replaces the earlier one.
  EXPECT_STREQ(sys_err_message_get("/test/000001"), "/test/000001");
  sys_err_message_define("/test/000001", "value %d of %s");
  EXPECT_STREQ(sys_err_message_get("/test/000001"), "value %d of %s");
  sys_err_message(SYS_ERR_ERROR, "/test/000001", 5, "x");
  EXPECT_EQ(stored(0).id, "/test/000001");
  EXPECT_EQ(stored(0).text, "value 5 of x");
  sys_err_message_define("/test/000001", "again");
  EXPECT_STREQ(sys_err_message_get("/test/000001"), "again");
}

// The trigger is a plain function without arguments, so it can report only through a global, which
// the test sets to 0 before counting.
int g_triggered = 0;
void count_trigger() { ++g_triggered; }

TEST_F(SysErr, TriggerRunsAfterEachMessage) {
  EXPECT_EQ(sys_err_message_trigger_is_set(), 0);
  sys_err_message_trigger(count_trigger);
  EXPECT_EQ(sys_err_message_trigger_is_set(), 1);
  g_triggered = 0;
  sys_err_message(SYS_ERR_INFO, "one");
  sys_err_message(SYS_ERR_DEBUG, "two");
  EXPECT_EQ(g_triggered, 2);
  sys_err_message_trigger(nullptr);
  sys_err_message(SYS_ERR_INFO, "three");
  EXPECT_EQ(g_triggered, 2);
}

TEST_F(SysErr, FatalWithoutLogWritesOnceAndExits) {
  // The anchored pattern has no room for `returned`, so it also proves that control does not come
  // back from a fatal message. The 13 blanks match the width of `Fatal error: `.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        sys_err_message_trigger(count_trigger);
        sys_err_message(SYS_ERR_FATAL, "boom\nagain");
        printf("returned\n");
      },
      ExitedByLibrary(), "^Fatal error: boom\n {13}again\n$");
}

TEST_F(SysErr, FatalWithLogAlsoReachesStandardOutput) {
  std::string path = testing::TempDir() + "sys_err_fatal.log";
  unlink(path.c_str());
  // With a log set, standard output gets the bare text, and the type name and indentation go to
  // the log alone. The log is opened in the child, so the parent's setting stays untouched.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        sys_err_logfile_set(fopen(path.c_str(), "w"));
        sys_err_message(SYS_ERR_FATAL, "boom\nagain");
      },
      ExitedByLibrary(), "^boom\nagain\n$");
  // The child has exited by now, so its buffered log output is in the file.
  FILE* f = fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "Fatal error: boom\n             again\n");
  fclose(f);
  unlink(path.c_str());
}

TEST_F(SysErr, StoreKeepsTheNewestFifty) {
  // Needs a fresh process because the capacity is 0 until the first message sets it to 50, and
  // numbering starts at 1. After 51 messages, number 51 is at position 0 and number 2 at position
  // 49. Number 10 is at 51 - 10 = 41, while number 1 has been dropped and yields the oldest
  // position, 49.
  EXPECT_IN_FRESH_PROCESS({
    EXPECT_EQ(sys_err_message_max(), 0);
    EXPECT_EQ(sys_err_message_storage_pos(1), -1);
    EXPECT_EQ(stored(0).found, 0);
    sys_err_message(SYS_ERR_INFO, "m%d", 1);
    EXPECT_EQ(sys_err_message_max(), 50);
    for (int i = 2; i <= 51; ++i)
      sys_err_message(SYS_ERR_INFO, "m%d", i);
    EXPECT_EQ(sys_err_message_number(), 50);
    EXPECT_EQ(stored(0).number, 51);
    EXPECT_EQ(stored(0).text, "m51");
    EXPECT_EQ(stored(49).number, 2);
    EXPECT_EQ(stored(49).text, "m2");
    EXPECT_EQ(sys_err_message_storage_pos(51), 0);
    EXPECT_EQ(sys_err_message_storage_pos(10), 41);
    EXPECT_EQ(sys_err_message_storage_pos(1), 49) << "gone: the oldest held";
    Stored none = stored(50);
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.number, 0);
    EXPECT_EQ(none.type, -1);
    EXPECT_EQ(none.time, 0);
    EXPECT_EQ(none.id, "<null>");
    EXPECT_EQ(stored(-1).found, 0);
  });
}

TEST_F(SysErr, CapacityGrowsAndShrinks) {
  // Five messages in three positions leave 5, 4 and 3. Growing to six keeps them, and message 6
  // moves number 3 to position 3. Shrinking to two keeps 6 and 5. A capacity explicitly set to 0
  // stays 0 when a message comes, unlike the untouched 0 of a new process, which becomes 50.
  EXPECT_IN_FRESH_PROCESS({
    sys_err_message_max_set(3);
    EXPECT_EQ(sys_err_message_max(), 3);
    for (int i = 1; i <= 5; ++i)
      sys_err_message(SYS_ERR_INFO, "m%d", i);
    EXPECT_EQ(sys_err_message_number(), 3);
    EXPECT_EQ(stored(2).number, 3);
    sys_err_message_max_set(6);
    EXPECT_EQ(sys_err_message_number(), 3);
    EXPECT_EQ(stored(0).number, 5);
    EXPECT_EQ(stored(2).number, 3);
    EXPECT_EQ(stored(3).found, 0);
    sys_err_message(SYS_ERR_INFO, "m6");
    EXPECT_EQ(stored(3).number, 3);
    sys_err_message_max_set(2);
    EXPECT_EQ(sys_err_message_number(), 2);
    EXPECT_EQ(stored(1).number, 5);
    sys_err_message_max_set(0);
    sys_err_message(SYS_ERR_INFO, "m7");
    EXPECT_EQ(sys_err_message_number(), 0) << "a store of no positions keeps nothing";
    EXPECT_EQ(sys_err_message_max(), 0);
  });
}

}  // namespace
