// The README's "Setting up a home by hand", run exactly as it stands between its markers
// (its fence lines aside), as a new user would paste it into one shell, copied from the
// raw file or from the page alike: in an empty home directory of their own,
// the build's programs on the path, the deliverables alone, no option of the shell added.
// The road ends in CATIA's answer with the dropped part's tree and its model in the
// exchange map, with no send unanswered; the home keeps what plt init wrote, so that a
// catalog CATIA saves on it afterwards is stored in the home's database and listed. Run a
// second time on the same home, the lines change nothing of its configuration, send CATIA's
// answer to no listener but this run's, and tell how that run went, not how the first one
// did; run while an earlier run's server still serves the home, they stop it first, and
// when the server they start ends at once, or plt load stores nothing, they send nothing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;

// The lines between the README's by-hand markers as they stand, but for the fence lines of
// the block that holds them.
std::string byHandLines() {
  std::istringstream in(slurp(VYD_SOURCE_DIR "/README.md"));
  std::string out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "<!-- by-hand -->") inside = true;
    else if (line == "<!-- /by-hand -->") inside = false;
    else if (inside && line != "```sh" && line != "```") out += line + "\n";
  }
  return out;
}

// Whether the process runs: one that has ended may wait a moment to be reaped by whoever
// took it over from its shell.
bool runs(pid_t pid) {
  const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(") ");
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The lines of the log, in order.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The first program of that name on the path.
std::string onPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return "";
}

struct Played {
  bool ok = false;  // the shell ended by itself with status 0
  std::string out;  // what the shell printed, both streams
};

class ByHand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/vydbyhand-");
    ASSERT_FALSE(dir_.empty());
    home_ = dir_ + "/user";
    fs::create_directory(home_);
    const std::string lines = byHandLines();
    ASSERT_NE(lines.find("x3MarkedToCatia"), std::string::npos) << "no by-hand section in the README";
    plttest::spit(dir_ + "/byhand.sh", lines);
  }
  void TearDown() override {
    using namespace std::chrono_literals;
    if (left_ > 0) {
      kill(left_, SIGTERM);
      for (int i = 0; i < 100 && runs(left_); ++i) std::this_thread::sleep_for(50ms);
    }
    if (stranger_ > 0) {
      kill(stranger_, SIGTERM);
      waitpid(stranger_, nullptr, 0);
    }
    // What the lines started is ended by their shell as it exits, and a server or listener
    // may still write its log as it stops: the tree goes once nothing makes anything in it.
    for (int i = 0; i < 100 && fs::exists(dir_); ++i) {
      plttest::removeTree(dir_);
      if (fs::exists(dir_)) std::this_thread::sleep_for(50ms);
    }
  }

  // Plays `script` in a shell of the user's own, as a new user would paste it: HOME their
  // empty directory, the build's programs on the path, none of the lines' variables set.
  // Whatever stops it part-way, the server and the listener it started end.
  Played play(const std::string& name, const std::string& script) {
    plttest::spit(dir_ + "/" + name + ".sh",
                  "trap 'kill $(jobs -p) 2>/dev/null; [ -f ~/vydhome/listener.rec.pid ] && "
                  "kill \"$(cat ~/vydhome/listener.rec.pid)\" 2>/dev/null; true' EXIT\n" +
                      script);
    const std::string cmd = "cd " + dir_ + " && env -u PLT_HOME -u PLT_SESSION -u VYD_LISTENER_RECORD HOME='" + home_ +
                            "' PATH=" VYD_BIN_DIR ":\"$PATH\" timeout 200 bash " + name + ".sh >" + name +
                            ".out 2>&1";
    const int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) && WEXITSTATUS(rc) == 0, slurp(dir_ + "/" + name + ".out")};
  }

  std::string dir_, home_;
  pid_t left_ = -1;      // a server a test leaves serving the home, ended at teardown
  pid_t stranger_ = -1;  // a listener of another program, ended at teardown
};

TEST_F(ByHand, TheReadmesRoadToCatiaPlaysWithTheDeliverablesAlone) {
  // After the lines, in the same shell: the home served again, and CATIA saves a catalog
  // in its exchange map and has the catalog browser list the catalogs.
  plttest::spit(dir_ + "/catalog.sh",
                "wait \"$server\"\n"
                "vydsvr --home \"$PLT_HOME\" 2>>~/vydhome/server.log &\n"
                "server=$!\n"
                "timeout 20 sh -c 'until [ -S ~/vydhome/server.sock ]; do sleep 0.1; done'\n"
                "mkdir -p ~/cat/work\n"
                "echo \"object work WorkSDir OwnerDirName=catwork OwnerName=$(id -un) HostName=localhost "
                "UsrName=$(id -un) FullPath=$HOME/cat/work\" >~/cat/work.txt\n"
                "plt load ~/cat/work.txt\n"
                "plt send x0Prefs SetPrefInSesObj OmfSesWin @pref:x0Prefs:x1PrdDataWorkloc=catwork\n"
                "plt send g0GenWB g3GlobVarPut g0ExchMp g0Exmap ~/cat/exmap\n"
                "echo 'the tools CATIA saved' >~/cat/exmap/tools.catalog\n"
                "printf '@COMMAND\\n{EXMAP} %s\\n\\n@ROOT\\n{EXTERNAL_LOCATION} %s\\n\\n' ~/cat/exmap "
                "~/cat/exmap/tools.catalog >~/cat/exmap/save.vyd\n"
                "plt send PdmSessn x3UpdCreCatalogFrFile ~/cat/exmap/save.vyd\n"
                "printf '@COMMAND\\n{COMMAND} GET_CATALOG_LIST_BROWSE\\n\\n@ROOT\\n\\n' >~/cat/exmap/list.vyd\n"
                "plt send PdmSessn x3GetCatalogInfo ~/cat/exmap/list.vyd\n"
                "kill \"$server\"\n"
                "wait \"$server\"\n");
  const Played run = play("run", ". ./byhand.sh\n. ./catalog.sh\n");
  const std::string& out = run.out;
  const std::string& home = home_;
  ASSERT_TRUE(run.ok) << out;
  // None of the waits ran out.
  for (const char* gaveUp : {"did not start", "stored nothing", "did not register", "got no answer"})
    EXPECT_EQ(out.find(gaveUp), std::string::npos) << gaveUp << "\n" << out;

  const std::string record = slurp(home + "/vydhome/listener.rec");
  EXPECT_EQ(record.rfind("registered 0 0 port ", 0), 0u) << record;
  EXPECT_NE(record.find("code 100\ntext VYD_SELECT_OK\n"), std::string::npos) << record;
  for (const char* part : {"DESCRIPTION=PN-A", "DESCRIPTION=PN-C", "INSTANCE_NAME=c.1", "CLASSNAME=x0CT4Fle"})
    EXPECT_NE(record.find(part), std::string::npos) << part << "\n" << record;
  int models = 0;
  for (const auto& e : fs::directory_iterator(home + "/cat/exmap")) {
    if (e.path().extension() != ".model") continue;
    EXPECT_EQ(slurp(e.path()), "the model of A\n") << e.path();
    ++models;
  }
  EXPECT_EQ(models, 1);
  EXPECT_TRUE(e2e::noSendUnanswered(home + "/vydhome"));

  // What plt init wrote is kept, the lines' keys in their places.
  std::istringstream cfg(slurp(home + "/vydhome/plt.cfg"));
  std::vector<std::string> keys;
  for (std::string line; std::getline(cfg, line);)
    if (!line.empty() && line[0] != '#') keys.push_back(line.substr(0, line.find('=')));
  const auto at = [&](const std::string& key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
  const long host = at("[host localhost]");
  ASSERT_LT(host, static_cast<long>(keys.size())) << slurp(home + "/vydhome/plt.cfg");
  for (const char* top : {"PLT_LOCAL_HOST", "PLT_DB_NAME", "PLT_METHOD_LIBRARIES"})
    EXPECT_LT(at(top), host) << top << " belongs to the whole home\n" << slurp(home + "/vydhome/plt.cfg");
  for (const char* hostKey : {"PLT_HOST_ROOT", "PLT_HOST_OSTYPE", "VYD_LISTENER_DIR"}) {
    EXPECT_GT(at(hostKey), host) << hostKey << " belongs to the host\n" << slurp(home + "/vydhome/plt.cfg");
    EXPECT_LT(at(hostKey), static_cast<long>(keys.size())) << hostKey;
  }
  EXPECT_NE(slurp(home + "/vydhome/plt.cfg").find("\nPLT_DB_NAME=db1\n"), std::string::npos);

  // The catalog went into the home's database, where the browser finds it.
  const std::string saved = slurp(home + "/cat/exmap/save.vyd");
  EXPECT_NE(saved.find("{DB_NAME} db1\n"), std::string::npos) << saved;
  const std::string listed = slurp(home + "/cat/exmap/list.vyd");
  EXPECT_NE(listed.find("{FILENAME} tools.catalog\n"), std::string::npos) << listed << out;
}

// Pasted again on the same home, the lines go on past plt init's refusal of the used home.
// They leave its configuration as the first run made it, and they read only what this run
// brings about. The session's workbench is still open, so the launch starts no listener,
// and the session keeps the first run's listener as the one it answers CATIA through: a
// stand-in listener on that port, started before the second run as another user's
// listener may be, must get nothing, and the lines say in one line that the earlier run's
// workbench is open and that nothing was sent to CATIA rather than that every send was
// answered. They do not wait for a registration that cannot come: a `timeout` ahead of the
// system's on the path notes each wait, and in the second run cuts each one longer than the
// server's start to a few seconds, so that a wait left in costs the test no minute. The
// user's home directory has a blank in its name, which the data set's vault path has to
// keep.
TEST_F(ByHand, RunAgainOnTheSameHomeTheLinesKeepItsKeysAndAnswerNoOtherListener) {
  home_ = dir_ + "/a user";
  fs::create_directory(home_);
  const std::string real = onPath("timeout");
  ASSERT_FALSE(real.empty()) << "no timeout on the path";
  const std::string waits = dir_ + "/waits";
  for (const char* cut : {"noted", "short"})
    plttest::spit(dir_ + "/" + cut + "/timeout",
                  "#!/bin/sh\nprintf '%s\\n' \"$*\" >>'" + waits + "'\ns=$1\nshift\n" +
                      (std::string(cut) == "short" ? "[ \"$s\" -gt 20 ] && s=3\n" : "") + "exec " + real +
                      " \"$s\" \"$@\"\n",
                  fs::perms(0755));
  const auto waitedAMinute = [&] {
    const std::string noted = slurp(waits);
    fs::remove(waits);
    return noted.rfind("60 ", 0) == 0 || noted.find("\n60 ") != std::string::npos;
  };

  // The first run's listener port must stay free for the stranger once that listener has
  // gone: the listener looks for its port in a range that no other test's listeners reach.
  const std::string ports = "VYD_LISTENER_PORT_FROM=" + std::to_string(21000 + getpid() % 8000) + "\n";
  const Played first = play("first", "export " + ports + "PATH=" + dir_ + "/noted:$PATH\n. ./byhand.sh\n");
  ASSERT_TRUE(first.ok) << first.out;
  EXPECT_NE(slurp(home_ + "/vydhome/listener.rec").find("code 100\ntext VYD_SELECT_OK\n"), std::string::npos)
      << first.out;
  ASSERT_NE(first.out.find("every send was answered"), std::string::npos) << first.out;
  EXPECT_TRUE(waitedAMinute()) << "the first run did not wait for its listener's registration\n" << first.out;
  EXPECT_EQ(first.out.find("still open in this session"), std::string::npos) << first.out;
  const std::string cfg = slurp(home_ + "/vydhome/plt.cfg");
  const std::string registered = slurp(home_ + "/vydhome/listener.rec");
  const std::string port = registered.substr(0, registered.find('\n')).substr(std::string("registered 0 0 port ").size());
  ASSERT_EQ(registered.rfind("registered 0 0 port ", 0), 0u) << registered;

  const std::string strangerRecord = dir_ + "/stranger.rec";
  stranger_ = e2e::spawnLogged(dir_, {VYD_BIN_DIR "/vydlistener", "-o", strangerRecord, "-p", port, "-t", "150"});
  ASSERT_GT(stranger_, 0);
  // Its record is made once it listens.
  for (int i = 0; i < 300 && !fs::exists(strangerRecord) && runs(stranger_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(strangerRecord)) << "the stranger does not listen on port " << port << "\n"
                                          << slurp(dir_ + "/server.log");

  const Played again = play("again", "export " + ports + "PATH=" + dir_ + "/short:$PATH\n. ./byhand.sh\n");
  EXPECT_FALSE(waitedAMinute()) << "the second run waited for a registration that cannot come\n" << again.out;
  const std::string& out = again.out;
  const std::string log = slurp(home_ + "/vydhome/server.log");
  EXPECT_TRUE(again.ok) << out;
  EXPECT_NE(out.find("is a home already"), std::string::npos) << out;
  EXPECT_EQ(slurp(home_ + "/vydhome/plt.cfg"), cfg) << "each key once, as the first run left them";

  // Whatever listens on the first run's port was answered nothing.
  kill(stranger_, SIGTERM);
  waitpid(stranger_, nullptr, 0);
  stranger_ = -1;
  EXPECT_EQ(slurp(strangerRecord), "") << "the stranger was answered\n" << out;

  // How this run went: no listener registered, so nothing went to CATIA, and the lines say so.
  EXPECT_NE(out.find("the earlier run's workbench is still open in this session, so the launch starts no listener "
                     "and nothing will be sent to CATIA: a second try needs a new directory in place of ~/vydhome\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("did not register"), std::string::npos) << "a second line that adds nothing\n" << out;
  EXPECT_EQ(out.find("every send was answered"), std::string::npos) << out;
  EXPECT_EQ(out.find("text VYD_SELECT_OK"), std::string::npos) << "the first run's answer shown\n" << out;
  EXPECT_EQ(log.find("not delivered"), std::string::npos) << log;
  // The waits for a record that is not there say nothing while they wait.
  EXPECT_EQ(out.find("grep: "), std::string::npos) << out;
  EXPECT_EQ(out.find("No such file"), std::string::npos) << out;
  // Each run's server added its lines to the log: the first run's are there still.
  const std::vector<std::string> lines = linesOf(log);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find(": serving ") != std::string::npos; }),
            2)
      << log;
}

// A first run broken off once its server serves the home (as when a paste stops part-way)
// leaves that server serving it. Pasted again, the lines stop it first and say so, and
// their sends reach the server they start: the road plays through. The log keeps the
// first server's lines with the second's after them, every line whole.
TEST_F(ByHand, RunWhileAnEarlierRunsServerStillServesTheHomeTheLinesStopItFirst) {
  const std::string ports = "VYD_LISTENER_PORT_FROM=" + std::to_string(21000 + getpid() % 8000) + "\n";
  const std::string lines = byHandLines();
  const size_t road = lines.find("\nif kill -0 \"$server\"");
  ASSERT_NE(road, std::string::npos) << "the road is no longer guarded by the server's life\n" << lines;
  // Up to the road, and the home directory's check they open with closed.
  const Played first = play("first", "export " + ports + lines.substr(0, road + 1) + "disown -a\nfi\n");
  ASSERT_TRUE(first.ok) << first.out;
  left_ = static_cast<pid_t>(std::strtol(slurp(home_ + "/vydhome/server.lock").c_str(), nullptr, 10));
  ASSERT_GT(left_, 0);
  ASSERT_TRUE(runs(left_)) << "the first run's server does not serve the home";

  const Played again = play("again", "export " + ports + lines);
  const std::string& out = again.out;
  EXPECT_TRUE(again.ok) << out;
  EXPECT_NE(out.find("stopping the server of an earlier run (pid " + std::to_string(left_) + ")"), std::string::npos)
      << out;
  EXPECT_FALSE(runs(left_)) << "the first run's server still runs";
  for (const char* gaveUp : {"did not start", "did not stop", "did not register", "got no answer", "has ended"})
    EXPECT_EQ(out.find(gaveUp), std::string::npos) << gaveUp << "\n" << out;
  EXPECT_NE(slurp(home_ + "/vydhome/listener.rec").find("code 100\ntext VYD_SELECT_OK\n"), std::string::npos) << out;
  EXPECT_NE(out.find("every send was answered"), std::string::npos) << out;

  const std::vector<std::string> log = linesOf(slurp(home_ + "/vydhome/server.log"));
  const auto serving = [&](size_t from) {
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].find(": serving ") != std::string::npos) return i;
    return log.size();
  };
  const size_t firstServes = serving(0), secondServes = serving(firstServes + 1);
  ASSERT_LT(secondServes, log.size()) << slurp(home_ + "/vydhome/server.log");
  EXPECT_NE(log[firstServes].find("(pid " + std::to_string(left_) + ")"), std::string::npos) << log[firstServes];
  EXPECT_EQ(log[secondServes].find("(pid " + std::to_string(left_) + ")"), std::string::npos) << log[secondServes];
  EXPECT_NE(std::find(log.begin() + static_cast<long>(firstServes), log.begin() + static_cast<long>(secondServes),
                      "vydsvr: stopped"),
            log.begin() + static_cast<long>(secondServes))
      << "the first server's end before the second's start\n" << slurp(home_ + "/vydhome/server.log");
  left_ = -1;
}

// A home directory whose path holds a "\" (which plt load reads as an escape in the data
// set's vault path) or a "," (which cuts the exchange map out of CATIA's read request) is
// refused in one line naming the character: nothing is made, started or sent.
TEST_F(ByHand, AHomeDirectoryWithABackslashOrACommaIsRefusedInOneLine) {
  for (const char* c : {"\\", ","}) {
    SCOPED_TRACE(c);
    home_ = dir_ + "/a" + c + "user";
    fs::create_directory(home_);
    const Played run = play("refused", ". ./byhand.sh\n");
    const std::string& out = run.out;
    EXPECT_TRUE(run.ok) << out;
    EXPECT_EQ(linesOf(out).size(), 1u) << out;
    EXPECT_NE(out.find("holds a \"" + std::string(c) + "\""), std::string::npos) << out;
    EXPECT_NE(out.find("nothing is done"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_empty(home_)) << "nothing made in the home directory\n" << out;
  }
}

// The listener the launch starts never registers (a stand-in of its name that ends at
// once): the wait for the registration runs out, cut to a few seconds by a `timeout` ahead
// of the system's on the path, and its message says where to look; nothing is sent to
// CATIA.
TEST_F(ByHand, ARegistrationWaitThatRunsOutSaysWhereToLook) {
  const std::string real = onPath("timeout");
  ASSERT_FALSE(real.empty()) << "no timeout on the path";
  plttest::spit(dir_ + "/short/timeout",
                "#!/bin/sh\ns=$1\nshift\n[ \"$s\" -eq 60 ] && s=3\nexec " + real + " \"$s\" \"$@\"\n",
                fs::perms(0755));
  plttest::spit(dir_ + "/mute/vydlstnr", "#!/bin/sh\nexit 0\n", fs::perms(0755));
  const Played run = play("unregistered", "export PATH=" + dir_ + "/short:" + dir_ + "/mute:$PATH\n. ./byhand.sh\n");
  const std::string& out = run.out;
  EXPECT_TRUE(run.ok) << out;
  EXPECT_NE(slurp(home_ + "/vydhome/plt.cfg").find("VYD_LISTENER_DIR=" + dir_ + "/mute\n"), std::string::npos)
      << "the stand-in is not the listener the launch starts";
  EXPECT_NE(out.find("the listener did not register: see ~/vydhome/listener.rec and plt ui me\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("this run's listener did not register, so nothing was sent to CATIA"), std::string::npos) << out;
  EXPECT_EQ(out.find("every send was answered"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(home_ + "/vydhome/listener.rec")) << out;
}

// A home the server refuses (one that other users can write): the server the lines start
// ends at once. The lines say so with the server's reason and send nothing: nothing is
// stored, no workbench launched.
TEST_F(ByHand, WhenTheServerTheyStartEndsAtOnceTheLinesSayItAndSendNothing) {
  const Played run = play("refused", "plt init ~/vydhome localhost >/dev/null && chmod g+w ~/vydhome\n. ./byhand.sh\n");
  const std::string& out = run.out;
  EXPECT_TRUE(run.ok) << out;
  EXPECT_NE(out.find("has ended, so nothing is sent"), std::string::npos) << out;
  // The first wait ends with the server: it does not run out waiting for a server that has gone.
  EXPECT_EQ(out.find("did not start"), std::string::npos) << out;
  EXPECT_NE(out.find("can be written by other users"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(home_ + "/cat/parts.ids")) << out;
  EXPECT_FALSE(fs::exists(home_ + "/vydhome/listener.rec")) << out;
  EXPECT_EQ(slurp(home_ + "/vydhome/server.log").find(": serving "), std::string::npos);
}

// A data set that plt load refuses (the vault path of a home directory whose name holds a
// '"' ends the quoted word early) stores nothing: the lines say so and send nothing more,
// and the server they started is stopped.
TEST_F(ByHand, WhenPltLoadStoresNothingTheLinesSayItAndSendNothing) {
  home_ = dir_ + "/a \"user";
  fs::create_directory(home_);
  const Played run = play("unloaded", ". ./byhand.sh\nwait \"$server\"\n");
  const std::string& out = run.out;
  EXPECT_TRUE(run.ok) << out;
  EXPECT_NE(out.find("nothing loaded"), std::string::npos) << "plt load's reason\n" << out;
  EXPECT_NE(out.find("plt load stored nothing (its reason is above), so nothing is sent"), std::string::npos) << out;
  for (const char* sent : {"has ended", "did not register", "every send was answered", "status "})
    EXPECT_EQ(out.find(sent), std::string::npos) << sent << "\n" << out;
  EXPECT_FALSE(fs::exists(home_ + "/vydhome/listener.rec")) << out;
  const std::string log = slurp(home_ + "/vydhome/server.log"), stopped = "\nvydsvr: stopped\n";
  EXPECT_TRUE(log.size() > stopped.size() && log.compare(log.size() - stopped.size(), stopped.size(), stopped) == 0)
      << "the server runs on\n" << log;
}

}  // namespace
