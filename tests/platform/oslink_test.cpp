// Symbolic links made on a host beneath its root: the link points at the host's file by
// this machine's path, replaces a file or a link under its name (a link there is the
// entry itself, wherever it leads), takes every name as it stands, and a link that cannot
// be made, or would lead to itself, leaves the target as it was and nothing under a fresh
// name.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ownuser.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using plttest::slurp;
using plttest::spit;

class SymLink : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    fs::create_directories(ux_ + "/dst");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    spit(ux_ + "/src/m.CATPart", "model");
  }
  std::vector<std::string> entries(const std::string& dir) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string ux_;
};

TEST_F(SymLink, ALinkToTheHostsFileReplacesAFileUnderItsName) {
  spit(ux_ + "/dst/old.CATPart", "old");
  for (const char* name : {"old.CATPart", "a b;$(touch x)|.CATPart", "-f"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("/dst/") + name;
    ASSERT_EQ(osCreateSymLink("ux", nullptr, "/src/m.CATPart", path.c_str()), 0);
    ASSERT_TRUE(fs::is_symlink(ux_ + path));
    EXPECT_EQ(fs::read_symlink(ux_ + path), ux_ + "/src/m.CATPart");
    EXPECT_EQ(slurp(ux_ + path), "model");
  }
  EXPECT_EQ(entries(ux_ + "/dst"), (std::vector<std::string>{"-f", "a b;$(touch x)|.CATPart", "old.CATPart"}))
      << "nothing left under a fresh name";
  EXPECT_FALSE(fs::exists(ux_ + "/x"));
}

TEST_F(SymLink, ALinkThatCannotBeMadeLeavesEverythingAsItWas) {
  fs::create_directories(ux_ + "/dst/dir/inside");
  fs::create_directories(ux_ + "/locked");
  fs::permissions(ux_ + "/locked", fs::perms(0555));
  plttest::openWayFor(dir_, ux_);  // "nobody" is refused by "locked", not on the way to the root
  struct Case {
    const char *account, *source, *path;
    PLTstatus want;
  } cases[] = {
      {nullptr, "/src/m.CATPart", "/dst/dir", PLT_ERR_IO},  // a directory stands there
      {nullptr, "/src/m.CATPart", "/dst/new/", PLT_ERR_IO},
      {nullptr, "/src/m.CATPart", "/none/a.CATPart", PLT_ERR_NOTFOUND},
      {"nobody", "/src/m.CATPart", "/locked/a.CATPart", PLT_ERR_IO},
      {nullptr, "/../m.CATPart", "/dst/a.CATPart", PLT_ERR_ARG},
      {nullptr, "/src/m.CATPart", "/../a.CATPart", PLT_ERR_ARG},
      {nullptr, "", "/dst/a.CATPart", PLT_ERR_ARG},
  };
  bool leftToRoot = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (plttest::needsRootFor(c.account)) {
      leftToRoot = true;
      continue;
    }
    EXPECT_EQ(osCreateSymLink("ux", c.account, c.source, c.path), c.want);
  }
  EXPECT_EQ(osCreateSymLink("nowhere", nullptr, "/src/m.CATPart", "/dst/a.CATPart"), PLT_ERR_ARG);
  EXPECT_EQ(entries(ux_ + "/dst"), std::vector<std::string>{"dir"});
  EXPECT_EQ(entries(ux_ + "/dst/dir"), std::vector<std::string>{"inside"});
  EXPECT_TRUE(entries(ux_ + "/locked").empty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ + "/hosts/a.CATPart"))) << "nothing made out of the root";
  if (leftToRoot) GTEST_SKIP() << "needs root: the row of \"nobody\" acts for another account";
}

// A second link-mode transfer onto one name: the link standing there is replaced, never
// followed to the file it leads to, and so is one that leads nowhere, out of the root or
// to itself.
TEST_F(SymLink, ALinkAlreadyAtTheTargetIsReplacedAndWhatItLedToIsLeftAlone) {
  spit(ux_ + "/src/other.CATPart", "other");
  const std::string at = ux_ + "/dst/a.CATPart";
  struct Case {
    const char* name;
    std::string content;  // of the link standing at the target
  } cases[] = {
      {"a link to another file", ux_ + "/src/other.CATPart"},
      {"a link to nothing", ux_ + "/src/none.CATPart"},
      {"a link out of the root", dir_ + "/outside.CATPart"},
      {"a link to itself", "a.CATPart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(at);
    fs::create_symlink(c.content, at);
    EXPECT_EQ(osCreateSymLink("ux", nullptr, "/src/m.CATPart", "/dst/a.CATPart"), 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at)));
    EXPECT_EQ(fs::read_symlink(at), ux_ + "/src/m.CATPart");
    EXPECT_EQ(slurp(at), "model");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ux_ + "/src/other.CATPart")));
    EXPECT_EQ(slurp(ux_ + "/src/other.CATPart"), "other");
    EXPECT_EQ(entries(ux_ + "/dst"), std::vector<std::string>{"a.CATPart"});
    EXPECT_EQ(entries(ux_ + "/src"), (std::vector<std::string>{"m.CATPart", "other.CATPart"}));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ + "/outside.CATPart")));
}

// A link whose content, its links followed, ends at the very entry it would replace would
// replace the file by a loop: refused, the file as it was.
TEST_F(SymLink, ALinkThatWouldLeadToItselfIsRefused) {
  fs::create_directory_symlink("src", ux_ + "/lnkd");
  fs::create_symlink(ux_ + "/src/m.CATPart", ux_ + "/dst/to-m");
  fs::create_symlink("to-m", ux_ + "/dst/to-to-m");
  for (const char* source : {"/src/./m.CATPart", "/src//m.CATPart", "/src/../src/m.CATPart", "/lnkd/m.CATPart",
                             "/dst/to-m", "/dst/to-to-m"}) {
    SCOPED_TRACE(source);
    EXPECT_NE(osCreateSymLink("ux", nullptr, source, "/src/m.CATPart"), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ux_ + "/src/m.CATPart")));
    EXPECT_EQ(slurp(ux_ + "/src/m.CATPart"), "model");
    EXPECT_EQ(entries(ux_ + "/src"), std::vector<std::string>{"m.CATPart"});
  }
  // A link to the file under a second name of it (a hard link) is a link to another entry.
  fs::create_hard_link(ux_ + "/src/m.CATPart", ux_ + "/src/h.CATPart");
  EXPECT_EQ(osCreateSymLink("ux", nullptr, "/src/m.CATPart", "/src/h.CATPart"), 0);
  EXPECT_EQ(fs::read_symlink(ux_ + "/src/h.CATPart"), ux_ + "/src/m.CATPart");
}

}  // namespace
