// A shared directory with the sticky bit (mode 1777): any account may put its files in
// it, and none may remove, rename or replace the file of a third account, however its
// mode bits stand. The platform makes every file as the server's own user, so an
// account's own earlier copy is the server's file, which it may replace again.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "plt/plt.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7TempFile.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

constexpr uid_t kThirdAccount = 4242;  // neither "nobody", nor the directory's owner, nor the server

// Host "s" with the sticky directory "/shared", owned by the server, holding
// "/shared/theirs.CATPart" of a third account that everyone may write, and a source
// "/src/m.CATPart" everyone may read.
class StickyDirectory : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "the third account's file is made by chown, which needs root";
    root_ = dir_ + "/hosts/s";
    fs::create_directories(root_ + "/shared");
    chmod((root_ + "/shared").c_str(), 01777);
    spit(root_ + "/src/m.CATPart", "new model");
    chmod((root_ + "/src").c_str(), 0755);
    chmod((root_ + "/src/m.CATPart").c_str(), 0644);
    theirs_ = root_ + "/shared/theirs.CATPart";
    spit(theirs_, "their model");
    ASSERT_EQ(chown(theirs_.c_str(), kThirdAccount, kThirdAccount), 0);
    chmod(theirs_.c_str(), 0666);
    addConfig("[host s]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "s", "local"), 0);
  }
  void expectTheirsUntouched(const std::string& what) {
    struct stat st{};
    ASSERT_EQ(lstat(theirs_.c_str(), &st), 0) << what;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << what;
    EXPECT_EQ(st.st_uid, kThirdAccount) << what;
    EXPECT_EQ(slurp(theirs_), "their model") << what;
  }
  std::string root_, theirs_;
};

TEST_F(StickyDirectory, NoCallRemovesRenamesOrReplacesAThirdAccountsFile) {
  spit(root_ + "/shared/ours.CATPart", "the server's file");  // made as the platform makes one
  const struct {
    const char* name;
    std::function<bool()> refused;
  } calls[] = {
      {"osCreateSymLink over it",
       [] { return osCreateSymLink("s", "nobody", "/src/m.CATPart", "/shared/theirs.CATPart") != 0; }},
      {"ftTempCreate replacing it",
       [] {
         x7::TempFile made;
         ftStatus_t ft = -1;
         return ftTempCreate("s", "nobody", "/shared/theirs.CATPart", 1, made.out(), &ft) == 0 && ft == 13 &&
                !made.get();
       }},
      {"osRename of it", [] { return osRename("s", "nobody", "/shared/theirs.CATPart", "mine.CATPart") != 0; }},
      {"osRename over it", [] { return osRename("s", "nobody", "/shared/ours.CATPart", "theirs.CATPart") != 0; }},
      {"osRemove of it", [] { return osRemove("s", "nobody", "/shared/theirs.CATPart") != 0; }},
      {"osCheckRemove of it",
       [] {
         integer result = -1;
         return osCheckRemove("s", "nobody", "/shared/theirs.CATPart", &result) == 0 && result == 13;
       }},
      {"x7CopyWorklocDir onto it",
       [] {
         integer mfail = 0;
         return x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", "/shared/theirs.CATPart", nullptr,
                                 0, &mfail) == 0 &&
                mfail != 0;
       }},
      {"x7CopyWorklocDir onto it, kept under a backup name",
       [] {
         integer mfail = 0;
         return x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", "/shared/theirs.CATPart",
                                 "theirs.bak", 0, &mfail) == 0 &&
                mfail != 0;
       }},
  };
  for (const auto& c : calls) {
    EXPECT_TRUE(c.refused()) << c.name;
    expectTheirsUntouched(c.name);
    EXPECT_EQ(slurp(root_ + "/shared/ours.CATPart"), "the server's file") << c.name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/shared/mine.CATPart"))) << c.name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/shared/theirs.bak"))) << c.name;
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_ + "/shared")) ++entries;
  EXPECT_EQ(entries, 2) << "nothing left beside the two files";
}

TEST_F(StickyDirectory, AnAccountCopiesTwiceIntoTheDirectory) {
  for (const char* content : {"first copy", "second copy"}) {
    spit(root_ + "/src/m.CATPart", content);
    integer mfail = -1;
    EXPECT_EQ(x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", "/shared/mine.CATPart", "mine.bak",
                               0, &mfail),
              0);
    EXPECT_EQ(mfail, 0) << content;
    EXPECT_EQ(slurp(root_ + "/shared/mine.CATPart"), content);
  }
  EXPECT_EQ(slurp(root_ + "/shared/mine.bak"), "first copy") << "the first copy kept under the backup name";
  expectTheirsUntouched("beside the copies");
}

}  // namespace
