// The tools beside the build that a user runs by hand, as the build and test scripts do:
// --help answers the usage and exit 0, an argument the tool does not know is refused
// (non-zero, the argument named on standard error), and neither starts anything or leaves
// anything behind: no server forked, no home or temporary directory made, no tree
// configured. This process is the subreaper of what the tools start, so that a server a
// tool forked and left running is seen.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;

using plttest::Ran;

class ToolArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/vydtoolargs-");
    ASSERT_FALSE(dir_.empty());
    fs::create_directory(dir_ + "/tmp");
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    plttest::removeTree(dir_);
  }

  // The command with its own temporary directory; what it printed.
  Ran run(const std::string& command) {
    return plttest::runIn(dir_, "TMPDIR=" + dir_ + "/tmp timeout 120 " + command + " </dev/null");
  }

  // Nothing the tool started still runs or has ended unseen, and its temporary directory
  // is as it was.
  ::testing::AssertionResult leftNothing() {
    const pid_t left = waitpid(-1, nullptr, WNOHANG);
    if (left != -1 || errno != ECHILD)
      return ::testing::AssertionFailure() << "a process the tool started outlived it (" << left << ")";
    if (!fs::is_empty(dir_ + "/tmp")) return ::testing::AssertionFailure() << "the tool left files in TMPDIR";
    return ::testing::AssertionSuccess();
  }

  std::string dir_;
};

struct Case {
  const char* args;
  int status;        // 0 for the usage
  const char* says;  // on standard output for the usage, else on standard error
};

TEST_F(ToolArgs, TheBenchesAnswerHelpAndRefuseAnUnknownFlagWithoutForkingTheirServer) {
  for (const char* bench : {"pltbench", "exchange_bench"}) {
    const std::string program = std::string(VYD_BIN_DIR "/") + bench;
    if (!fs::exists(program)) {
      std::printf("%s is not built (the benches are built in the normal tree)\n", bench);
      continue;
    }
    const Case cases[] = {{"--help", 0, "Google Benchmark's flags"},
                          {"--help", 0, "--benchmark_filter"},
                          {"--bogus", 2, "unrecognized command-line flag: --bogus"},
                          {"bogus", 2, "unrecognized command-line flag: bogus"},
                          {"--benchmark_filter=NONE --bogus", 2, "unrecognized command-line flag: --bogus"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(bench) + " " + c.args);
      const Ran r = run(program + " " + c.args);
      EXPECT_EQ(r.status, c.status) << r.out << r.err;
      EXPECT_NE((c.status ? r.err : r.out).find(c.says), std::string::npos) << r.out << r.err;
      if (c.status == 0) {
        EXPECT_NE(r.out.find(std::string("usage: ") + bench), std::string::npos) << r.out;
      }
      EXPECT_TRUE(leftNothing()) << "a server forked or a home made";
    }
  }
}

// Their rows are picked with the benchmark library's own flags, as before.
TEST_F(ToolArgs, TheBenchesTakeTheBenchmarkLibrarysFlags) {
  const std::string program = VYD_BIN_DIR "/pltbench";
  if (!fs::exists(program)) GTEST_SKIP() << "pltbench is not built (the benches are built in the normal tree)";
  const Ran r = run(program + " --benchmark_filter=BM_InProcess_Small --benchmark_min_time=0.01");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("BM_InProcess_Small"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("BM_Socket_Small"), std::string::npos) << r.out;
  EXPECT_TRUE(leftNothing());
}

TEST_F(ToolArgs, TheBenchSmokeScriptAnswersHelpAndRefusesWhatItCannotRun) {
  const Case cases[] = {{"--help", 0, "usage: scripts/bench-smoke [PROGRAM...]"},
                        {"-h", 0, "usage: scripts/bench-smoke [PROGRAM...]"},
                        {"--bogus", 2, "unknown option \"--bogus\""},
                        {"--bogus pltbench", 2, "unknown option \"--bogus\""},
                        {"no_such_bench", 2, "no benchmark program \"no_such_bench\""},
                        {"plt", 2, "\"plt\" is no benchmark program"},
                        {"../bin/plt", 2, "\"../bin/plt\" is no program name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Ran r = run(std::string(VYD_SOURCE_DIR "/scripts/bench-smoke ") + c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((c.status ? r.err : r.out).find(c.says), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.out.find("bench-smoke: "), std::string::npos) << "a program ran\n" << r.out;
    EXPECT_TRUE(leftNothing());
  }
}

// cmake is a stand-in on the path that records being run: a script that went on to
// configure and build the fuzz tree would say so there.
TEST_F(ToolArgs, TheFuzzScriptAnswersHelpAndRefusesAnUnknownArgumentBuildingNothing) {
  const std::string ran = dir_ + "/ran.txt";
  plttest::spit(dir_ + "/path/cmake", "#!/bin/sh\necho cmake \"$@\" >>" + ran + "\n", fs::perms(0755));
  const Case cases[] = {{"--help", 0, "usage: scripts/fuzz [SECONDS] [TARGET...]"},
                        {"-h", 0, "usage: scripts/fuzz [SECONDS] [TARGET...]"},
                        {"10 --help", 0, "usage: scripts/fuzz [SECONDS] [TARGET...]"},
                        {"--bogus", 2, "\"--bogus\" is no number of seconds"},
                        {"0", 2, "\"0\" is no number of seconds"},
                        {"10 no_such_fuzz", 2, "unknown target \"no_such_fuzz\""},
                        {"10 conf_line", 2, "unknown target \"conf_line\""},
                        {"10 conf_line_fuzz --bogus", 2, "unknown target \"--bogus\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Ran r = run("env PATH=" + dir_ + "/path:\"$PATH\" " VYD_SOURCE_DIR "/scripts/fuzz " + c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((c.status ? r.err : r.out).find(c.says), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(fs::exists(ran)) << slurp(ran);
    fs::remove(ran);
    EXPECT_TRUE(leftNothing());
  }
}

// The scripts that build, install or run everything, and the routing bench: each answers
// --help with its usage and refuses an argument it does not know with its usage, exit 2,
// before anything runs. The CI entry, the build and the demo run from a copy of the tree
// whose scripts they would start are stand-ins, and cmake, ctest and the package and locale
// tools are stand-ins on the path: each records being run, so that a script that went on
// would say so there.
TEST_F(ToolArgs, TheScriptsAndTheRoutingBenchAnswerHelpAndRefuseAnUnknownArgumentStartingNothing) {
  const std::string ran = dir_ + "/ran.txt";
  const auto recorder = [&](const std::string& path) {
    plttest::spit(path, "#!/bin/sh\necho " + fs::path(path).filename().string() + " \"$@\" >>" + ran + "\n",
                  fs::perms(0755));
  };
  for (const char* tool : {"cmake", "ctest", "dpkg-query", "apt-get", "sudo", "locale", "locale-gen"})
    recorder(dir_ + "/path/" + tool);
  for (const char* script : {"setup", "test", "bench-smoke", "fuzz"}) recorder(dir_ + "/tree/scripts/" + script);
  fs::create_directories(dir_ + "/tree/.ci");
  for (const char* script : {".ci/run", "scripts/build", "scripts/demo"})
    fs::copy_file(std::string(VYD_SOURCE_DIR "/") + script, dir_ + "/tree/" + script);

  struct ScriptCase {
    const char* program;
    const char* args;
    int status;        // 0 for the usage
    const char* says;  // on standard output for the usage, else on standard error
  };
  const ScriptCase cases[] = {
      {"tree/.ci/run", "--help", 0, "usage: .ci/run"},
      {"tree/.ci/run", "-h", 0, "usage: .ci/run"},
      {"tree/.ci/run", "--bogus", 2, "unknown argument \"--bogus\""},
      {"tree/.ci/run", "fast", 2, "unknown argument \"fast\""},
      {VYD_SOURCE_DIR "/scripts/setup", "--help", 0, "usage: scripts/setup"},
      {VYD_SOURCE_DIR "/scripts/setup", "--bogus", 2, "unknown argument \"--bogus\""},
      {VYD_SOURCE_DIR "/scripts/setup", "cmake", 2, "unknown argument \"cmake\""},
      {"tree/scripts/build", "normal --help", 0, "usage: scripts/build [normal|asan] [TARGET...]"},
      {"tree/scripts/build", "asan plt -h", 0, "usage: scripts/build [normal|asan] [TARGET...]"},
      {"tree/scripts/build", "normal --bogus", 2, "unknown option \"--bogus\""},
      {"tree/scripts/build", "normal plt -j4", 2, "unknown option \"-j4\""},
      {"tree/scripts/demo", "--help", 0, "scripts/demo [--keep]"},
      {"tree/scripts/demo", "--keep --bogus", 2, "unknown option \"--bogus\""},
      {VYD_BIN_DIR "/routing_bench", "--help", 0, "usage: routing_bench [--calls=N]"},
      {VYD_BIN_DIR "/routing_bench", "--calls=10 -h", 0, "usage: routing_bench [--calls=N]"},
      {VYD_BIN_DIR "/routing_bench", "--bogus", 2, "bad argument \"--bogus\""},
      {VYD_BIN_DIR "/routing_bench", "--calls=0", 2, "bad argument \"--calls=0\""}};
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const std::string program = c.program[0] == '/' ? c.program : dir_ + "/" + c.program;
    if (!fs::exists(program)) {
      std::printf("%s is not built (the benches are built in the normal tree)\n", c.program);
      continue;
    }
    const Ran r = run("env PATH=" + dir_ + "/path:\"$PATH\" " + program + " " + c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((c.status ? r.err : r.out).find(c.says), std::string::npos) << r.out << r.err;
    if (c.status) {
      EXPECT_NE(r.err.find("usage: "), std::string::npos) << "a refusal without the usage\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(ran)) << slurp(ran);
    fs::remove(ran);
    EXPECT_FALSE(fs::exists(dir_ + "/tree/build")) << "a tree was configured or built";
    EXPECT_TRUE(leftNothing());
  }
}

// Status 70 is the answer of no server, and also of a message whose answer cannot travel
// back: the help says both.
TEST_F(ToolArgs, PltHelpSaysBothMeaningsOfStatus70) {
  const Ran r = run(VYD_BIN_DIR "/plt --help");
  EXPECT_EQ(r.status, 0);
  const size_t at = r.out.find("  70 no server: none serves the home, or it did not answer");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string rest = r.out.substr(at, r.out.find("mfail is the method's own failure") - at);
  EXPECT_NE(rest.find("whose answer cannot travel back"), std::string::npos) << rest;
  EXPECT_NE(rest.find("a set where an object"), std::string::npos) << rest;
}

}  // namespace
