// File sizes on a host: the whole 64-bit value, the trusted user as the server's own
// account, and the failures (missing, refused, a directory, an undeclared host).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

class OsSize : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = dir_ + "/hosts/win";
    fs::create_directories(root_ + "/D/m");
    addConfig("[host win]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=WINDOWS\n");
    openHome();
  }
  std::string root_;
};

TEST_F(OsSize, TheWholeSizeIsAnsweredOrTheFailureSaid) {
  plttest::spit(root_ + "/D/m/small.model", "12345");
  // Sparse: five gigabytes of size without five gigabytes of disk.
  const long long big = 5LL << 30;
  plttest::spit(root_ + "/D/m/big.model", "");
  ASSERT_EQ(truncate((root_ + "/D/m/big.model").c_str(), big), 0);
  plttest::spit(root_ + "/D/m/shut/inside.model", "x");
  fs::permissions(root_ + "/D/m/shut", fs::perms(0000));
  struct Case {
    const char* host;
    const char* account;
    const char* path;
    PLTstatus status;
    long long size;
  } cases[] = {
      {"win", nullptr, "D:\\m\\small.model", 0, 5},
      {"win", PLT_TRUSTED_USER, "D:\\m\\big.model", 0, big},
      {"win", nullptr, "D:\\m\\missing.model", PLT_ERR_NOTFOUND, 0},
      {"win", nullptr, "D:\\m\\shut\\inside.model", PLT_ERR_IO, 0},
      {"win", nullptr, "D:\\m", PLT_ERR_IO, 0},
      {"nowhere", nullptr, "D:\\m\\small.model", PLT_ERR_ARG, 0},
  };
  for (const Case& c : cases) {
    long long size = -1;
    EXPECT_EQ(osGetSize(c.host, c.account, c.path, &size), c.status) << c.path;
    EXPECT_EQ(size, c.size) << c.path;
  }
  fs::permissions(root_ + "/D/m/shut", fs::perms(0700));
}

}  // namespace
