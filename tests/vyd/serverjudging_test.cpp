// A server that is not root acts for an account under its own user's identity: the system
// lets it reach, read and change whatever its own user may, and the platform's judging of
// the one walk of a call is all that keeps the account from the server's user's files.
// Each test runs the server as a user of its own in a child, acting for "nobody", and
// changes what stands on the way between the walk and the act as another process of the
// server's user may: the call acts on what its walk judged, judged on what the walk holds.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/src/seams.h"
#include "plt/ft.h"
#include "plt/fttemp.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "plt/plt.h"
#include "plt/set.h"
#include "support/fewfds.h"
#include "support/listing.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7TempFile.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

constexpr uid_t kServer = 4243;  // the server's own user: neither root nor "nobody"
constexpr uid_t kThird = 4242;   // neither the server's user nor "nobody"
constexpr uid_t kNobody = 65534;
constexpr int kNotAtSeam = 97;   // a child's answer: the seam never changed the way
constexpr int kOtherBytes = 98;  // a child's answer: the call handed over what it must not

// Runs `body` as a server that is not root: a child that took the server's user's identity
// for good. The child's answer; 90 when it could not take it.
template <class Body>
int asServersUser(Body body) {
  return plttest::inChild([&] {
    if (setgroups(0, nullptr) != 0 || setgid(kServer) != 0 || setuid(kServer) != 0) return 90;
    return body();
  });
}

uid_t ownerOf(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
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

// The lines of the host file `path` read for nobody: its ftstat, or kOtherBytes for a read
// that handed over other lines than `expected`.
int readFor(const std::string& path, const std::string& expected) {
  SetOfStrings lines = nullptr;
  ftStatus_t ft = -1;
  ftReadStringSet("s", "nobody", path.c_str(), &lines, &ft);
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
    if (geteuid() != 0) GTEST_SKIP() << "the server's user and the accounts' entries are taken and given by root";
    root_ = dir_ + "/hosts/s";
    fs::create_directories(root_);
    spit(root_ + "/src/m.CATPart", "new model");
    chmod((root_ + "/src").c_str(), 0755);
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
  // The host directory `path`, made afresh and empty, of `owner` with `mode`.
  void makeDir(const std::string& path, uid_t owner, mode_t mode) {
    fs::remove_all(root_ + path);
    fs::create_directories(root_ + path);
    ASSERT_EQ(chown((root_ + path).c_str(), owner, owner), 0);
    chmod((root_ + path).c_str(), mode);
  }
  void makeFile(const std::string& path, const std::string& content, uid_t owner, mode_t mode) {
    spit(root_ + path, content);
    ASSERT_EQ(chown((root_ + path).c_str(), owner, owner), 0);
    chmod((root_ + path).c_str(), mode);
  }
  void makeLink(const std::string& target, const std::string& path, uid_t owner) {
    fs::remove(root_ + path);
    fs::create_symlink(target, root_ + path);
    ASSERT_EQ(lchown((root_ + path).c_str(), owner, owner), 0);
  }
  std::string root_;
};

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

// What a read or a listing handed over for nobody: nobody's entry's bytes or names, nothing,
// or something else.
enum class Handed { kNobodys, kNothing, kOther };

struct Reading {
  const char* name;
  const char* asked;  // nobody's entry, as the account names it
  const char* own;    // the server's user's own, swapped in under that name
  std::function<Handed(const std::string& root)> read;
};

const Reading kReadings[] = {
    {"ftReadStringSet", "/d/asked.txt", "/d/own.txt",
     [](const std::string&) {
       const int answer = readFor("/d/asked.txt", "nobody's line");
       return answer == 0 ? Handed::kNobodys : answer == kOtherBytes ? Handed::kOther : Handed::kNothing;
     }},
    {"ftTransferAsBinary, the source", "/d/asked.txt", "/d/own.txt",
     [](const std::string& root) {
       const std::string copy = root + "/out/copy.txt";
       ftStatus_t ft = -1;
       ftTransferAsBinary("s", "nobody", "/d/asked.txt", "s", "nobody", "/out/copy.txt", &ft);
       const bool made = fs::exists(fs::symlink_status(copy));
       const std::string bytes = slurp(copy);
       fs::remove(copy);
       if (ft == 0) return bytes == "nobody's line\n" ? Handed::kNobodys : Handed::kOther;
       return made ? Handed::kOther : Handed::kNothing;
     }},
    {"osGetDirContents", "/d/list", "/d/ownlist",
     [](const std::string&) {
       SetOfStrings entries = nullptr;
       const PLTstatus s = osGetDirContents("s", "nobody", "/d/list", &entries);
       const bool theNames = holdsOnly(entries, "/d/list/nobodys");
       const bool any = entries != nullptr;
       low_set_destroy(&entries);
       if (s == 0) return theNames ? Handed::kNobodys : Handed::kOther;
       return any ? Handed::kOther : Handed::kNothing;
     }},
};

// "/d", the server's user's, holds nobody's file "asked.txt" and directory "list" that
// everyone may read, and the server's user's own "own.txt" and "ownlist" that only it may.
// At the walk seam the server's own is exchanged with nobody's under the name asked for:
// the system would let the server open it, but it is not what the walk judged.
TEST_F(ServerJudging, AReadOrAListingOpensOnlyWhatTheWalkJudged) {
  Exchange swap;
  plt::setWalkHook(exchangeAtWalk, &swap);
  for (const Reading& r : kReadings) {
    makeDir("/d", kServer, 0755);
    makeDir("/out", kNobody, 0777);
    makeFile("/d/asked.txt", "nobody's line\n", kNobody, 0644);
    makeFile("/d/own.txt", "the server's line\n", kServer, 0600);
    makeDir("/d/list", kNobody, 0755);
    makeFile("/d/list/nobodys", "", kNobody, 0644);
    makeDir("/d/ownlist", kServer, 0700);
    makeFile("/d/ownlist/servers", "", kServer, 0600);
    swap = {root_ + r.asked, root_ + r.asked, root_ + r.own};
    const int answer = asServersUser([&] {
      if (r.read(root_) != Handed::kNobodys) return 1;  // as it stands, nobody's entry is handed over
      swap.armed = true;
      const Handed handed = r.read(root_);
      return swap.armed ? kNotAtSeam : handed == Handed::kNothing ? 0 : handed == Handed::kOther ? 2 : 3;
    });
    EXPECT_EQ(answer, 0) << r.name << ": 1 nobody's entry not handed over with nothing swapped; 2 the server's own "
                                      "handed over; 3 nobody's handed over, though swapped away";
    EXPECT_EQ(ownerOf(root_ + r.asked), kServer) << r.name << ": the server's own stands under the name asked for";
  }
}

// One call for nobody on an entry below the host directory `dir`, as one number: the os
// calls' status or code, the ft calls' *ftstat (kOtherBytes for a read or listing that
// handed over another file's lines or another directory's names than nobody's).
struct Call {
  const char* name;
  std::function<int(const std::string& dir)> run;
};

const Call kCheckCreate = {"osCheckCreate", [](const std::string& d) {
                             integer code = -1;
                             osCheckCreate("s", "nobody", (d + "/n.CATPart").c_str(), &code);
                             return static_cast<int>(code);
                           }};
const Call kCheckRemove = {"osCheckRemove", [](const std::string& d) {
                             integer result = -1;
                             osCheckRemove("s", "nobody", (d + "/t.CATPart").c_str(), &result);
                             return static_cast<int>(result);
                           }};
const Call kCreateFile = {"osCreateFile", [](const std::string& d) {
                            return static_cast<int>(osCreateFile("s", "nobody", (d + "/n.CATPart").c_str(), 0644));
                          }};
const Call kWriteNew = {"ftWriteStringSet, a new file", [](const std::string& d) {
                          SetOfStrings lines = oneLine("line");
                          ftStatus_t ft = -1;
                          ftWriteStringSet("s", "nobody", (d + "/n.CATPart").c_str(), lines, &ft);
                          low_set_destroy(&lines);
                          return static_cast<int>(ft);
                        }};
const Call kWriteOver = {"ftWriteStringSet over a file", [](const std::string& d) {
                           SetOfStrings lines = oneLine("line");
                           ftStatus_t ft = -1;
                           ftWriteStringSet("s", "nobody", (d + "/t.CATPart").c_str(), lines, &ft);
                           low_set_destroy(&lines);
                           return static_cast<int>(ft);
                         }};
const Call kRead = {"ftReadStringSet",
                    [](const std::string& d) { return readFor(d + "/t.CATPart", "nobody's model"); }};

// "/a/mid" is the server's user's own, which only it may search: the account may reach
// nothing below it, though "/a/mid/c" and its file are nobody's and everyone's to write.
// The system lets the server pass; the walk's judging of every directory it passed must not.
TEST_F(ServerJudging, ADirectoryPassedThatTheAccountMayNotSearchRefusesTheCall) {
  const struct {
    Call call;
    int refused;  // its answer
  } calls[] = {{kRead, 13},        {kWriteOver, 13},   {kWriteNew, 13},
               {kCheckCreate, 13}, {kCheckRemove, 13}, {kCreateFile, PLT_ERR_IO}};
  for (const auto& [call, refused] : calls) {
    makeDir("/a", kServer, 0755);
    makeDir("/a/mid", kServer, 0700);
    makeDir("/a/mid/c", kNobody, 0777);
    makeFile("/a/mid/c/t.CATPart", "nobody's model\n", kNobody, 0666);
    const Listing c = listingOf(root_ + "/a/mid/c");
    const int answer = asServersUser([&] {
      // The system lets the server's user pass "mid": only nobody's judging refuses.
      if (slurp(root_ + "/a/mid/c/t.CATPart") != "nobody's model\n") return 1;
      return call.run("/a/mid/c") == refused ? 0 : 2;
    });
    EXPECT_EQ(answer, 0) << call.name << ": 1 the server's user could not read below /a/mid; 2 not refused";
    EXPECT_EQ(listingOf(root_ + "/a/mid/c"), c) << call.name << ": " << shown(listingOf(root_ + "/a/mid/c"));
  }
}

// "/sticky" is a sticky directory of the server's user's, that everyone may write; "link",
// a link of a third user's, leads to nobody's own file beside it. Whose the entry is, is
// asked of the link itself: the third user's, which the account may not remove, rename or
// replace there (the system would let the server, the directory's owner).
TEST_F(ServerJudging, TheStickyRuleJudgesALinkAsTheLinkNotWhereItLeads) {
  const struct {
    const char* name;
    std::function<bool()> refused;
  } calls[] = {
      {"osRemove", [] { return osRemove("s", "nobody", "/sticky/link") != 0; }},
      {"osCheckRemove",
       [] {
         integer result = -1;
         return osCheckRemove("s", "nobody", "/sticky/link", &result) == 0 && result == 13;
       }},
      {"osRename of it", [] { return osRename("s", "nobody", "/sticky/link", "moved") != 0; }},
      {"osRename over it", [] { return osRename("s", "nobody", "/sticky/mine.CATPart", "link") != 0; }},
      {"ftTempCreate replacing it",
       [] {
         x7::TempFile made;
         ftStatus_t ft = -1;
         return ftTempCreate("s", "nobody", "/sticky/link", 1, made.out(), &ft) == 0 && ft == 13 && !made.get();
       }},
      {"x7CopyWorklocDir onto it",
       [] {
         integer mfail = 0;
         return x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", "/sticky/link", nullptr, 0,
                                 &mfail) == 0 &&
                mfail != 0;
       }},
      {"x7CopyWorklocDir onto it, kept under a backup name",
       [] {
         integer mfail = 0;
         return x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", "/sticky/link", "link.bak", 0,
                                 &mfail) == 0 &&
                mfail != 0;
       }},
  };
  chmod((root_ + "/src/m.CATPart").c_str(), 0644);
  for (const auto& c : calls) {
    makeDir("/sticky", kServer, 01777);
    makeFile("/sticky/mine.CATPart", "nobody's model", kNobody, 0666);
    makeLink("mine.CATPart", "/sticky/link", kThird);
    const Listing sticky = listingOf(root_ + "/sticky");
    const int answer = asServersUser([&] { return c.refused() ? 0 : 1; });
    EXPECT_EQ(answer, 0) << c.name << ": not refused";
    EXPECT_EQ(listingOf(root_ + "/sticky"), sticky) << c.name << ": " << shown(listingOf(root_ + "/sticky"));
    EXPECT_EQ(ownerOf(root_ + "/sticky/link"), kThird) << c.name << ": the third user's link stays";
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

// A call of the reach table: its answer where the walk reached nobody's directory and what
// that directory holds after it, and its answer where the walk reached the server's.
struct Reached {
  Call call;
  int doneAtNobodys;
  Listing nobodysThen;
  int refusedAtServers;
};

const Listing kNobodys = {{"t.CATPart", "file:nobody's model\n"}};

// "/w/sub", a link of the server's user's, leads to nobody's directory "/w/nobodys" that
// everyone may write, or to the server's "/w/servers" that the account may only search; it is
// flipped to the other once the walk has reached the directory, before anything is judged.
// The call acts where the walk reached, and is judged there: a judging that walked the name
// again would judge the other directory.
TEST_F(ServerJudging, ALinkFlippedOnceTheWalkReachedLeavesTheJudgingOnWhatTheWalkHolds) {
  const Reached calls[] = {
      {kCheckCreate, 0, kNobodys, 13},
      {kCreateFile, 0, with(kNobodys, "n.CATPart", "file:"), PLT_ERR_IO},
      {{"osCreateDir",
        [](const std::string& d) { return static_cast<int>(osCreateDir("s", "nobody", (d + "/n").c_str(), 0755)); }},
       0, with(kNobodys, "n", "dir"), PLT_ERR_IO},
      {{"osRemove",
        [](const std::string& d) { return static_cast<int>(osRemove("s", "nobody", (d + "/t.CATPart").c_str())); }},
       0, {}, PLT_ERR_IO},
      {{"osRename",
        [](const std::string& d) {
          return static_cast<int>(osRename("s", "nobody", (d + "/t.CATPart").c_str(), "r.CATPart"));
        }},
       0, {{"r.CATPart", "file:nobody's model\n"}}, PLT_ERR_IO},
      {kWriteNew, 0, with(kNobodys, "n.CATPart", "file:line\n"), 13},
      {kWriteOver, 0, {{"t.CATPart", "file:line\n"}}, 13},
      {kRead, 0, kNobodys, 13},
      {{"osGetDirContents",
        [](const std::string& d) {
          SetOfStrings entries = nullptr;
          const PLTstatus s = osGetDirContents("s", "nobody", d.c_str(), &entries);
          const bool nobodys = holdsOnly(entries, d + "/t.CATPart");
          low_set_destroy(&entries);
          return s != 0 ? static_cast<int>(s) : nobodys ? 0 : kOtherBytes;
        }},
       0, kNobodys, PLT_ERR_IO},
  };
  const struct {
    const char* name;
    const char* atWalk;   // where /w/sub leads as the walk goes
    const char* flipped;  // where it leads once the walk reached
    bool reachedNobodys;
  } ways[] = {
      {"flipped away from nobody's directory", "nobodys", "servers", true},
      {"flipped to nobody's directory", "servers", "nobodys", false},
  };
  Flip flip;
  plt::setReachHook(flipAtReach, &flip);
  for (const auto& way : ways) {
    for (const Reached& r : calls) {
      const std::string what = std::string(r.call.name) + ", " + way.name;
      makeDir("/w", kServer, 0755);
      makeDir("/w/nobodys", kNobody, 0777);
      makeFile("/w/nobodys/t.CATPart", "nobody's model\n", kNobody, 0666);
      makeDir("/w/servers", kServer, 0711);
      makeFile("/w/servers/t.CATPart", "the server's model\n", kServer, 0600);
      makeFile("/w/servers/servers.mark", "", kServer, 0600);
      makeLink(way.atWalk, "/w/sub", kServer);
      const Listing servers = listingOf(root_ + "/w/servers");
      flip = {root_ + "/w/sub", way.flipped};
      const int answer = asServersUser([&] {
        flip.armed = true;
        const int a = r.call.run("/w/sub");
        return flip.armed ? kNotAtSeam : a;
      });
      EXPECT_EQ(answer, way.reachedNobodys ? r.doneAtNobodys : r.refusedAtServers) << what;
      const Listing nobodys = listingOf(root_ + "/w/nobodys");
      EXPECT_EQ(nobodys, way.reachedNobodys ? r.nobodysThen : kNobodys) << what << ": " << shown(nobodys);
      EXPECT_EQ(listingOf(root_ + "/w/servers"), servers) << what << ": " << shown(listingOf(root_ + "/w/servers"));
    }
  }
}

// At the walk seam of the call on `at` (a machine path), once armed: the server's user's
// own file made under that name, holding `bytes`, that everyone may read and only it write.
struct Make {
  std::string at, bytes;
  bool armed = false;
};

void makeAtWalk(const char* local, void* data) {
  auto* m = static_cast<Make*>(data);
  if (!m->armed || m->at != local) return;
  const int fd = open(local, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, m->bytes.data(), m->bytes.size()) == static_cast<ssize_t>(m->bytes.size())) m->armed = false;
  fchmod(fd, 0644);
  close(fd);
}

// "/open" is nobody's, that everyone may write: the walk of a write finds nothing under the
// name, and the server's user makes its own file there before the write opens it. The file
// is judged on its own before anything of it changes, its emptying included: the account
// may not write it.
TEST_F(ServerJudging, AFileMadeUnderTheNameAfterTheWalkIsJudgedBeforeItIsEmptied) {
  const struct {
    const char* name;
    ftStatus_t (*write)();
  } writes[] = {
      {"ftWriteStringSet",
       [] {
         SetOfStrings lines = oneLine("line");
         ftStatus_t ft = -1;
         ftWriteStringSet("s", "nobody", "/open/n.CATPart", lines, &ft);
         low_set_destroy(&lines);
         return ft;
       }},
      {"ftWriteDataAsBinary",
       [] {
         ftStatus_t ft = -1;
         ftWriteDataAsBinary("s", "nobody", "/open/n.CATPart", 5, "bytes", &ft);
         return ft;
       }},
      {"ftTransferAsBinary",
       [] {
         ftStatus_t ft = -1;
         ftTransferAsBinary("s", "nobody", "/src/m.CATPart", "s", "nobody", "/open/n.CATPart", &ft);
         return ft;
       }},
  };
  chmod((root_ + "/src/m.CATPart").c_str(), 0644);
  Make make;
  plt::setWalkHook(makeAtWalk, &make);
  const std::string made = root_ + "/open/n.CATPart";
  for (const auto& w : writes) {
    makeDir("/open", kNobody, 0777);
    make = {made, "the server's bytes"};
    const int answer = asServersUser([&] {
      make.armed = true;
      const ftStatus_t ft = w.write();
      return make.armed ? kNotAtSeam : ft != 0 ? 0 : 1;
    });
    EXPECT_EQ(answer, 0) << w.name << ": 1 not refused";
    EXPECT_EQ(slurp(made), "the server's bytes") << w.name << ": the server's file keeps its bytes";
    EXPECT_EQ(ownerOf(made), kServer) << w.name;
  }
}

}  // namespace
