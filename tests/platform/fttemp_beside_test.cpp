// A temporary made beside an entry under a fresh name and exchanged with it in one step:
// the entry's name holds the former entry or the whole file, the entry swapped out is
// told by its device and inode, set aside under a name or removed, and the exchange can
// be undone; a name it may not take, or a file system without the exchange, moves nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/src/fttemp_steps.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using plttest::slurp;
using plttest::spit;

// Device and inode together name one entry, so equality tells the same entry apart from another
// with equal bytes. Both stay zero when the path cannot be examined.
struct Identity {
  unsigned long long dev = 0, ino = 0;
};

// Uses lstat, not stat, so a link yields its own inode and not that of its target; the link test
// depends on this.
Identity identity(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

class TempBeside : public plttest::PltHomeTest {
 protected:
  // SetUp opens the home itself, because the host has to be in the configuration before the home
  // is opened.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    fs::create_directories(local("/loc"));
    addConfig("[host ux]\nPLT_HOST_ROOT=" + dir_ + "/hosts/ux\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    spit(local("/loc/m.model"), "former");
  }
  // The hook goes before the base teardown, so none outlives its test; the data a test hands it
  // lives on that test's stack.
  void TearDown() override {
    plt::setTempHook(nullptr, nullptr);
    PltHomeTest::TearDown();
  }
  std::string local(const std::string& p) const { return dir_ + "/hosts/ux" + p; }
  // Sorted because a directory is iterated in no specified order, while the tests compare against
  // fixed lists.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(local("/loc"))) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // A temporary beside /loc/m.model holding "copy".
  ftTemp_t made(const char* aside) {
    // Stays null if the creation is refused, which callers check before going on. The caller owns
    // the result and ends it with ftTempFree.
    ftTemp_t t = nullptr;
    ftStatus_t ft = -1;
    EXPECT_EQ(ftTempCreateBeside("ux", nullptr, "/loc/m.model", aside, 0644, &t, &ft), 0);
    EXPECT_EQ(ft, 0);
    if (t) {
      EXPECT_EQ(ftTempWriteData(t, 4, "copy", &ft), 0);
    }
    return t;
  }
};

TEST_F(TempBeside, ExchangedWithTheEntryAndTheEntrySetAsideOrRemoved) {
  // The cast gives both list elements the type const char*; a bare nullptr would leave the list's
  // type undeducible. Null means the swapped-out entry is removed, not renamed.
  for (const char* aside : {"m.bak", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(aside ? aside : "removed");
    spit(local("/loc/m.model"), "former");
    // This earlier backup tells the two rounds apart: setting aside under m.bak replaces it with
    // "former", while the removing round must leave it as it was.
    spit(local("/loc/m.bak"), "an earlier backup");
    const Identity former = identity(local("/loc/m.model"));
    ftTemp_t t = made(aside);
    ASSERT_NE(t, nullptr);
    const std::string path = ftTempPath(t);
    // A prefix test: rfind from position 0 can match only at the start. The temporary lies in the
    // entry's own directory.
    ASSERT_EQ(path.rfind("/loc/plt", 0), 0u) << path;
    const std::string own = local(path);
    EXPECT_EQ(slurp(local("/loc/m.model")), "former") << "nothing moves before the exchange";
    unsigned long long dev = 0, ino = 0;
    ftStatus_t ft = -1;
    ASSERT_EQ(ftTempExchange(t, &dev, &ino, &ft), 0);
    ASSERT_EQ(ft, 0);
    EXPECT_EQ(dev, former.dev);
    EXPECT_EQ(ino, former.ino);
    EXPECT_EQ(slurp(local("/loc/m.model")), "copy");
    // After the swap the temporary's name holds the former entry, which is what ftTempSetAside
    // then renames or removes.
    EXPECT_EQ(slurp(own), "former");
    EXPECT_EQ(ftTempSetAside(t, &ft), 0);
    EXPECT_EQ(ft, 0);
    ftTempFree(t);
    EXPECT_EQ(slurp(local("/loc/m.model")), "copy");
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(slurp(local("/loc/m.bak")), aside ? "former" : "an earlier backup");
    EXPECT_EQ(entries(), (std::vector<std::string>{"m.bak", "m.model"}));
  }
}

// A link under the name is an entry: it is swapped out itself, wherever it leads, and what
// it leads to is never written.
TEST_F(TempBeside, ALinkUnderTheNameIsExchangedItself) {
  spit(local("/loc/real.model"), "real");
  fs::remove(local("/loc/m.model"));
  // The target is relative, so the link still leads to real.model once it is called m.bak in the
  // same directory.
  fs::create_symlink("real.model", local("/loc/m.model"));
  const Identity link = identity(local("/loc/m.model"));
  ftTemp_t t = made("m.bak");
  ASSERT_NE(t, nullptr);
  unsigned long long dev = 0, ino = 0;
  ftStatus_t ft = -1;
  ASSERT_EQ(ftTempExchange(t, &dev, &ino, &ft), 0);
  ASSERT_EQ(ft, 0);
  // Had the exchange reported the link's target, this would be the inode of real.model instead.
  EXPECT_EQ(ino, link.ino);
  EXPECT_EQ(ftTempSetAside(t, &ft), 0);
  ftTempFree(t);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(local("/loc/m.model"))));
  EXPECT_EQ(slurp(local("/loc/m.model")), "copy");
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(local("/loc/m.bak"))));
  EXPECT_EQ(fs::read_symlink(local("/loc/m.bak")), "real.model");
  EXPECT_EQ(slurp(local("/loc/real.model")), "real");
}

TEST_F(TempBeside, AnExchangeUndoneLeavesTheEntryAndRemovesTheTemporary) {
  const Identity former = identity(local("/loc/m.model"));
  ftTemp_t t = made("m.bak");
  ASSERT_NE(t, nullptr);
  unsigned long long dev = 0, ino = 0;
  ftStatus_t ft = -1;
  ASSERT_EQ(ftTempExchange(t, &dev, &ino, &ft), 0);
  ASSERT_EQ(ftTempExchangeBack(t, &ft), 0);
  EXPECT_EQ(ft, 0);
  // The call itself succeeds again; that there was nothing to do shows only in the file status, so
  // both values are checked.
  EXPECT_EQ(ftTempExchangeBack(t, &ft), 0);
  EXPECT_EQ(ft, 5) << "nothing left to undo";
  EXPECT_EQ(ftTempSetAside(t, &ft), 0);
  EXPECT_EQ(ft, 5) << "nothing exchanged to set aside";
  ftTempFree(t);
  EXPECT_EQ(slurp(local("/loc/m.model")), "former");
  // Equal bytes could come from a copy; the equal inode shows that the very same entry is back
  // under its name.
  EXPECT_EQ(identity(local("/loc/m.model")).ino, former.ino);
  EXPECT_EQ(entries(), std::vector<std::string>{"m.model"});
}

// Each refusal moves nothing: the entry keeps its name and bytes, and no temporary stays.
TEST_F(TempBeside, RefusalsMoveNothing) {
  struct Case {
    const char* name;
    const char* aside;
    void (*before)(const std::string& loc);  // after the making, before the exchange
    // Above zero, the errno the hook reports at the exchange; zero, no failure; -1, a mark for the
    // row whose temporary is replaced by another file.
    int hookErrno;
    // The creation's return value, its file status and the exchange's file status. A madeFt of -1
    // means the creation left the status untouched; exchangeFt is not looked at when the creation
    // is refused.
    PLTstatus made, madeFt, exchangeFt;
  } cases[] = {
      {"a directory under the aside name", "sub", nullptr, 0, 0, 21, 0},
      {"the aside name with a separator", "a/b", nullptr, 0, PLT_ERR_ARG, -1, 0},
      {"the aside name is the entry's own", "m.model", nullptr, 0, PLT_ERR_ARG, -1, 0},
      {"a directory put under the name", "m.bak",
       [](const std::string& loc) {
         // The entry is moved to kept.model, not deleted, so its bytes can still be compared at
         // the end of the row.
         fs::rename(loc + "/m.model", loc + "/kept.model");
         fs::create_directory(loc + "/m.model");
       },
       0, 0, 0, 21},
      {"the entry gone from under the name", "m.bak",
       [](const std::string& loc) { fs::rename(loc + "/m.model", loc + "/kept.model"); }, 0, 0, 0, 1},
      {"the temporary replaced", "m.bak", nullptr, -1, 0, 0, 1},
      {"a file system without the exchange", "m.bak", nullptr, EINVAL, 0, 0, FT_TEMP_NO_EXCHANGE},
      {"the exchange refused, an entry busy", "m.bak", nullptr, EBUSY, 0, 0, FT_TEMP_REFUSED},
      {"the exchange refused, another file system", "m.bak", nullptr, EXDEV, 0, 0, FT_TEMP_REFUSED},
      {"the exchange failing otherwise", "m.bak", nullptr, EIO, 0, 0, FT_TEMP_REFUSED},
      {"the exchange refused for want of the right", "m.bak", nullptr, EPERM, 0, 0, 13},
  };
  struct Hook {
    int err;
    std::string loc;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty directory; a kept.model left by an earlier row would otherwise
    // be taken for this row's entry.
    fs::remove_all(local("/loc"));
    fs::create_directories(local("/loc/sub"));
    spit(local("/loc/m.model"), "former");
    ftTemp_t t = nullptr;
    ftStatus_t ft = -1;
    // The refusals differ in form: a directory named "sub" returns 0 with file status 21, while
    // "a/b" returns PLT_ERR_ARG with the status still -1. Both leave the handle null.
    EXPECT_EQ(ftTempCreateBeside("ux", nullptr, "/loc/m.model", c.aside, 0644, &t, &ft), c.made);
    EXPECT_EQ(ft, c.madeFt);
    if (c.made == 0 && c.madeFt == 0) {
      ASSERT_NE(t, nullptr);
      ftTempWriteData(t, 4, "copy", &ft);
      // Copied out now because the name is still needed after the temporary is freed.
      const std::string own = local(ftTempPath(t));
      if (c.before) c.before(local("/loc"));
      if (c.hookErrno < 0) {  // the temporary's name given to another file
        spit(local("/loc/other"), "other");
        // The rename puts a different inode under the temporary's name, so both the exchange and
        // ftTempFree meet a file that is not theirs.
        fs::rename(local("/loc/other"), own);
      }
      Hook hook{c.hookErrno > 0 ? c.hookErrno : 0, local("/loc")};
      // Without captures the lambda converts to a plain function pointer, so the row's errno
      // travels through data. Steps other than kExchanging get 0 and proceed.
      plt::setTempHook(
          [](plt::TempStep s, const char*, void* data) {
            return s == plt::TempStep::kExchanging ? static_cast<Hook*>(data)->err : 0;
          },
          &hook);
      unsigned long long dev = 0, ino = 0;
      EXPECT_EQ(ftTempExchange(t, &dev, &ino, &ft), 0);
      // For example, an injected EPERM must surface as 13, EINVAL as FT_TEMP_NO_EXCHANGE and EBUSY
      // as FT_TEMP_REFUSED, while the call itself returns 0.
      EXPECT_EQ(ft, c.exchangeFt);
      // Removed before the free, since the hook's data goes out of scope with this block.
      plt::setTempHook(nullptr, nullptr);
      ftTempFree(t);
      if (c.hookErrno < 0) {
        EXPECT_EQ(slurp(own), "other") << "another's file is not removed";
        fs::remove(own);
      }
    } else {
      EXPECT_EQ(t, nullptr);
    }
    // Two rows move the entry to kept.model before the exchange; in the others it must still be
    // under its own name.
    const std::string kept = fs::exists(local("/loc/kept.model")) ? "/loc/kept.model" : "/loc/m.model";
    EXPECT_EQ(slurp(local(kept)), "former");
    EXPECT_TRUE(fs::is_directory(local("/loc/sub")));
    EXPECT_FALSE(fs::exists(local("/loc/m.bak")));
    for (const std::string& e : entries()) EXPECT_NE(e.rfind("plt", 0), 0u) << e << " left";
  }
}

}  // namespace
