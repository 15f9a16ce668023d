// Where a copy or a link into a work location goes: the same path on two hosts with roots
// of their own is two files and is copied; one entry named twice (another spelling, a
// second name of the root, a directory link, a link the link-mode transfer left) is left
// alone by both; a link or a second name of the source at the target is another entry and
// is replaced. A link at the target that leads to nothing below the root is kept aside
// under a name of its own, never over the user's backup, and never written through.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plt/plt.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

ino_t inode(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Hosts "a" and "b" with roots of their own, and "twin", a second name for a's root.
class CopyPlaces : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    a_ = dir_ + "/hosts/a";
    b_ = dir_ + "/hosts/b";
    spit(a_ + "/d/m.CATPart", "a's model");
    spit(b_ + "/d/m.CATPart", "b's model");
    addConfig("[host a]\nPLT_HOST_ROOT=" + a_ + "\nPLT_HOST_OSTYPE=UNIX\n[host b]\nPLT_HOST_ROOT=" + b_ +
              "\nPLT_HOST_OSTYPE=UNIX\n[host twin]\nPLT_HOST_ROOT=" + a_ + "\nPLT_HOST_OSTYPE=UNIX\n[host alink]\nPLT_HOST_ROOT=" +
              dir_ + "/hosts/alink\nPLT_HOST_OSTYPE=UNIX\n[host adot]\nPLT_HOST_ROOT=" + dir_ +
              "/hosts/./a\nPLT_HOST_OSTYPE=UNIX\n");
    fs::create_directory_symlink(a_, dir_ + "/hosts/alink");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "a", "local"), 0);
  }
  // Copies from host "a" to `dhost`.
  static PLTstatus copy(const char* source, const char* dhost, const char* target, const char* backup,
                        integer* mfail) {
    return x7CopyWorklocDir("a", nullptr, dhost, nullptr, source, target, backup, 0, mfail);
  }
  // A link at b's "/w/m.CATPart" to a file of b that is not there.
  void danglingTarget() {
    fs::remove_all(b_ + "/w");
    fs::create_directories(b_ + "/w");
    fs::create_symlink("gone.CATPart", b_ + "/w/m.CATPart");
  }
  void expectLinkAt(const std::string& path) {
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(path))) << path;
    EXPECT_EQ(fs::read_symlink(path), "gone.CATPart");
  }
  std::string a_, b_;
};

TEST_F(CopyPlaces, TheSamePathOnAnotherHostIsCopiedAndOneFileNamedTwiceIsLeftAlone) {
  struct Case {
    const char* dhost;
    std::string local;  // the target as it lies on this machine
    bool copied;
  } cases[] = {
      {"b", b_ + "/d/m.CATPart", true},
      {"a", a_ + "/d/m.CATPart", false},
      {"twin", a_ + "/d/m.CATPart", false},  // another name for a's root
  };
  for (const Case& c : cases) {
    const ino_t before = inode(c.local);
    integer mfail = -1;
    EXPECT_EQ(copy("/d/m.CATPart", c.dhost, "/d/m.CATPart", nullptr, &mfail), 0) << c.dhost;
    EXPECT_EQ(mfail, 0) << c.dhost;
    EXPECT_EQ(slurp(c.local), "a's model") << c.dhost;
    EXPECT_EQ(inode(c.local) != before, c.copied) << c.dhost;  // a copy is a new file
    EXPECT_EQ(entries(fs::path(c.local).parent_path()), std::vector<std::string>{"m.CATPart"}) << c.dhost;
  }
  EXPECT_EQ(slurp(a_ + "/d/m.CATPart"), "a's model");
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(CopyPlaces, ALinkWhoseFileHasGoneIsMovedAsideAndReplacedByTheCopy) {
  struct Case {
    const char* backup;
    std::vector<std::string> left;  // what the target's directory holds afterwards
  } cases[] = {
      {nullptr, {"m.CATPart"}},
      {"m.bak", {"m.CATPart"}},  // the link is no file of the user's to back up
  };
  for (const Case& c : cases) {
    danglingTarget();
    integer mfail = -1;
    EXPECT_EQ(copy("/d/m.CATPart", "b", "/w/m.CATPart", c.backup, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(b_ + "/w/m.CATPart")));
    EXPECT_EQ(slurp(b_ + "/w/m.CATPart"), "a's model");
    EXPECT_FALSE(fs::exists(fs::symlink_status(b_ + "/w/gone.CATPart")));  // nothing written through it
    EXPECT_EQ(entries(b_ + "/w"), c.left);
  }
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(CopyPlaces, AFailedCopyPutsTheLinkBackUnderItsName) {
  danglingTarget();
  integer mfail = -1;
  EXPECT_EQ(copy("/d/missing.CATPart", "b", "/w/m.CATPart", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 31100);
  auto shown = shownTexts();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().id, "99x0WkBnch002");
  expectLinkAt(b_ + "/w/m.CATPart");
  EXPECT_EQ(entries(b_ + "/w"), std::vector<std::string>{"m.CATPart"});
  EXPECT_FALSE(fs::exists(fs::symlink_status(b_ + "/w/gone.CATPart")));
}

// The copy and the link through the real calls, each case on a fresh vault of host "a"
// holding the model m.CATPart: where the source is the target's own entry nothing is
// copied and nothing linked, the model keeps its entry and bytes and nothing is left
// beside it; where the target is another entry it is replaced by a copy, or by a link to
// the model, as the plain copy and link are.
TEST_F(CopyPlaces, OneEntryIsLeftAloneAndAnotherEntryIsReplaced) {
  enum Road { kCopy, kLink };
  enum Outcome { kLeft, kCopied, kLinked };
  struct Case {
    const char* name;
    Road road;
    const char* source;  // on host "a"
    const char* dhost;
    const char* target;
    const char* backup;
    Outcome outcome;
  } cases[] = {
      {"the link-mode copy back", kCopy, "/wl/a.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"the link-mode copy back, a backup name", kCopy, "/wl/a.CATPart", "a", "/vault/m.CATPart", "m.bak", kLeft},
      {"a second root through a link", kCopy, "/vault/m.CATPart", "alink", "/vault/m.CATPart", nullptr, kLeft},
      {"a second root spelled with /./", kCopy, "/vault/m.CATPart", "adot", "/vault/m.CATPart", nullptr, kLeft},
      {"a directory link, to it", kCopy, "/vault/m.CATPart", "a", "/lnkd/m.CATPart", nullptr, kLeft},
      {"a directory link, from it", kCopy, "/lnkd/m.CATPart", "a", "/vault/m.CATPart", "m.bak", kLeft},
      {"copy from /./", kCopy, "/vault/./m.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"copy from //", kCopy, "/vault//m.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"copy from /../", kCopy, "/vault/../vault/m.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"the link road back", kLink, "/wl/a.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"link from /./", kLink, "/vault/./m.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"link from //", kLink, "/vault//m.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"link from /../", kLink, "/vault/../vault/m.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"link through a directory link", kLink, "/lnkd/m.CATPart", "a", "/vault/m.CATPart", nullptr, kLeft},
      {"copy onto a link to the source", kCopy, "/vault/m.CATPart", "a", "/wl/a.CATPart", nullptr, kCopied},
      {"link onto a link to the source", kLink, "/vault/m.CATPart", "a", "/wl/a.CATPart", nullptr, kLinked},
      {"copy onto a second name of the source", kCopy, "/vault/m.CATPart", "a", "/vault/h.CATPart", nullptr, kCopied},
      {"link onto a second name of the source", kLink, "/vault/m.CATPart", "a", "/vault/h.CATPart", nullptr, kLinked},
      {"a second link-mode transfer", kLink, "/vault/m.CATPart", "a", "/wl/other.CATPart", nullptr, kLinked},
      {"the plain copy", kCopy, "/vault/m.CATPart", "a", "/wl/new.CATPart", nullptr, kCopied},
      {"the plain link", kLink, "/vault/m.CATPart", "a", "/wl/new.CATPart", nullptr, kLinked},
  };
  const std::string model = a_ + "/vault/m.CATPart";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(a_);
    spit(model, "the model");
    fs::create_directories(a_ + "/wl");
    fs::create_symlink(model, a_ + "/wl/a.CATPart");  // as a link-mode transfer leaves it
    fs::create_symlink(a_ + "/vault/other.CATPart", a_ + "/wl/other.CATPart");
    spit(a_ + "/vault/other.CATPart", "another model");
    fs::create_hard_link(model, a_ + "/vault/h.CATPart");
    fs::create_directory_symlink("vault", a_ + "/lnkd");
    const ino_t before = inode(model);
    const size_t shown = shownTexts().size();
    integer mfail = -1, rtn = -1;
    if (c.road == kCopy) {
      EXPECT_EQ(x7CopyWorklocDir("a", nullptr, c.dhost, nullptr, c.source, c.target, c.backup, 0, &mfail), 0);
    } else {
      EXPECT_EQ(x7CreateLink("a", nullptr, c.dhost, nullptr, c.source, c.target, 0, &rtn, &mfail), 0);
      EXPECT_EQ(rtn, 0);
    }
    EXPECT_EQ(mfail, 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(model)));
    EXPECT_EQ(inode(model), before) << "the model keeps its entry";
    EXPECT_EQ(slurp(model), "the model");
    EXPECT_EQ(slurp(a_ + "/vault/other.CATPart"), "another model");
    EXPECT_EQ(entries(a_ + "/vault"), (std::vector<std::string>{"h.CATPart", "m.CATPart", "other.CATPart"}))
        << "nothing moved aside";
    const std::string target = (c.dhost == std::string("a") ? a_ : dir_ + "/hosts/" + c.dhost) + c.target;
    const auto at = fs::symlink_status(target);
    switch (c.outcome) {
      case kLeft:
        break;
      case kCopied:
        EXPECT_TRUE(fs::is_regular_file(at));
        EXPECT_NE(inode(target), before) << "a copy is a file of its own";
        EXPECT_EQ(slurp(target), "the model");
        break;
      case kLinked:
        ASSERT_TRUE(fs::is_symlink(at));
        EXPECT_EQ(fs::read_symlink(target), model);
        EXPECT_EQ(slurp(target), "the model");
        break;
    }
    EXPECT_EQ(shownTexts().size(), shown) << "nothing shown";
  }
}

// A link at the target that leads to nothing below the root (dangling, out of the root, a
// loop) holds no file of the user's: the copy and the link take its place, and whatever
// lies under the backup name stays as it was; a failed copy puts the link back.
TEST_F(CopyPlaces, ALinkToNothingAtTheTargetIsReplacedAndTheUsersBackupKept) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"dangling", "gone.CATPart"},
      {"out of the root", dir_ + "/outside.CATPart"},
      {"a loop", "m.CATPart"},
  };
  spit(dir_ + "/outside.CATPart", "not b's");
  for (const Case& c : cases) {
    for (const bool link : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (link ? ", link" : ", copy"));
      fs::remove_all(b_ + "/w");
      fs::create_directories(b_ + "/w");
      fs::create_symlink(c.content, b_ + "/w/m.CATPart");
      spit(b_ + "/w/m.bak", "the user's earlier model");
      integer mfail = -1, rtn = -1;
      if (link) {
        EXPECT_EQ(x7CreateLink("b", nullptr, "b", nullptr, "/d/m.CATPart", "/w/m.CATPart", 0, &rtn, &mfail), 0);
        EXPECT_EQ(rtn, 0);
      } else {
        EXPECT_EQ(x7CopyWorklocDir("b", nullptr, "b", nullptr, "/d/m.CATPart", "/w/m.CATPart", "m.bak", 0, &mfail), 0);
      }
      EXPECT_EQ(mfail, 0);
      const auto at = fs::symlink_status(b_ + "/w/m.CATPart");
      EXPECT_TRUE(link ? fs::is_symlink(at) : fs::is_regular_file(at));
      EXPECT_EQ(slurp(b_ + "/w/m.CATPart"), "b's model");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(b_ + "/w/m.bak")));
      EXPECT_EQ(slurp(b_ + "/w/m.bak"), "the user's earlier model");
      EXPECT_EQ(entries(b_ + "/w"), (std::vector<std::string>{"m.CATPart", "m.bak"}));
      EXPECT_EQ(slurp(dir_ + "/outside.CATPart"), "not b's");
    }
  }
  EXPECT_TRUE(shownTexts().empty());
}

// A link at the target to a directory below the root is no file: refused, left as it was.
TEST_F(CopyPlaces, ALinkToADirectoryAtTheTargetIsRefused) {
  fs::create_directories(b_ + "/w/sub");
  fs::create_directory_symlink("sub", b_ + "/w/m.CATPart");
  integer mfail = -1;
  EXPECT_EQ(copy("/d/m.CATPart", "b", "/w/m.CATPart", "m.bak", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(b_ + "/w/m.CATPart")));
  EXPECT_EQ(entries(b_ + "/w"), (std::vector<std::string>{"m.CATPart", "sub"}));
  EXPECT_TRUE(entries(b_ + "/w/sub").empty());
}

}  // namespace
