// A copy onto a target that is there: made whole beside it and exchanged with it in one
// step, the former file then kept under the backup name (replacing what lies there) or
// removed. A copy that fails changes nothing (the target, the user's file under the backup
// name, a link at the target and what it leads to), the target's name holds the former
// file or the whole copy at every step, and a backup name the copy may not take is
// refused before anything moves.
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/src/fttemp_steps.h"
#include "platform/src/seams.h"
#include "plt/plt.h"
#include "support/fewfds.h"
#include "support/ownuser.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

constexpr uid_t kThirdAccount = 4242;  // neither "nobody" nor the server

ino_t inode(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What stands under a name: "missing", "link to X", or the file's bytes.
std::string standing(const std::string& path) {
  const auto st = fs::symlink_status(path);
  if (!fs::exists(st)) return "missing";
  if (fs::is_symlink(st)) return "link to " + fs::read_symlink(path).string();
  if (fs::is_directory(st)) return "directory";
  return slurp(path);
}

// Host "a": the source /src/m.CATPart (4 MiB, more than the size limit lets be written)
// and the work directory /w with the user's former model under /w/m.CATPart and an
// earlier backup under /w/m.bak.
class CopyOver : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    a_ = dir_ + "/hosts/a";
    addConfig("[host a]\nPLT_HOST_ROOT=" + a_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "a", "local"), 0);
    // A unique name taken now, so that a forked child draws on the block the home gave out.
    string unique = nullptr;
    ASSERT_EQ(sysGetTempName("plt", &unique), 0);
    nlsStrFree(unique);
  }
  void TearDown() override {
    plt::setTempHook(nullptr, nullptr);
    plt::setDrawHook(nullptr, nullptr);
    PltHomeTest::TearDown();
  }
  // The work directory afresh; with `link` the target is a link to /w/real.CATPart, which
  // holds the former model.
  void lay(bool link) {
    fs::remove_all(a_);
    spit(a_ + "/src/m.CATPart", source());
    fs::create_directories(a_ + "/src/dir.CATPart");
    fs::create_directories(a_ + "/w");
    if (link) {
      spit(a_ + "/w/real.CATPart", "former model");
      fs::create_symlink("real.CATPart", target());
    } else {
      spit(target(), "former model");
    }
    spit(a_ + "/w/m.bak", "the user's earlier backup");
    before_ = snapshot();
  }
  // The link at the target leads through twelve directories to the former model, more than
  // a walk holds open at once: following it takes more descriptors than the copy itself.
  void linkThroughDeepDirectories() {
    std::string dir = "deep";
    for (int i = 1; i < 12; ++i) dir += "/d";
    fs::create_directories(a_ + "/w/" + dir);
    fs::rename(a_ + "/w/real.CATPart", a_ + "/w/" + dir + "/real.CATPart");
    fs::remove(target());
    fs::create_symlink(dir + "/real.CATPart", target());
    before_ = snapshot();
  }
  // Leaves one descriptor fewer than a look at the target needs to follow its link (the
  // link's directory stays held while the follow walks): false when no count gives a look
  // that follows it, or when that count also starves a look at the file beside the link.
  static bool starveTheLinksFollow() {
    PLTosEntry e{};
    for (int free = 1; free < 64; ++free) {
      if (!plttest::leaveFreeDescriptors(free)) return false;
      if (osGetEntry("a", nullptr, "/w/m.CATPart", PLT_OS_EXISTS, 0, &e) != 0 || e.leadsTo != PLT_ENTRY_FILE) continue;
      return plttest::leaveFreeDescriptors(free - 1) &&
             osGetEntry("a", nullptr, "/w/m.bak", PLT_OS_EXISTS, 0, &e) == 0;
    }
    return false;
  }
  static std::string source() { return std::string(4 << 20, 'n'); }
  std::string target() const { return a_ + "/w/m.CATPart"; }
  static PLTstatus copy(const char* source, const char* backup, integer* mfail, const char* account = nullptr) {
    return x7CopyWorklocDir("a", account, "a", account, source, "/w/m.CATPart", backup, 0, mfail);
  }
  // Every entry of /w with what stands under it and its inode.
  std::vector<std::string> snapshot() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(a_ + "/w")) {
      const std::string p = e.path().string();
      out.push_back(e.path().filename().string() + ": " + standing(p).substr(0, 40) + " #" +
                    std::to_string(inode(p)));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string a_;
  std::vector<std::string> before_;
};

// A copy whose source cannot be read whole, onto a plain file or a link to one, with the
// user's file under the backup name: everything as it was, and the failure the source's.
// A link whose follow ran out of descriptors may lead to the user's file: it is no link
// to nothing, and the copy is the target's refusal.
TEST_F(CopyOver, AFailedCopyChangesNothing) {
  enum Failure { kUnreadable, kMissing, kDirectory, kSizeLimit, kFollowStarved };
  struct Case {
    const char* name;
    Failure failure;
    const char* source;
    integer mfail;
    const char* shown;
  } cases[] = {
      {"the source mode 000", kUnreadable, "/src/m.CATPart", 31101, "99x0WkBnch003"},
      {"the source missing", kMissing, "/src/none.CATPart", 31100, "99x0WkBnch002"},
      {"the source a directory", kDirectory, "/src/dir.CATPart", 31102, "99x0WkBnch001"},
      {"the file size limit", kSizeLimit, "/src/m.CATPart", 31102, "99x0WkBnch001"},
      {"the link's follow out of descriptors", kFollowStarved, "/src/m.CATPart", 1001, "83x0WkBnch001"},
  };
  for (const Case& c : cases) {
    for (const bool link : {false, true}) {
      if (c.failure == kFollowStarved && !link) continue;  // a file has no link to follow
      for (const char* backup : {"m.bak", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(std::string(c.name) + (link ? ", onto a link" : ", onto a file") +
                     (backup ? ", a backup name" : ""));
        lay(link);
        if (c.failure == kUnreadable) chmod((a_ + c.source).c_str(), 0);
        if (c.failure == kFollowStarved) linkThroughDeepDirectories();
        if (c.failure == kSizeLimit || c.failure == kFollowStarved) {
          // In a child, so that the limit holds for nothing else of the test; the home's own
          // files (the text shown is recorded) stay below it.
          const int answer = plttest::inChild([&] {
            if (c.failure == kFollowStarved) {
              if (!starveTheLinksFollow()) return 100;
            } else {
              signal(SIGXFSZ, SIG_IGN);
              const rlimit small{2 << 20, 2 << 20};
              if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 100;
            }
            integer mfail = -1;
            const PLTstatus st = copy(c.source, backup, &mfail);
            if (st != 0) return 101;
            if (mfail != c.mfail) return 102;
            const auto shown = shownTexts();
            return shown.empty() || shown.back().id != c.shown ? 103 : 0;
          });
          EXPECT_EQ(answer, 0) << "100 no limit, 101 a status, 102 another failure, 103 another text shown";
        } else {
          integer mfail = -1;
          EXPECT_EQ(copy(c.source, backup, &mfail), 0);
          EXPECT_EQ(mfail, c.mfail);
          ASSERT_FALSE(shownTexts().empty());
          EXPECT_EQ(shownTexts().back().id, c.shown);
        }
        EXPECT_EQ(snapshot(), before_) << "the target, the backup and the link as they were, no temporary left";
      }
    }
  }
}

// At each step of a copy onto a file or a link, the target's name holds the former entry
// or the whole copy; a link that leads to nothing is replaced and never takes the backup
// name. A file system without the exchange puts the copy into place by renames.
TEST_F(CopyOver, TheTargetsNameHoldsTheFormerFileOrTheWholeCopyAtEachStep) {
  struct Case {
    const char* name;
    const char* layout;  // "file", "link" or "dangling"
    const char* backup;
    bool exchange;
    std::string backupAfter;  // what stands under m.bak afterwards
  } cases[] = {
      {"onto a file, a backup name", "file", "m.bak", true, "former model"},
      {"onto a file, no backup name", "file", nullptr, true, "the user's earlier backup"},
      {"onto a file, an empty backup name", "file", "", true, "the user's earlier backup"},
      {"onto a link to a file, a backup name", "link", "m.bak", true, "link to real.CATPart"},
      {"onto a link to a file, no backup name", "link", nullptr, true, "the user's earlier backup"},
      {"onto a link to nothing, a backup name", "dangling", "m.bak", true, "the user's earlier backup"},
      {"no exchange, a backup name", "file", "m.bak", false, "former model"},
      {"no exchange, no backup name", "file", nullptr, false, "the user's earlier backup"},
      {"no exchange, an empty backup name", "file", "", false, "the user's earlier backup"},
  };
  struct Watch {
    std::string target, former;
    bool exchange;
    std::vector<std::string> steps, seen;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string layout = c.layout;
    lay(layout == "link");
    if (layout == "dangling") {
      fs::remove(target());
      fs::create_symlink("gone.CATPart", target());
    }
    Watch watch{target(), standing(target()), c.exchange, {}, {}};
    plt::setTempHook(
        [](plt::TempStep s, const char*, void* data) {
          auto* w = static_cast<Watch*>(data);
          const char* names[] = {"made", "filled", "exchanging", "exchanged", "set aside", "exchanged back"};
          w->steps.push_back(names[static_cast<int>(s)]);
          const std::string now = standing(w->target);
          if (now != w->former && now != source()) w->seen.push_back(w->steps.back() + ": " + now.substr(0, 40));
          return s == plt::TempStep::kExchanging && !w->exchange ? EINVAL : 0;
        },
        &watch);
    integer mfail = -1;
    EXPECT_EQ(copy("/src/m.CATPart", c.backup, &mfail), 0);
    plt::setTempHook(nullptr, nullptr);
    EXPECT_EQ(mfail, 0);
    EXPECT_TRUE(watch.seen.empty()) << watch.seen.front();
    const std::vector<std::string> all = {"made", "filled", "exchanging", "exchanged", "set aside"};
    EXPECT_EQ(watch.steps, c.exchange ? all : std::vector<std::string>(all.begin(), all.begin() + 3));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target())));
    EXPECT_EQ(slurp(target()), source());
    EXPECT_EQ(standing(a_ + "/w/m.bak"), c.backupAfter);
    if (layout == "link") {
      EXPECT_EQ(slurp(a_ + "/w/real.CATPart"), "former model");
    }
    for (const auto& e : fs::directory_iterator(a_ + "/w"))
      EXPECT_NE(e.path().filename().string().rfind("plt", 0), 0u) << e.path() << " left";
  }
  EXPECT_TRUE(shownTexts().empty());
}

// Under the backup name a directory, or a third account's file in a sticky directory the
// copy's account may not replace: refused before anything moves.
TEST_F(CopyOver, ABackupNameTheCopyMayNotTakeIsRefusedBeforeAnythingMoves) {
  struct Case {
    const char* name;
    bool sticky;
  } cases[] = {{"a directory", false}, {"a third account's file", true}};
  bool leftToRoot = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.sticky && !plttest::runsAsRoot()) {
      leftToRoot = true;
      continue;
    }
    lay(false);
    const char* account = nullptr;
    if (c.sticky) {
      account = "nobody";
      const passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      plttest::openWayFor(dir_, a_ + "/src");  // the account reaches the root, as at a site
      chmod((a_ + "/w").c_str(), 01777);
      ASSERT_EQ(chown(target().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      ASSERT_EQ(chown((a_ + "/w/m.bak").c_str(), kThirdAccount, kThirdAccount), 0);
      chmod((a_ + "/w/m.bak").c_str(), 0666);
    } else {
      fs::remove(a_ + "/w/m.bak");
      fs::create_directory(a_ + "/w/m.bak");
      spit(a_ + "/w/m.bak/kept", "kept");
    }
    before_ = snapshot();
    bool moved = false;
    plt::setTempHook(
        [](plt::TempStep, const char*, void* data) {
          *static_cast<bool*>(data) = true;
          return 0;
        },
        &moved);
    integer mfail = -1;
    EXPECT_EQ(copy("/src/m.CATPart", "m.bak", &mfail, account), 0);
    plt::setTempHook(nullptr, nullptr);
    EXPECT_EQ(mfail, 1001);
    ASSERT_FALSE(shownTexts().empty());
    EXPECT_EQ(shownTexts().back().id, "83x0WkBnch001");
    EXPECT_FALSE(moved) << "nothing made, nothing copied";
    EXPECT_EQ(snapshot(), before_);
    if (!c.sticky) {
      EXPECT_EQ(slurp(a_ + "/w/m.bak/kept"), "kept");
    }
  }
  if (leftToRoot) GTEST_SKIP() << "needs root: the third account's file is made by chown, the copy is nobody's";
}

// After the exchange: the former file cannot take the backup name (a directory put there
// since), or the entry swapped out is not the one looked at (another file renamed over the
// target while the copy was made). The exchange is undone and the copy removed.
TEST_F(CopyOver, AStepAfterTheExchangeThatFailsUndoesIt) {
  struct Case {
    const char* name;
    plt::TempStep at;
  } cases[] = {
      {"a directory under the backup name", plt::TempStep::kExchanged},
      {"another file under the target's name", plt::TempStep::kExchanging},
  };
  struct Change {
    std::string dir;
    plt::TempStep at;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay(false);
    spit(a_ + "/other.CATPart", "another model");
    Change change{a_, c.at};
    plt::setTempHook(
        [](plt::TempStep s, const char*, void* data) {
          const auto* ch = static_cast<Change*>(data);
          if (s != ch->at) return 0;
          if (s == plt::TempStep::kExchanged) {
            fs::remove(ch->dir + "/w/m.bak");
            fs::create_directory(ch->dir + "/w/m.bak");
          } else {
            fs::rename(ch->dir + "/other.CATPart", ch->dir + "/w/m.CATPart");
          }
          return 0;
        },
        &change);
    const std::string formerTarget = standing(target());
    integer mfail = -1;
    EXPECT_EQ(copy("/src/m.CATPart", "m.bak", &mfail), 0);
    plt::setTempHook(nullptr, nullptr);
    EXPECT_EQ(mfail, 1001);
    ASSERT_FALSE(shownTexts().empty());
    EXPECT_EQ(shownTexts().back().id, "83x0WkBnch001");
    if (c.at == plt::TempStep::kExchanged) {
      EXPECT_EQ(standing(target()), formerTarget);
      EXPECT_EQ(before_[0], snapshot()[0]) << "the target's own entry back under its name";
      EXPECT_EQ(standing(a_ + "/w/m.bak"), "directory");
    } else {
      EXPECT_EQ(standing(target()), "another model") << "what was put there stays";
      EXPECT_EQ(standing(a_ + "/w/m.bak"), "the user's earlier backup");
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(a_ + "/w")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m.CATPart", "m.bak"})) << "the copy removed";
  }
}

// The exchange refused for the target (an entry busy, another file system), or a file
// system without the exchange whose renames find a name changed under them: the temporary
// moved away, or another file put under the target's name. The copy is the target's
// refusal, the user's file under the backup name keeps its bytes, and the target's name
// holds what stood there when the copy gave up.
TEST_F(CopyOver, ARefusedExchangeOrRenamesThatFindANameChangedKeepTheTargetAndTheBackup) {
  enum Change { kNone, kTemporaryMoved, kTargetSwapped };
  struct Case {
    const char* name;
    int err;  // answered at the exchange
    Change change;
    const char* target;  // what stands under the target's name afterwards
  } cases[] = {
      {"the exchange refused, an entry busy", EBUSY, kNone, "former model"},
      {"the exchange refused, another file system", EXDEV, kNone, "former model"},
      {"no exchange, the temporary moved away", EINVAL, kTemporaryMoved, "former model"},
      {"no exchange, another file under the target's name", EINVAL, kTargetSwapped, "another model"},
  };
  struct Hook {
    std::string root;
    int err;
    Change change;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay(false);
    spit(a_ + "/other.CATPart", "another model");
    Hook hook{a_, c.err, c.change};
    plt::setTempHook(
        [](plt::TempStep s, const char* path, void* data) {
          const auto* h = static_cast<Hook*>(data);
          if (s != plt::TempStep::kExchanging) return 0;
          if (h->change == kTemporaryMoved) std::rename((h->root + path).c_str(), (h->root + "/moved.tmp").c_str());
          if (h->change == kTargetSwapped)
            std::rename((h->root + "/other.CATPart").c_str(), (h->root + "/w/m.CATPart").c_str());
          return h->err;
        },
        &hook);
    integer mfail = -1;
    EXPECT_EQ(copy("/src/m.CATPart", "m.bak", &mfail), 0);
    plt::setTempHook(nullptr, nullptr);
    EXPECT_EQ(mfail, 1001);
    ASSERT_FALSE(shownTexts().empty());
    EXPECT_EQ(shownTexts().back().id, "83x0WkBnch001");
    EXPECT_EQ(standing(target()), c.target);
    EXPECT_EQ(standing(a_ + "/w/m.bak"), "the user's earlier backup");
    if (c.change != kTargetSwapped) {
      EXPECT_EQ(snapshot(), before_) << "the same entries under their names, no temporary left";
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(a_ + "/w")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m.CATPart", "m.bak"})) << "nothing left aside";
  }
}

// The name the random source gives for a temporary, or for the former file set aside by
// renames, or for a new link, already taken by someone's file "pltA01BC2D3E4F5": another is
// drawn, up to a hundred times. Where the source fails no name is made up: nothing is made
// and nothing left beside.
TEST_F(CopyOver, AFreshNameTakenIsDrawnAgainAndAFailingSourceMakesNothing) {
  enum Call { kCopy, kCopyByRenames, kLink };
  struct Case {
    const char* name;
    Call call;
    int taken;     // draws in a row that give the taken name before a free one (-1: every one)
    int failFrom;  // the draw from which the source fails (0: none)
    bool done;
    int draws;
  } cases[] = {
      {"a copy, its first names taken", kCopy, 3, 0, true, 4},
      {"a copy by renames, the copy's and the former file's first names taken", kCopyByRenames, 3, 0, true, 8},
      {"a link, its first names taken", kLink, 3, 0, true, 4},
      {"a copy, every name taken", kCopy, -1, 0, false, 100},
      {"a link, every name taken", kLink, -1, 0, false, 100},
      {"a copy, the source failing", kCopy, 0, 1, false, 1},
      {"a copy by renames, the source failing for the former file's name", kCopyByRenames, 0, 2, false, 2},
      {"a link, the source failing", kLink, 0, 1, false, 1},
  };
  struct Draws {
    int taken, failFrom, count;
  };
  const std::string takenName = a_ + "/w/pltA01BC2D3E4F5";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay(false);
    spit(takenName, "someone's file");
    before_ = snapshot();
    Draws draws{c.taken, c.failFrom, 0};
    plt::setDrawHook(
        [](unsigned char* bytes, size_t n, void* data) {
          auto* d = static_cast<Draws*>(data);
          ++d->count;
          if (d->failFrom && d->count >= d->failFrom) return false;
          static const unsigned char kTaken[] = {0xA0, 0x1B, 0xC2, 0xD3, 0xE4, 0xF5};
          const bool fresh = d->taken >= 0 && d->count % (d->taken + 1) == 0;
          for (size_t i = 0; i < n; ++i)
            bytes[i] = fresh ? static_cast<unsigned char>(i + 1 == n ? d->count : 0) : kTaken[i % 6];
          return true;
        },
        &draws);
    bool done = false;
    if (c.call == kLink) {
      done = osCreateSymLink("a", nullptr, "/src/m.CATPart", "/w/link") == 0;
    } else {
      if (c.call == kCopyByRenames)  // a file system without the exchange
        plt::setTempHook(
            [](plt::TempStep s, const char*, void*) { return s == plt::TempStep::kExchanging ? EINVAL : 0; },
            nullptr);
      integer mfail = -1;
      EXPECT_EQ(copy("/src/m.CATPart", "m.bak", &mfail), 0);
      plt::setTempHook(nullptr, nullptr);
      done = mfail == 0;
      if (!done) {
        EXPECT_EQ(mfail, 1001);
      }
    }
    plt::setDrawHook(nullptr, nullptr);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(draws.count, c.draws);
    EXPECT_EQ(slurp(takenName), "someone's file");
    if (!c.done) {
      EXPECT_EQ(snapshot(), before_);
    } else if (c.call == kLink) {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(a_ + "/w/link")));
      EXPECT_EQ(slurp(a_ + "/w/link"), source());
    } else {
      EXPECT_EQ(slurp(target()), source());
      EXPECT_EQ(standing(a_ + "/w/m.bak"), "former model");
    }
    for (const auto& e : fs::directory_iterator(a_ + "/w")) {
      if (e.path().string() != takenName) {
        EXPECT_NE(e.path().filename().string().rfind("plt", 0), 0u) << e.path() << " left";
      }
    }
  }
}

}  // namespace
