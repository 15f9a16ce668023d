// A server running as root makes, writes, removes and renames entries for an account only
// where the account itself may: the directory a call acts in is reached by one walk beneath
// the host's root, and the account's rights are judged on the directory that walk holds. A
// link the account owns on the way, flipped between the judging and the acting, or a link
// of the account's that leads to nothing yet, must never let the server act in a directory
// of root's that the account may not write.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>

#include "platform/src/seams.h"
#include "plt/ft.h"
#include "plt/fttemp.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "plt/plt.h"
#include "plt/set.h"
#include "support/listing.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7TempFile.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

constexpr uid_t kNobody = 65534;

using plttest::Listing;
using plttest::shown;
using plttest::with;

// A fresh name shown as "plt*": the test cannot know it.
Listing listingOf(const std::string& dir) { return plttest::listingOf(dir, plttest::freshShown); }

SetOfStrings oneLine(const char* text) {
  SetOfStrings s = low_set_create_str(1);
  low_set_add_str(s, text);
  return s;
}

// The account's link `path` (a machine path) to `target`, put in place in one rename so
// that the name never holds nothing: a walk at any moment finds the old link or the new.
// No exception leaves it, as it also runs inside the platform's walk seam.
void putAccountsLink(const std::string& target, const std::string& path) {
  const std::string fresh = path + ".flip";
  std::error_code ec;
  fs::remove(fresh, ec);
  fs::create_symlink(target, fresh, ec);
  lchown(fresh.c_str(), kNobody, kNobody);
  std::rename(fresh.c_str(), path.c_str());
}

// Host "s" whose server runs as root for the account "nobody": the account owns "/w" and
// its directory "/w/mine"; root owns "/prot", which everyone may read and only root write,
// holding root's "/prot/m.CATPart"; "/src/m.CATPart" is readable by all.
class OwnWalk : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "the account's entries are made by chown, which needs root";
    root_ = dir_ + "/hosts/s";
    mine_ = root_ + "/w/mine";
    prot_ = root_ + "/prot";
    for (const std::string& d : {root_ + "/w", mine_}) {
      fs::create_directories(d);
      ASSERT_EQ(chown(d.c_str(), kNobody, kNobody), 0);
      chmod(d.c_str(), 0755);
    }
    fs::create_directories(prot_);
    chmod(prot_.c_str(), 0755);
    spit(root_ + "/src/m.CATPart", "new model");
    chmod((root_ + "/src").c_str(), 0755);
    plttest::openWayFor(dir_, root_);  // the account reaches the root, as at a site
    addConfig("[host s]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "s", "local"), 0);
  }
  void TearDown() override {
    plt::setWalkHook(nullptr, nullptr);
    PltHomeTest::TearDown();
  }

  // Both directories as every call of a table finds them: the account's "t.CATPart" in its
  // directory, root's "t.CATPart" and "m.CATPart" in "/prot".
  void resetDirectories() {
    for (const std::string& d : {mine_, prot_})
      for (const auto& e : fs::directory_iterator(d)) fs::remove_all(e.path());
    spit(mine_ + "/t.CATPart", "nobody's model");
    ASSERT_EQ(chown((mine_ + "/t.CATPart").c_str(), kNobody, kNobody), 0);
    spit(prot_ + "/t.CATPart", "root's t");
    spit(prot_ + "/m.CATPart", "root's model");
  }

  std::string root_, mine_, prot_;
};

// The walk seam's flip of "/w/sub": once for a call, on the first walk that judged an entry
// below it, whatever other walks the call makes after that.
struct Flip {
  std::string below;  // the machine path of "/w/sub/"
  std::string sub;    // the machine path of "/w/sub"
  std::string to;     // where the link leads once flipped
  bool done = false;
};

void flipAtWalk(const char* local, void* data) {
  auto* f = static_cast<Flip*>(data);
  if (std::string(local).compare(0, f->below.size(), f->below) != 0) return;
  if (f->done) return;
  f->done = true;
  putAccountsLink(f->to, f->sub);
}

// One call for "nobody" on entries of the host directory `dir` ("/w/sub"), as one number:
// the os calls' status or code, the ft calls' *ftstat, 1 for a copy that set mfail. A call
// that hands back a temporary leaves it in `held`, so that where it stands is seen while it
// is held.
struct Call {
  const char* name;
  std::function<int(const std::string& dir, x7::TempFile& held)> run;
  int doneAtMine;   // the answer where the walk judged the account's own directory
  Listing mineThen; // the account's directory after it (a temporary still held)
  int refusedAtProt;  // the answer where the walk judged root's
};

const Listing kMine = {{"t.CATPart", "file:nobody's model"}};

const Call kCalls[] = {
    {"osCheckCreate",
     [](const std::string& d, x7::TempFile&) {
       integer code = -1;
       osCheckCreate("s", "nobody", (d + "/n.CATPart").c_str(), &code);
       return static_cast<int>(code);
     },
     0, kMine, 13},
    {"osCheckRemove",
     [](const std::string& d, x7::TempFile&) {
       integer result = -1;
       osCheckRemove("s", "nobody", (d + "/t.CATPart").c_str(), &result);
       return static_cast<int>(result);
     },
     0, kMine, 13},
    {"osCreateFile",
     [](const std::string& d, x7::TempFile&) {
       return static_cast<int>(osCreateFile("s", "nobody", (d + "/n.CATPart").c_str(), 0644));
     },
     0, with(kMine, "n.CATPart", "file:"), PLT_ERR_IO},
    {"osRemove",
     [](const std::string& d, x7::TempFile&) {
       return static_cast<int>(osRemove("s", "nobody", (d + "/t.CATPart").c_str()));
     },
     0, {}, PLT_ERR_IO},
    {"osRename",
     [](const std::string& d, x7::TempFile&) {
       return static_cast<int>(osRename("s", "nobody", (d + "/t.CATPart").c_str(), "r.CATPart"));
     },
     0, {{"r.CATPart", "file:nobody's model"}}, PLT_ERR_IO},
    {"osCreateDir",
     [](const std::string& d, x7::TempFile&) {
       return static_cast<int>(osCreateDir("s", "nobody", (d + "/n").c_str(), 0755));
     },
     0, with(kMine, "n", "dir"), PLT_ERR_IO},
    // The link is renamed into place only while the directory's path still leads to the
    // directory it was made in: flipped away, nothing is made, and nothing is left behind.
    {"osCreateSymLink",
     [](const std::string& d, x7::TempFile&) {
       return static_cast<int>(osCreateSymLink("s", "nobody", "/src/m.CATPart", (d + "/n.CATPart").c_str()));
     },
     PLT_ERR_IO, kMine, PLT_ERR_IO},
    {"ftTempCreate",
     [](const std::string& d, x7::TempFile& held) {
       ftStatus_t ft = -1;
       ftTempCreate("s", "nobody", (d + "/n.CATPart").c_str(), 0, held.out(), &ft);
       return static_cast<int>(ft);
     },
     0, with(kMine, "n.CATPart", "file:"), 13},
    {"ftTempCreate replacing",
     [](const std::string& d, x7::TempFile& held) {
       ftStatus_t ft = -1;
       ftTempCreate("s", "nobody", (d + "/t.CATPart").c_str(), 1, held.out(), &ft);
       return static_cast<int>(ft);
     },
     0, {{"t.CATPart", "file:"}}, 13},
    {"ftTempCreateBeside",
     [](const std::string& d, x7::TempFile& held) {
       ftStatus_t ft = -1;
       ftTempCreateBeside("s", "nobody", (d + "/t.CATPart").c_str(), nullptr, 0644, held.out(), &ft);
       return static_cast<int>(ft);
     },
     0, with(kMine, "plt*", "file:"), 13},
    {"ftWriteStringSet",
     [](const std::string& d, x7::TempFile&) {
       SetOfStrings lines = oneLine("line");
       ftStatus_t ft = -1;
       ftWriteStringSet("s", "nobody", (d + "/n.CATPart").c_str(), lines, &ft);
       low_set_destroy(&lines);
       return static_cast<int>(ft);
     },
     0, with(kMine, "n.CATPart", "file:line\n"), 13},
    {"ftTransferAsBinary",
     [](const std::string& d, x7::TempFile&) {
       ftStatus_t ft = -1;
       ftTransferAsBinary("s", "nobody", "/src/m.CATPart", "s", "nobody", (d + "/n.CATPart").c_str(), &ft);
       return static_cast<int>(ft);
     },
     0, with(kMine, "n.CATPart", "file:new model"), 13},
    {"ftWriteDataAsBinary",
     [](const std::string& d, x7::TempFile&) {
       ftStatus_t ft = -1;
       ftWriteDataAsBinary("s", "nobody", (d + "/n.CATPart").c_str(), 5, "bytes", &ft);
       return static_cast<int>(ft);
     },
     0, with(kMine, "n.CATPart", "file:bytes"), 13},
    {"ftAppendStringSet",
     [](const std::string& d, x7::TempFile&) {
       SetOfStrings lines = oneLine("more");
       ftStatus_t ft = -1;
       ftAppendStringSet("s", "nobody", (d + "/t.CATPart").c_str(), lines, &ft);
       low_set_destroy(&lines);
       return static_cast<int>(ft);
     },
     0, {{"t.CATPart", "file:nobody's model"
                       "more\n"}},
     1},
    // A copy is kept, exchanged or renamed into place only while the target's directory
    // path still leads to the directory its temporary was made in.
    {"x7CopyWorklocDir new",
     [](const std::string& d, x7::TempFile&) {
       integer mfail = 0;
       x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", (d + "/n.CATPart").c_str(), nullptr, 0,
                        &mfail);
       return mfail != 0 ? 1 : 0;
     },
     1, kMine, 1},
    {"x7CopyWorklocDir onto a file",
     [](const std::string& d, x7::TempFile&) {
       integer mfail = 0;
       x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", (d + "/t.CATPart").c_str(), nullptr, 0,
                        &mfail);
       return mfail != 0 ? 1 : 0;
     },
     1, kMine, 1},
    {"x7CopyWorklocDir onto a file, kept under a backup name",
     [](const std::string& d, x7::TempFile&) {
       integer mfail = 0;
       x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", (d + "/t.CATPart").c_str(), "t.bak", 0,
                        &mfail);
       return mfail != 0 ? 1 : 0;
     },
     1, kMine, 1},
};

// The three writes onto a host path for "nobody", each answering its *ftstat.
struct Write {
  const char* name;
  ftStatus_t (*write)(const char* path);
};

const Write kWrites[] = {
    {"ftWriteStringSet",
     [](const char* path) {
       SetOfStrings lines = oneLine("line");
       ftStatus_t ft = -1;
       ftWriteStringSet("s", "nobody", path, lines, &ft);
       low_set_destroy(&lines);
       return ft;
     }},
    {"ftTransferAsBinary",
     [](const char* path) {
       ftStatus_t ft = -1;
       ftTransferAsBinary("s", "nobody", "/src/m.CATPart", "s", "nobody", path, &ft);
       return ft;
     }},
    {"ftWriteDataAsBinary",
     [](const char* path) {
       ftStatus_t ft = -1;
       ftWriteDataAsBinary("s", "nobody", path, 5, "bytes", &ft);
       return ft;
     }},
};

TEST_F(OwnWalk, AnAccountsLinkToNothingLeadsNoWriteIntoRootsDirectory) {
  // The link leads to a name in "/prot" that nothing holds yet: judged by the directory the
  // write would make the file in, which the account may not write.
  resetDirectories();
  const std::string link = mine_ + "/x.CATPart";
  fs::create_symlink("../../prot/new.CATPart", link);
  ASSERT_EQ(lchown(link.c_str(), kNobody, kNobody), 0);
  const Listing prot = listingOf(prot_), mine = listingOf(mine_);
  for (const auto& w : kWrites) {
    EXPECT_EQ(w.write("/w/mine/x.CATPart"), 13) << w.name;
    EXPECT_EQ(listingOf(prot_), prot) << w.name << ": nothing made in /prot";
    EXPECT_EQ(listingOf(mine_), mine) << w.name << ": the link stays as it was";
  }
}

TEST_F(OwnWalk, RootsLinkToNothingLeadsTheWriteIntoTheAccountsDirectory) {
  for (const auto& w : kWrites) {
    resetDirectories();
    fs::create_symlink("../w/mine/rev.CATPart", prot_ + "/rev.CATPart");
    const Listing prot = listingOf(prot_);
    EXPECT_EQ(w.write("/prot/rev.CATPart"), 0) << w.name;
    const std::string written = slurp(mine_ + "/rev.CATPart");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mine_ + "/rev.CATPart"))) << w.name;
    EXPECT_EQ(written, std::string(w.name) == "ftWriteStringSet"     ? "line\n"
                       : std::string(w.name) == "ftTransferAsBinary" ? "new model"
                                                                     : "bytes")
        << w.name;
    EXPECT_EQ(listingOf(prot_), prot) << w.name << ": /prot keeps its link and files";
  }
}

// Either way round, the call acts in the directory its walk judged or is refused there: the
// link's other end is never reached.
TEST_F(OwnWalk, ALinkFlippedAfterTheWalkLeavesTheCallWhereTheWalkJudged) {
  const struct {
    const char* name;
    const char* atWalk;   // where /w/sub leads when the call walks
    const char* flipped;  // where it leads once the walk judged
    bool judgedMine;      // the walk reached the account's own directory
  } ways[] = {
      {"flipped away from the account's directory", "mine", "../prot", true},
      {"flipped home from root's directory", "../prot", "mine", false},
  };
  for (const auto& way : ways) {
    Flip flip{root_ + "/w/sub/", root_ + "/w/sub", way.flipped};
    plt::setWalkHook(flipAtWalk, &flip);
    for (const auto& c : kCalls) {
      const std::string what = std::string(c.name) + ", " + way.name;
      resetDirectories();
      putAccountsLink(way.atWalk, root_ + "/w/sub");
      const Listing prot = listingOf(prot_);
      flip.done = false;
      Listing mine;
      int answer = -1;
      {
        x7::TempFile held;
        answer = c.run("/w/sub", held);
        mine = listingOf(mine_);
        if (!way.judgedMine) {
          EXPECT_EQ(held.get(), nullptr) << what << ": no temporary handed back";
        }
      }
      EXPECT_TRUE(flip.done) << what << ": the walk below /w/sub was judged at the seam";
      EXPECT_EQ(answer, way.judgedMine ? c.doneAtMine : c.refusedAtProt) << what;
      EXPECT_EQ(mine, way.judgedMine ? c.mineThen : kMine) << what << ": " << shown(mine);
      EXPECT_EQ(listingOf(prot_), prot) << what << ": /prot unchanged, " << shown(listingOf(prot_));
    }
  }
}

}  // namespace
