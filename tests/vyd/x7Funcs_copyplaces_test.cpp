// Where a copy into a work location goes: the same path on two hosts with roots of their
// own is two files and is copied, one file named twice is left alone; a link whose file
// has gone, left under the target's name, is moved aside like a file and never written
// through.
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
              "\nPLT_HOST_OSTYPE=UNIX\n[host twin]\nPLT_HOST_ROOT=" + a_ + "\nPLT_HOST_OSTYPE=UNIX\n");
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
      {"m.bak", {"m.CATPart", "m.bak"}},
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
    if (c.backup) expectLinkAt(b_ + "/w/" + c.backup);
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

}  // namespace
