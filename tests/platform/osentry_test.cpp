// What stands under a host's path, looked at once: a link under the name is the entry
// itself and says where it leads (nothing, for one that dangles, leaves the root or loops),
// a directory is a directory, and two paths that name one entry give one directory and one
// name. A look that cannot be made says so, never "missing".
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/ownuser.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using plttest::spit;

class Entry : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    spit(ux_ + "/d/m.CATPart", "model");
    fs::create_directories(ux_ + "/d/sub");
    fs::create_symlink(ux_ + "/d/m.CATPart", ux_ + "/d/to-m");
    fs::create_symlink("sub", ux_ + "/d/to-sub");
    fs::create_symlink("gone", ux_ + "/d/dangling");
    fs::create_symlink(dir_ + "/outside", ux_ + "/d/out");
    fs::create_symlink("loop", ux_ + "/d/loop");
    fs::create_directory_symlink("d", ux_ + "/lnkd");
    spit(dir_ + "/outside", "not the host's");
  }
  std::string ux_;
};

TEST_F(Entry, TheNameItselfIsLookedAtAndWhereALinkLeadsIsSaid) {
  struct Case {
    const char* path;
    integer type, leadsTo, code;
  } cases[] = {
      {"/d/m.CATPart", PLT_ENTRY_FILE, PLT_ENTRY_FILE, 0},
      {"/d/none", PLT_ENTRY_MISSING, PLT_ENTRY_MISSING, 2},
      {"/d/sub", PLT_ENTRY_DIR, PLT_ENTRY_DIR, 0},
      {"/d/to-m", PLT_ENTRY_LINK, PLT_ENTRY_FILE, 0},
      {"/d/to-sub", PLT_ENTRY_LINK, PLT_ENTRY_DIR, 0},
      {"/d/dangling", PLT_ENTRY_LINK, PLT_ENTRY_MISSING, 2},
      {"/d/out", PLT_ENTRY_LINK, PLT_ENTRY_MISSING, 2},
      {"/d/loop", PLT_ENTRY_LINK, PLT_ENTRY_MISSING, 2},
      {"/lnkd/m.CATPart", PLT_ENTRY_FILE, PLT_ENTRY_FILE, 0},  // a link on the way is followed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PLTosEntry e{};
    EXPECT_EQ(osGetEntry("ux", nullptr, c.path, PLT_OS_EXISTS, 0, &e), 0);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.leadsTo, c.leadsTo);
    EXPECT_EQ(e.code, c.code);
  }
}

TEST_F(Entry, PathsThatNameOneEntryGiveOneDirectoryAndName) {
  PLTosEntry file{};
  ASSERT_EQ(osGetEntry("ux", nullptr, "/d/m.CATPart", PLT_OS_EXISTS, 0, &file), 0);
  EXPECT_STREQ(file.name, "m.CATPart");
  struct stat d{};
  ASSERT_EQ(stat((ux_ + "/d").c_str(), &d), 0);
  EXPECT_EQ(file.dirDev, static_cast<unsigned long long>(d.st_dev));
  EXPECT_EQ(file.dirIno, static_cast<unsigned long long>(d.st_ino));
  struct Case {
    const char* path;
    integer follow;
    bool one;
  } cases[] = {
      {"/d/./m.CATPart", 0, true}, {"/d//m.CATPart", 0, true}, {"/d/../d/m.CATPart", 0, true},
      {"/lnkd/m.CATPart", 0, true}, {"/d/to-m", 1, true},  {"/d/to-m", 0, false},  // the link is its own entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PLTosEntry e{};
    ASSERT_EQ(osGetEntry("ux", nullptr, c.path, PLT_OS_EXISTS, c.follow, &e), 0);
    EXPECT_EQ(e.dirDev == file.dirDev && e.dirIno == file.dirIno && std::string(e.name) == file.name, c.one);
  }
}

TEST_F(Entry, ALookThatCannotBeMadeIsNoMissingEntry) {
  fs::create_directories(ux_ + "/shut/in");
  spit(ux_ + "/shut/in/f", "x");
  fs::permissions(ux_ + "/shut", fs::perms(0700));
  plttest::openWayFor(dir_, ux_);  // the refusal is the one of /shut, not of the home
  PLTosEntry e{};
  if (plttest::runsAsRoot()) {
    EXPECT_EQ(osGetEntry("ux", "nobody", "/shut/in/f", PLT_OS_EXISTS, 0, &e), PLT_ERR_IO);  // search refused
    EXPECT_EQ(e.code, 13);
  }
  EXPECT_EQ(osGetEntry("ux", nullptr, "/none/f", PLT_OS_EXISTS, 0, &e), PLT_ERR_NOTFOUND);
  EXPECT_EQ(e.code, 2);
  // Followed, a link out of the root or a loop is a path that leaves it, as for every call;
  // so is one on the way.
  EXPECT_EQ(osGetEntry("ux", nullptr, "/d/out", PLT_OS_EXISTS, 1, &e), PLT_ERR_ARG);
  EXPECT_EQ(osGetEntry("ux", nullptr, "/d/loop", PLT_OS_EXISTS, 1, &e), PLT_ERR_ARG);
  EXPECT_EQ(osGetEntry("ux", nullptr, "/d/out/f", PLT_OS_EXISTS, 0, &e), PLT_ERR_ARG);
  EXPECT_EQ(osGetEntry("ux", nullptr, "/d/loop/f", PLT_OS_EXISTS, 0, &e), PLT_ERR_ARG);
  EXPECT_EQ(osGetEntry("nowhere", nullptr, "/d/m.CATPart", PLT_OS_EXISTS, 0, &e), PLT_ERR_ARG);
  EXPECT_EQ(osGetEntry("ux", nullptr, "/d/m.CATPart", PLT_OS_EXISTS, 0, nullptr), PLT_ERR_ARG);
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the refused search is one for \"nobody\", another account";
}

}  // namespace
