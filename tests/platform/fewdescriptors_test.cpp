// A file reached while the process has only a few descriptors left: the walk beneath the
// host's root holds the root, a few directories and the file, and when it cannot open
// them the file is answered as not reached (a failure), never as missing or refused, so
// that no caller takes it for gone and copies over it.
#include <filesystem>
#include <string>

#include "plt/ft.h"
#include "plt/fttemp.h"
#include "plt/os.h"
#include "plt/set.h"
#include "support/fewfds.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDepth = 40;
constexpr integer kTooManyOpenFiles = 24;  // the system's own code
constexpr integer kFtFailed = 5;
constexpr int kMostFreeForTheWalk = 8;  // the root and the eight directories it holds take one more

// Host "fd" with a file 40 directories deep, reached through an absolute link at the top
// of the tree: the kernel's own walk beneath the root refuses an absolute link, so the
// platform's walk serves every directory on the way.
class FewDescriptors : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = dir_ + "/hosts/fd";
    std::string dir = "/deep";
    for (int i = 0; i < kDepth; ++i) dir += "/d";
    fs::create_directories(root_ + dir);
    plttest::spit(root_ + dir + "/f.txt", "deep\n");
    fs::create_directory_symlink(root_ + "/deep", root_ + "/top");
    file_ = "/top" + dir.substr(std::string("/deep").size()) + "/f.txt";
    addConfig("[host fd]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  // Runs `body` in a child process left with `free` descriptors: its exit status.
  template <class Body>
  static int withFreeDescriptors(int free, Body body) {
    return plttest::inChild([&] { return plttest::leaveFreeDescriptors(free) ? body() : 100; });
  }
  std::string root_, file_;
};

TEST_F(FewDescriptors, AFileTheWalkCannotReachIsAFailureNotAMissingFile) {
  ASSERT_EQ(withFreeDescriptors(64, [&] {
              SetOfStrings lines = nullptr;
              integer ftstat = 99;
              const bool read = ftReadStringSet("fd", nullptr, file_.c_str(), &lines, &ftstat) == 0 && ftstat == 0 &&
                                low_set_size(lines) == 1;
              low_set_destroy(&lines);
              return read ? 0 : 1;
            }),
            0)
      << "with descriptors enough the file is read";
  // None free: the account cannot be looked up; one: a read holds the root for its call
  // and its account lookup finds none left; four: the walk stops a few directories down.
  for (const int free : {0, 1, 4}) {
    SCOPED_TRACE(free);
    const int failed = withFreeDescriptors(free, [&] {
      int out = 0;
      SetOfStrings lines = nullptr;
      integer ftstat = 99, code = 99;
      if (ftReadStringSet("fd", nullptr, file_.c_str(), &lines, &ftstat) != 0 || ftstat != kFtFailed || lines) out |= 1;
      low_set_destroy(&lines);
      if (osAccess("fd", nullptr, file_.c_str(), PLT_OS_READ, &code) == 0 || code != kTooManyOpenFiles) out |= 2;
      if (ftTransferAsBinary("fd", nullptr, file_.c_str(), "fd", nullptr, "/copy.txt", &ftstat) != 0 ||
          ftstat != kFtFailed)
        out |= 4;
      long long size = -1;
      const PLTstatus sized = osGetSize("fd", nullptr, file_.c_str(), &size);
      if (sized == 0 || sized == PLT_ERR_NOTFOUND) out |= 8;
      return out;
    });
    EXPECT_EQ(failed, 0) << "failed: 1 the read, 2 the access code, 4 the transfer, 8 the size";
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/copy.txt")));
  const std::string log = plttest::slurp(dir_ + "/plt.log");
  EXPECT_NE(log.find("Too many open files"), std::string::npos) << log;
}

// The temporary is put into place only while its directory's path still leads to it: a
// walk that runs out of descriptors before the rename says nothing of that, and answers a
// failure, never that the directory moved (which a DMU export tells its user as such).
TEST_F(FewDescriptors, APutIntoPlaceWhoseWalkRunsOutIsAFailureNotAMovedDirectory) {
  const std::string dir = file_.substr(0, file_.rfind('/'));
  const std::string local = root_ + "/deep" + dir.substr(std::string("/top").size());
  for (const bool keep : {false, true}) {
    int failures = 0;
    for (int free = 0; free <= kMostFreeForTheWalk + 4; ++free) {
      SCOPED_TRACE(std::string(keep ? "kept" : "renamed") + " with " + std::to_string(free) + " free");
      fs::remove(local + "/t.tmp");
      fs::remove(local + "/placed.txt");
      const int ft = plttest::inChild([&] {
        ftTemp_t temp = nullptr;
        ftStatus_t made = -1;
        if (ftTempCreate("fd", nullptr, (dir + "/t.tmp").c_str(), 0, &temp, &made) != 0 || made ||
            !plttest::leaveFreeDescriptors(free))
          return 100;
        ftStatus_t put = -1;
        const PLTstatus s = keep ? ftTempKeep(temp, &put) : ftTempRename(temp, "placed.txt", &put);
        return s ? 101 : static_cast<int>(put) & 0xff;
      });
      if (ft == kFtFailed) {
        ++failures;
        continue;
      }
      EXPECT_EQ(ft, 0);
      EXPECT_TRUE(fs::exists(local + (keep ? "/t.tmp" : "/placed.txt")));
    }
    EXPECT_GT(failures, 0) << "the walk before the rename ran out of descriptors at no count";
  }
}

}  // namespace
