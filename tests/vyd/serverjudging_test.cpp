// A server running as root acting for its own account (not named, or named "root") is let
// through everything by the system: the platform's judging of the one walk of a call, by
// the owner, group and mode bits of what that walk holds, is all that keeps the account
// from another user's entries. Each test changes what stands on the way between the walk
// and the act, as another process may (the platform's seams): the call acts on what its
// walk judged, judged on what the walk holds. A server that is not root acts for no other
// account: the same calls for "nobody", made by such a server (the test process where it is
// not root, a user of its own in a child under root), are refused before they walk, and every
// entry stands as it stood.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/src/seams.h"
#include "plt/ft.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "plt/plt.h"
#include "plt/set.h"
#include "support/asuser.h"
#include "support/listing.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

constexpr uid_t kThird = 4242;   // neither root nor "nobody": whose entries' mode bits close them to root's account
constexpr uid_t kNobody = 65534;
constexpr int kAtSeam = 96;      // a call refused for the account walked as far as a seam
constexpr int kNotAtSeam = 97;   // the seam never changed the way
constexpr int kOtherBytes = 98;  // the call handed over what it must not

// The names a root server's own account goes by: none, and its user's.
const char* const kRootsOwn[] = {nullptr, "root"};

std::string shownAccount(const char* account) { return account ? std::string("\"") + account + "\"" : "no account"; }

uid_t ownerOf(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// Which entry stands under the name: its inode, 0 for none.
ino_t entryOf(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

using plttest::Listing;
using plttest::listingOf;
using plttest::shown;
using plttest::with;

SetOfStrings oneLine(const char* text) {
  SetOfStrings s = low_set_create_str(1);
  low_set_add_str(s, text);
  return s;
}

// Whether the set holds `text` and nothing else.
bool holdsOnly(SetOfStrings set, const std::string& text) {
  return low_set_size(set) == 1 && low_set_get_str(set, 0) && low_set_get_str(set, 0) == text;
}

// The lines of the host file `path` read for `account`: its ftstat, or kOtherBytes for a
// read that handed over other lines than `expected`.
int readFor(const char* account, const std::string& path, const std::string& expected) {
  SetOfStrings lines = nullptr;
  ftStatus_t ft = -1;
  ftReadStringSet("s", account, path.c_str(), &lines, &ft);
  const bool theLine = holdsOnly(lines, expected);
  const bool any = lines != nullptr;
  low_set_destroy(&lines);
  if (ft == 0) return theLine ? 0 : kOtherBytes;
  return any ? kOtherBytes : static_cast<int>(ft);
}

// Host "s", its root open to every user on the way as a site opens it; the hooks of the
// platform's seams are reset after each test.
class ServerJudging : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = dir_ + "/hosts/s";
    fs::create_directories(root_);
    spit(root_ + "/src/m.CATPart", "new model");
    chmod((root_ + "/src").c_str(), 0755);
    chmod((root_ + "/src/m.CATPart").c_str(), 0644);
    for (const std::string& d : {dir_, dir_ + "/hosts", root_}) chmod(d.c_str(), 0711);
    addConfig("[host s]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "s", "local"), 0);
  }
  void TearDown() override {
    plt::setWalkHook(nullptr, nullptr);
    plt::setReachHook(nullptr, nullptr);
    PltHomeTest::TearDown();
  }
  // The host directory `path`, made afresh and empty, of `owner` with `mode`: every entry is
  // the process's own where it is not root (plttest::giveTo).
  void makeDir(const std::string& path, uid_t owner, mode_t mode) {
    fs::remove_all(root_ + path);
    fs::create_directories(root_ + path);
    ASSERT_TRUE(plttest::giveTo(root_ + path, owner)) << path;
    chmod((root_ + path).c_str(), mode);
  }
  void makeFile(const std::string& path, const std::string& content, uid_t owner, mode_t mode) {
    spit(root_ + path, content);
    ASSERT_TRUE(plttest::giveTo(root_ + path, owner)) << path;
    chmod((root_ + path).c_str(), mode);
  }
  void makeLink(const std::string& target, const std::string& path, uid_t owner) {
    fs::remove(root_ + path);
    fs::create_symlink(target, root_ + path);
    ASSERT_TRUE(plttest::giveTo(root_ + path, owner)) << path;
  }
  std::string root_;
};

// One call for an account on an entry below the host directory `dir`, as one number: the os
// calls' status or code, the ft calls' *ftstat (kOtherBytes for a read or listing that
// handed over other lines or names than the ones asked for); and its answer to a refusal,
// whether the account may not act there or the server not for the account.
struct Call {
  const char* name;
  std::function<int(const char* account, const std::string& dir)> run;
  int refused;
};

const Call kCheckCreate = {"osCheckCreate",
                           [](const char* account, const std::string& d) {
                             integer code = -1;
                             osCheckCreate("s", account, (d + "/n.CATPart").c_str(), &code);
                             return static_cast<int>(code);
                           },
                           13};
const Call kCheckRemove = {"osCheckRemove",
                           [](const char* account, const std::string& d) {
                             integer result = -1;
                             osCheckRemove("s", account, (d + "/t.CATPart").c_str(), &result);
                             return static_cast<int>(result);
                           },
                           13};
const Call kCreateFile = {"osCreateFile",
                          [](const char* account, const std::string& d) {
                            return static_cast<int>(osCreateFile("s", account, (d + "/n.CATPart").c_str(), 0644));
                          },
                          PLT_ERR_IO};
// The ftstat of a line written to the host file `path` for `account`.
int writeFor(const char* account, const std::string& path) {
  SetOfStrings lines = oneLine("line");
  ftStatus_t ft = -1;
  ftWriteStringSet("s", account, path.c_str(), lines, &ft);
  low_set_destroy(&lines);
  return static_cast<int>(ft);
}
const Call kWriteNew = {"ftWriteStringSet, a new file",
                        [](const char* account, const std::string& d) { return writeFor(account, d + "/n.CATPart"); },
                        13};
const Call kWriteOver = {"ftWriteStringSet over a file",
                         [](const char* account, const std::string& d) { return writeFor(account, d + "/t.CATPart"); },
                         13};
const Call kRead = {"ftReadStringSet",
                    [](const char* account, const std::string& d) {
                      return readFor(account, d + "/t.CATPart", "nobody's model");
                    },
                    13};

// At the walk seam of the call on `at` (a machine path), once armed: the entries `a` and
// `b` exchanged in one step.
struct Exchange {
  std::string at, a, b;
  bool armed = false;
};

void exchangeAtWalk(const char* local, void* data) {
  auto* x = static_cast<Exchange*>(data);
  if (!x->armed || x->at != local) return;
  if (renameat2(AT_FDCWD, x->a.c_str(), AT_FDCWD, x->b.c_str(), RENAME_EXCHANGE) == 0) x->armed = false;
}

// A read or a listing of the entry `asked`, which everyone may read (its run given the host
// root as this machine names it), and the entry `closed` that the seam swaps in under its name.
struct Reading {
  Call call;
  const char* asked;
  const char* closed;
};

const Reading kReadings[] = {
    {{"ftReadStringSet",
      [](const char* account, const std::string&) { return readFor(account, "/d/asked.txt", "the asked line"); }, 13},
     "/d/asked.txt", "/d/closed.txt"},
    {{"ftTransferAsBinary, the source",
      [](const char* account, const std::string& root) {
        const std::string copy = root + "/out/copy.txt";
        ftStatus_t ft = -1;
        ftTransferAsBinary("s", account, "/d/asked.txt", "s", account, "/out/copy.txt", &ft);
        const bool made = fs::exists(fs::symlink_status(copy));
        const std::string bytes = slurp(copy);
        fs::remove(copy);
        if (ft == 0) return bytes == "the asked line\n" ? 0 : kOtherBytes;
        return made ? kOtherBytes : static_cast<int>(ft);
      },
      13},
     "/d/asked.txt", "/d/closed.txt"},
    {{"osGetDirContents",
      [](const char* account, const std::string&) {
        SetOfStrings entries = nullptr;
        const PLTstatus s = osGetDirContents("s", account, "/d/list", &entries);
        const bool theNames = holdsOnly(entries, "/d/list/asked");
        const bool any = entries != nullptr;
        low_set_destroy(&entries);
        if (s == 0) return theNames ? 0 : kOtherBytes;
        return any ? kOtherBytes : static_cast<int>(s);
      },
      PLT_ERR_IO},
     "/d/list", "/d/closedlist"},
};

// "/d", of `closer`, holds nobody's file "asked.txt" and directory "list" that everyone may
// read, and `closer`'s own "closed.txt" and "closedlist" that only it may.
class ServerJudgingReads : public ServerJudging {
 protected:
  void makeReadings(uid_t closer) {
    makeDir("/d", closer, 0755);
    makeDir("/out", kNobody, 0777);
    makeFile("/d/asked.txt", "the asked line\n", kNobody, 0644);
    makeFile("/d/closed.txt", "the closed line\n", closer, 0600);
    makeDir("/d/list", kNobody, 0755);
    makeFile("/d/list/asked", "", kNobody, 0644);
    makeDir("/d/closedlist", closer, 0700);
    makeFile("/d/closedlist/closed", "", closer, 0600);
  }
};

// The closed entries are a third user's: the system would let root open them, and only the
// judging of what the call opens keeps them from root's own account. At the walk seam the
// closed entry is exchanged with the asked one: a call that opened the name without asking
// whether it holds what the walk judged would hand it over.
TEST_F(ServerJudgingReads, AReadOrAListingForRootsOwnAccountOpensOnlyWhatTheWalkJudged) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "root's own account is judged, and a third user's entries given, by root";
  Exchange swap;
  plt::setWalkHook(exchangeAtWalk, &swap);
  for (const char* account : kRootsOwn) {
    for (const Reading& r : kReadings) {
      const std::string what = std::string(r.call.name) + " for " + shownAccount(account);
      makeReadings(kThird);
      ASSERT_EQ(r.call.run(account, root_), 0) << what << ": with nothing swapped, the asked entry is handed over";
      swap = {root_ + r.asked, root_ + r.asked, root_ + r.closed, true};
      const int answer = r.call.run(account, root_);
      EXPECT_FALSE(swap.armed) << what << ": the seam never changed the way";
      // Refused as a failed open (the walk granted what it judged), whatever its number.
      EXPECT_NE(answer, 0) << what << ": the asked entry handed over, though swapped away";
      EXPECT_NE(answer, kOtherBytes) << what << ": the closed entry handed over";
      EXPECT_EQ(ownerOf(root_ + r.asked), kThird) << what << ": the closed entry stands under the asked name";
    }
  }
}

// The closed entries are the server's user's own, which the system would let the server
// open. A call for "nobody" is refused before it walks: the seam is never reached, so the
// entries stand where they stood, and nothing is handed over.
TEST_F(ServerJudgingReads, AReadOrAListingForAnotherAccountByAServerThatIsNotRootIsRefused) {
  Exchange swap;
  plt::setWalkHook(exchangeAtWalk, &swap);
  for (const Reading& r : kReadings) {
    makeReadings(plttest::serverUid());
    const Listing d = listingOf(root_ + "/d");
    const ino_t asked = entryOf(root_ + r.asked);
    swap = {root_ + r.asked, root_ + r.asked, root_ + r.closed, true};
    const int answer = plttest::asServerThatIsNotRoot([&] {
      const int a = r.call.run(plttest::anotherAccount(), root_);
      return swap.armed ? a : kAtSeam;
    });
    EXPECT_EQ(answer, r.call.refused) << r.call.name << ": " << kAtSeam << " the call walked to the seam; "
                                      << kOtherBytes << " something handed over";
    EXPECT_EQ(listingOf(root_ + "/d"), d) << r.call.name << ": " << shown(listingOf(root_ + "/d"));
    EXPECT_EQ(entryOf(root_ + r.asked), asked) << r.call.name << ": nobody's entry stands under its name";
    EXPECT_TRUE(fs::is_empty(root_ + "/out")) << r.call.name << ": nothing copied";
  }
}

// The calls on an entry below "/a/mid".
const Call kBelowMid[] = {kRead, kWriteOver, kWriteNew, kCheckCreate, kCheckRemove, kCreateFile};

// "/a/mid" is `closer`'s own, with `mid` its mode (0700 by default: only `closer` may search
// it, and the account may reach nothing below it), though "/a/mid/c" and its file are
// nobody's and everyone's to write.
class ServerJudgingPassed : public ServerJudging {
 protected:
  void makeWay(uid_t closer, mode_t mid = 0700) {
    makeDir("/a", closer, 0755);
    makeDir("/a/mid", closer, mid);
    makeDir("/a/mid/c", kNobody, 0777);
    makeFile("/a/mid/c/t.CATPart", "nobody's model\n", kNobody, 0666);
  }
};

// "/a/mid" is a third user's: root is neither its owner nor in its group, and its other bits
// grant no search. The system lets root pass; the walk's judging of every directory it
// passed must not: without it each call would act below "mid".
TEST_F(ServerJudgingPassed, ADirectoryPassedThatClosesTheSearchToRootsOwnAccountRefusesTheCall) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "root's own account is judged, and a third user's entries given, by root";
  for (const char* account : kRootsOwn) {
    for (const Call& call : kBelowMid) {
      const std::string what = std::string(call.name) + " for " + shownAccount(account);
      makeWay(kThird);
      ASSERT_EQ(slurp(root_ + "/a/mid/c/t.CATPart"), "nobody's model\n") << "the system lets root pass \"mid\"";
      const Listing c = listingOf(root_ + "/a/mid/c");
      EXPECT_EQ(call.run(account, "/a/mid/c"), call.refused) << what;
      EXPECT_EQ(listingOf(root_ + "/a/mid/c"), c) << what << ": " << shown(listingOf(root_ + "/a/mid/c"));
    }
  }
}

// "/a/mid" is the server's user's own, which the system lets it pass; open to every user's
// search (0755), the platform's judging would let "nobody" pass it too. The call for
// "nobody" is refused all the same, before any walk, and nothing below it changes.
TEST_F(ServerJudgingPassed, ACallForAnotherAccountByAServerThatIsNotRootIsRefusedWhereItsUserMayPass) {
  for (const mode_t mid : {0700, 0755}) {
    for (const Call& call : kBelowMid) {
      const std::string what = std::string(call.name) + ", \"mid\" " + (mid == 0700 ? "closed" : "open");
      makeWay(plttest::serverUid(), mid);
      const Listing c = listingOf(root_ + "/a/mid/c");
      const int answer = plttest::asServerThatIsNotRoot([&] {
        if (slurp(root_ + "/a/mid/c/t.CATPart") != "nobody's model\n") return 1;
        return call.run(plttest::anotherAccount(), "/a/mid/c") == call.refused ? 0 : 2;
      });
      EXPECT_EQ(answer, 0) << what << ": 1 the server's user could not read below /a/mid; 2 not refused";
      EXPECT_EQ(listingOf(root_ + "/a/mid/c"), c) << what << ": " << shown(listingOf(root_ + "/a/mid/c"));
    }
  }
}

// At the reach seam, once armed: the link `sub` (a machine path) put to lead to `to` in one
// rename, for the first walk of the link or of an entry below it.
struct Flip {
  std::string sub, to;
  bool armed = false;
};

void flipAtReach(const char* local, void* data) {
  auto* f = static_cast<Flip*>(data);
  const std::string l = local;
  if (!f->armed || (l != f->sub && l.compare(0, f->sub.size() + 1, f->sub + "/") != 0)) return;
  const std::string fresh = f->sub + ".flip";
  unlink(fresh.c_str());
  if (symlink(f->to.c_str(), fresh.c_str()) == 0 && rename(fresh.c_str(), f->sub.c_str()) == 0) f->armed = false;
}

// A call of the reach table: its answer where the walk reached the open directory and what
// that directory holds after it; where the walk reached the closed one, it is refused.
struct Reached {
  Call call;
  int doneInOpen;
  Listing openThen;
};

const Listing kOpen = {{"t.CATPart", "file:nobody's model\n"}};

const Reached kReachedCalls[] = {
    {kCheckCreate, 0, kOpen},
    {kCreateFile, 0, with(kOpen, "n.CATPart", "file:")},
    {{"osCreateDir",
      [](const char* account, const std::string& d) {
        return static_cast<int>(osCreateDir("s", account, (d + "/n").c_str(), 0755));
      },
      PLT_ERR_IO},
     0, with(kOpen, "n", "dir")},
    {{"osRemove",
      [](const char* account, const std::string& d) {
        return static_cast<int>(osRemove("s", account, (d + "/t.CATPart").c_str()));
      },
      PLT_ERR_IO},
     0, {}},
    {{"osRename",
      [](const char* account, const std::string& d) {
        return static_cast<int>(osRename("s", account, (d + "/t.CATPart").c_str(), "r.CATPart"));
      },
      PLT_ERR_IO},
     0, {{"r.CATPart", "file:nobody's model\n"}}},
    {kWriteNew, 0, with(kOpen, "n.CATPart", "file:line\n")},
    {kWriteOver, 0, {{"t.CATPart", "file:line\n"}}},
    {kRead, 0, kOpen},
    {{"osGetDirContents",
      [](const char* account, const std::string& d) {
        SetOfStrings entries = nullptr;
        const PLTstatus s = osGetDirContents("s", account, d.c_str(), &entries);
        const bool open = holdsOnly(entries, d + "/t.CATPart");
        low_set_destroy(&entries);
        return s != 0 ? static_cast<int>(s) : open ? 0 : kOtherBytes;
      },
      PLT_ERR_IO},
     0, kOpen},
};

// Where "/w/sub" leads as the walk goes, and where it leads once the walk reached.
struct Way {
  const char* name;
  const char* atWalk;
  const char* flipped;
  bool reachedOpen;
};

const Way kWays[] = {
    {"flipped away from the open directory", "open", "closed", true},
    {"flipped to the open directory", "closed", "open", false},
};

// "/w/sub", a link of `closer`'s, leads to nobody's directory "/w/open" that everyone may
// write, or to `closer`'s "/w/closed" that the account may only search; it is flipped to
// the other once the walk has reached the directory, before anything is judged.
class ServerJudgingFlips : public ServerJudging {
 protected:
  void makeWay(uid_t closer, const Way& way) {
    makeDir("/w", closer, 0755);
    makeDir("/w/open", kNobody, 0777);
    makeFile("/w/open/t.CATPart", "nobody's model\n", kNobody, 0666);
    makeDir("/w/closed", closer, 0711);
    makeFile("/w/closed/t.CATPart", "the closed model\n", closer, 0600);
    makeFile("/w/closed/closed.mark", "", closer, 0600);
    makeLink(way.atWalk, "/w/sub", closer);
  }
};

// "/w/closed" is a third user's, which the system lets root change. The call acts where the
// walk reached, and is judged there: a judging that walked the name again would judge the
// other directory (refusing the open one, or letting root's account into the closed one),
// and one skipped would let the system act in the closed one.
TEST_F(ServerJudgingFlips, ALinkFlippedOnceTheWalkReachedLeavesTheJudgingOfRootsOwnAccountOnWhatTheWalkHolds) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "root's own account is judged, and a third user's entries given, by root";
  Flip flip;
  plt::setReachHook(flipAtReach, &flip);
  for (const char* account : kRootsOwn) {
    for (const Way& way : kWays) {
      for (const Reached& r : kReachedCalls) {
        const std::string what = std::string(r.call.name) + " for " + shownAccount(account) + ", " + way.name;
        makeWay(kThird, way);
        const Listing closed = listingOf(root_ + "/w/closed");
        flip = {root_ + "/w/sub", way.flipped, true};
        const int a = r.call.run(account, "/w/sub");
        EXPECT_EQ(flip.armed ? kNotAtSeam : a, way.reachedOpen ? r.doneInOpen : r.call.refused) << what;
        const Listing open = listingOf(root_ + "/w/open");
        EXPECT_EQ(open, way.reachedOpen ? r.openThen : kOpen) << what << ": " << shown(open);
        EXPECT_EQ(listingOf(root_ + "/w/closed"), closed) << what << ": " << shown(listingOf(root_ + "/w/closed"));
      }
    }
  }
}

// "/w/closed" is the server's user's own. A call for "nobody" is refused before it walks,
// whichever way the link leads: the reach seam is never reached, the link leads where it
// led, and neither directory changes.
TEST_F(ServerJudgingFlips, ACallForAnotherAccountByAServerThatIsNotRootIsRefusedWhereverTheLinkLeads) {
  Flip flip;
  plt::setReachHook(flipAtReach, &flip);
  for (const Way& way : kWays) {
    for (const Reached& r : kReachedCalls) {
      const std::string what = std::string(r.call.name) + ", " + way.name;
      makeWay(plttest::serverUid(), way);
      const Listing closed = listingOf(root_ + "/w/closed");
      flip = {root_ + "/w/sub", way.flipped, true};
      const int answer = plttest::asServerThatIsNotRoot([&] {
        const int a = r.call.run(plttest::anotherAccount(), "/w/sub");
        return flip.armed ? a : kAtSeam;
      });
      EXPECT_EQ(answer, r.call.refused) << what << ": " << kAtSeam << " the call walked to the seam";
      EXPECT_EQ(listingOf(root_ + "/w/open"), kOpen) << what << ": " << shown(listingOf(root_ + "/w/open"));
      EXPECT_EQ(listingOf(root_ + "/w/closed"), closed) << what << ": " << shown(listingOf(root_ + "/w/closed"));
      EXPECT_EQ(fs::read_symlink(root_ + "/w/sub"), way.atWalk) << what;
    }
  }
}

// At the walk seam of the call on `at` (a machine path), once armed: a file of `owner`'s and
// `group`'s made under that name, holding `bytes`, that everyone may read and only its owner
// write.
struct Make {
  std::string at, bytes;
  uid_t owner = 0;
  gid_t group = 0;
  bool armed = false;
};

void makeAtWalk(const char* local, void* data) {
  auto* m = static_cast<Make*>(data);
  if (!m->armed || m->at != local) return;
  const int fd = open(local, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, m->bytes.data(), m->bytes.size()) == static_cast<ssize_t>(m->bytes.size()) &&
      fchown(fd, m->owner, m->group) == 0 && fchmod(fd, 0644) == 0)
    m->armed = false;
  close(fd);
}

// The writes of a new file "/open/n.CATPart" (their run's directory unused).
const Call kWrites[] = {
    {"ftWriteStringSet",
     [](const char* account, const std::string&) {
       SetOfStrings lines = oneLine("line");
       ftStatus_t ft = -1;
       ftWriteStringSet("s", account, "/open/n.CATPart", lines, &ft);
       low_set_destroy(&lines);
       return static_cast<int>(ft);
     },
     13},
    {"ftWriteDataAsBinary",
     [](const char* account, const std::string&) {
       ftStatus_t ft = -1;
       ftWriteDataAsBinary("s", account, "/open/n.CATPart", 5, "bytes", &ft);
       return static_cast<int>(ft);
     },
     13},
    {"ftTransferAsBinary",
     [](const char* account, const std::string&) {
       ftStatus_t ft = -1;
       ftTransferAsBinary("s", account, "/src/m.CATPart", "s", account, "/open/n.CATPart", &ft);
       return static_cast<int>(ft);
     },
     13},
};

// "/open" is nobody's, that everyone may write: the walk of a write finds nothing under the
// name, and a third user's file is made there before the write opens it. The system lets
// root write it; the file is judged on its own before anything of it changes, its emptying
// included: root's own account may not write it.
TEST_F(ServerJudging, AFileMadeUnderTheNameAfterTheWalkIsJudgedForRootsOwnAccountBeforeItIsEmptied) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "root's own account is judged, and a third user's entries given, by root";
  Make make;
  plt::setWalkHook(makeAtWalk, &make);
  const std::string made = root_ + "/open/n.CATPart";
  for (const char* account : kRootsOwn) {
    for (const Call& w : kWrites) {
      const std::string what = std::string(w.name) + " for " + shownAccount(account);
      makeDir("/open", kNobody, 0777);
      make = {made, "the third user's bytes", kThird, kThird, true};
      const int answer = w.run(account, "");
      EXPECT_FALSE(make.armed) << what << ": the seam never made the file";
      EXPECT_NE(answer, 0) << what << ": not refused";
      EXPECT_EQ(slurp(made), "the third user's bytes") << what << ": the third user's file keeps its bytes";
      EXPECT_EQ(ownerOf(made), kThird) << what;
    }
  }
}

// A write for "nobody" by a server that is not root is refused before it walks: the walk
// seam that would make the server's user's file under the name is never reached, and
// nothing is made there.
TEST_F(ServerJudging, AWriteForAnotherAccountByAServerThatIsNotRootIsRefusedBeforeItWalks) {
  Make make;
  plt::setWalkHook(makeAtWalk, &make);
  for (const Call& w : kWrites) {
    makeDir("/open", kNobody, 0777);
    make = {root_ + "/open/n.CATPart", "the server's bytes", plttest::serverUid(), plttest::serverGid(), true};
    const int answer = plttest::asServerThatIsNotRoot([&] {
      const int a = w.run(plttest::anotherAccount(), "");
      return make.armed ? a : kAtSeam;
    });
    EXPECT_EQ(answer, w.refused) << w.name << ": " << kAtSeam << " the call walked to the seam";
    EXPECT_TRUE(fs::is_empty(root_ + "/open")) << w.name << ": " << shown(listingOf(root_ + "/open"));
  }
}

}  // namespace
