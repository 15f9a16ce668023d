/* Environment variables, list variables, the search path and the time functions of the
 * utility library. Variables used here are the tests' own; PATH and TZ are restored. */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/testfiles.h"
#include "sysutil/sysutil.h"

namespace {

// Puts a variable back as it was when the guard was made.
class EnvGuard {
 public:
  // Remembers whether the variable existed as well as its value, because unset and empty are
  // different states. The value is copied, as a later setenv may invalidate the pointer from
  // getenv.
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = getenv(name);
    had_ = v != nullptr;
    old_ = v ? v : "";
  }
  ~EnvGuard() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
    // If the variable was TZ, the C library has to be told to read it again; for other variables
    // this changes nothing.
    tzset();
  }

 private:
  std::string name_, old_;
  bool had_;
};

std::string env(const char* name) {
  const char* v = getenv(name);
  return v ? v : "<unset>";
}

// Checks that the returned number equals the one written to `count`, then copies the items before
// the library frees them.
std::vector<std::string> split(const char* value) {
  int count = -1;
  char** items = nullptr;
  EXPECT_EQ(sys_envvar_val_split(value, &count, &items), count);
  std::vector<std::string> out(items, items + count);
  sys_envvar_val_split_free(count, items);
  return out;
}

TEST(SysEnv, GetSetExists) {
  unsetenv("SYS_ENV_T1");
  EXPECT_EQ(sys_envvar_get("SYS_ENV_T1"), nullptr);
  EXPECT_EQ(sys_envvar_exists("SYS_ENV_T1"), 0);
  EXPECT_EQ(sys_envvar_set("SYS_ENV_T1", "v 1"), 0);
  EXPECT_STREQ(sys_envvar_get("SYS_ENV_T1"), "v 1");
  EXPECT_EQ(sys_envvar_exists("SYS_ENV_T1"), 1);
  // An empty or null value is stored as two quote characters, so the variable still exists
  // afterwards.
  EXPECT_EQ(sys_envvar_set("SYS_ENV_T1", ""), 0);
  EXPECT_EQ(env("SYS_ENV_T1"), "\"\"");
  EXPECT_EQ(sys_envvar_set("SYS_ENV_T1", nullptr), 0);
  EXPECT_EQ(env("SYS_ENV_T1"), "\"\"");
  EXPECT_NE(sys_envvar_set("", "x"), 0);
  EXPECT_EQ(sys_envvar_get(""), nullptr);
  EXPECT_EQ(sys_envvar_exists(nullptr), 0);
  unsetenv("SYS_ENV_T1");
}

TEST(SysEnv, SplitsListValues) {
  // A colon after a backslash does not split, and the backslash stays in the item. Empty items in
  // the middle or at the end are kept, but a leading colon becomes part of the first item.
  EXPECT_EQ(split("a:b\\:c::d"), (std::vector<std::string>{"a", "b\\:c", "", "d"}));
  EXPECT_EQ(split(":a:b"), (std::vector<std::string>{":a", "b"}));
  EXPECT_EQ(split("a:"), (std::vector<std::string>{"a", ""}));
  int count = -1;
  // Starts from a non-null pointer to show that the call itself resets it to null for an empty
  // value.
  char** items = reinterpret_cast<char**>(1);
  EXPECT_EQ(sys_envvar_val_split("", &count, &items), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(items, nullptr);
}

TEST(SysEnv, ListEditsKeepTheFirstOfEqualItems) {
  EnvGuard guard("SYS_ENV_LIST");
  setenv("SYS_ENV_LIST", "/bin:/usr/bin", 1);
  sys_envvar_append("SYS_ENV_LIST", "/usr/bin");
  EXPECT_EQ(env("SYS_ENV_LIST"), "/bin:/usr/bin");
  // Prepending an item that is already listed moves it to the front, whereas appending one leaves
  // it where it is.
  sys_envvar_prepend("SYS_ENV_LIST", "/usr/bin");
  EXPECT_EQ(env("SYS_ENV_LIST"), "/usr/bin:/bin");
  // `/bin` is already listed and keeps its place, so only `/opt` is added.
  sys_envvar_nappend("SYS_ENV_LIST", 2, "/opt", "/bin");
  EXPECT_EQ(env("SYS_ENV_LIST"), "/usr/bin:/bin:/opt");
  sys_envvar_nprepend("SYS_ENV_LIST", 2, "/a", "/a");
  EXPECT_EQ(env("SYS_ENV_LIST"), "/a:/usr/bin:/bin:/opt");
  char a[] = "x", b[] = "y", c[] = "x";
  char* values[] = {a, b, c};
  sys_envvar_vset("SYS_ENV_LIST", 3, values);
  EXPECT_EQ(env("SYS_ENV_LIST"), "x:y");
  sys_envvar_vappend("SYS_ENV_LIST", 1, values + 1);
  EXPECT_EQ(env("SYS_ENV_LIST"), "x:y");
  sys_envvar_vprepend("SYS_ENV_LIST", 1, values + 1);
  EXPECT_EQ(env("SYS_ENV_LIST"), "y:x");
  // A count of 0 leaves the variable alone in `sys_envvar_nset`, but the same count in
  // `sys_envvar_vset` below replaces the list with the two quote characters.
  sys_envvar_append("SYS_ENV_LIST", "");
  sys_envvar_nset("SYS_ENV_LIST", 0);
  sys_envvar_vappend("SYS_ENV_LIST", 0, values);
  EXPECT_EQ(env("SYS_ENV_LIST"), "y:x") << "nothing to add changes nothing";
  sys_envvar_vset("SYS_ENV_LIST", 0, nullptr);
  EXPECT_EQ(env("SYS_ENV_LIST"), "\"\"");
  unsetenv("SYS_ENV_LIST");
  sys_envvar_append("SYS_ENV_LIST", "first");
  EXPECT_EQ(env("SYS_ENV_LIST"), "first");
}

TEST(SysEnv, PathHomeUser) {
  EnvGuard path("PATH");
  setenv("PATH", "/bin", 1);
  sys_envpath_append("/sys/env/test");
  EXPECT_STREQ(sys_envpath_get(), "/bin:/sys/env/test");
  EnvGuard home("HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_STREQ(sys_envhome_get(), "/home/someone");

  struct passwd* pw = getpwuid(geteuid());
  EnvGuard user("USER");
  // A value unlike the account name shows which source wins: the password entry comes first, and
  // USER counts only when there is no entry.
  setenv("USER", "from-env", 1);
  if (pw)
    EXPECT_STREQ(sys_envuser_get(), pw->pw_name);
  else
    EXPECT_STREQ(sys_envuser_get(), "from-env");
}

TEST(SysEnv, WhichSearchesThePathByFileName) {
  const plttest::ScopedTree made(plttest::makeTempDir(testing::TempDir() + "syswhich"));
  const std::string& root = made.path();
  ASSERT_FALSE(root.empty());
  std::string empty_dir = root + "/a", tool_dir = root + "/b";
  ASSERT_EQ(mkdir(empty_dir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(tool_dir.c_str(), 0755), 0);
  // The file is empty and has no execute permission, so being found depends on its name alone.
  std::ofstream(tool_dir + "/mytool") << "";
  EnvGuard path("PATH");
  setenv("PATH", (root + "/missing:" + empty_dir + ":" + tool_dir).c_str(), 1);
  // The directory in the argument is dropped and only `mytool` is looked up. The missing and the
  // empty directory ahead of it in PATH are passed over.
  EXPECT_EQ(std::string(sys_which("/opt/tools/mytool")), tool_dir + "/mytool");
  EXPECT_EQ(std::string(sys_which("mytool")), tool_dir + "/mytool");
  EXPECT_EQ(sys_which("mytoo"), nullptr);
  EXPECT_EQ(sys_which("/opt/tools/"), nullptr);
  EXPECT_EQ(sys_which(""), nullptr);
}

class SysTime : public ::testing::Test {
 protected:
  // A fixed zone makes the expected second counts the same on every machine. The guard member is
  // built before this runs, so it holds the original TZ.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  EnvGuard tz_{"TZ"};
};

struct Fields {
  int day, month, year, hour, minute, second;
  bool operator==(const Fields&) const = default;
};

Fields fields(long t) {
  Fields f{};
  sys_time_from_units(t, &f.day, &f.month, &f.year, &f.hour, &f.minute, &f.second);
  return f;
}

TEST_F(SysTime, DatesAndClampedFields) {
  long t = sys_time_from_date(3, 2, 2026, 9, 5, 0);
  EXPECT_EQ(t, 1770109500L);
  EXPECT_STREQ(sys_time_form_create(t, 1), "03.02.2026 09:05:00");
  EXPECT_STREQ(sys_time_form_create(t, 2), "09:05:00");
  EXPECT_EQ(fields(t), (Fields{3, 2, 2026, 9, 5, 0}));
  // Out-of-range day, month and year move to the nearest limit, so day 0 becomes 1 and month 13
  // becomes 12. A time field of -1 stands for its largest value, giving 23:59:59, while the next
  // case shows -5 and -2 becoming 0.
  EXPECT_EQ(fields(sys_time_from_date(0, 13, 1800, -1, -1, -1)), (Fields{1, 12, 1900, 23, 59, 59}));
  EXPECT_EQ(fields(sys_time_from_date(40, 0, 2000, -5, 70, -2)), (Fields{31, 1, 2000, 0, 59, 0}));
  EXPECT_EQ(fields(sys_time_from_date(1, 1, 2000, 30, 0, 99)), (Fields{1, 1, 2000, 23, 0, 59}));
}

TEST_F(SysTime, SetReplacesOnlyValidFields) {
  long t = sys_time_from_date(3, 2, 2026, 9, 5, 7);
  // Zero, -1 and the year 1900 mean "keep": only day 10 and minute 30 are taken over. An hour,
  // minute or second can therefore not be set to 0 this way.
  EXPECT_EQ(fields(sys_time_set(t, 10, 0, 1900, 0, 30, -1)), (Fields{10, 2, 2026, 9, 30, 7}));
  EXPECT_EQ(fields(sys_time_set(t, 0, 7, 2030, 11, 0, 1)), (Fields{3, 7, 2030, 11, 5, 1}));
}

TEST_F(SysTime, DaylightSavingIsLeftToTheSystem) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  long winter = sys_time_from_date(15, 1, 2026, 12, 0, 0);
  // Only the month changes, and noon stays noon although the zone's offset grows from one hour to
  // two. In UTC that is 11:00 in January and 10:00 in July.
  long summer = sys_time_set(winter, 0, 7, 0, 0, 0, 0);
  EXPECT_EQ(fields(summer), (Fields{15, 7, 2026, 12, 0, 0}));
}

TEST_F(SysTime, Differences) {
  // The microseconds run backwards across the second: 1000000 + 100000 - 900000 = 200000.
  EXPECT_EQ(sys_time_usec_diff_as_long(10, 900000, 11, 100000), 200000);
  EXPECT_NEAR(sys_time_usec_diff(10, 900000, 11, 100000), 0.2, 1e-9);
  long s = 0, u = -1;
  sys_time_actual_usec(&s, &u);
  EXPECT_GT(s, 1700000000L);
  EXPECT_GE(u, 0);
  EXPECT_LT(u, 1000000);
  EXPECT_GE(sys_time_actual(), s);
}

// The eight characters of the time are padded with blanks to length 10, and the two `#` left over
// show that nothing, not even a terminating null, is written beyond it. The second call cuts the
// date to five characters, so `:00` and the blanks remain from the first.
TEST_F(SysTime, FixedFieldIsCutOrPadded) {
  int t = static_cast<int>(sys_time_from_date(3, 2, 2026, 9, 5, 0));
  int kind = 2, length = 10;
  char field[12];
  memset(field, '#', sizeof field);
  sys_time_form_create_f(&t, &kind, &length, field);
  EXPECT_EQ(std::string(field, 12), "09:05:00  ##");
  kind = 1;
  length = 5;
  sys_time_form_create_f(&t, &kind, &length, field);
  EXPECT_EQ(std::string(field, 12), "03.02:00  ##");
}

}  // namespace
