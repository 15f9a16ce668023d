// The platform's text transfer between hosts: lines move with the line ends of the
// target's host, and the source's and target's accounts and paths are checked as for any
// transfer.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using plttest::slurp;
using plttest::spit;

// Runs ftTransferAsText between a UNIX and a WINDOWS host whose roots lie below the test home,
// then reads the target straight from disk. The host sections are added before the home opens, as
// it reads them then. Failures of the files arrive in ft with a returned status of 0, those of the
// arguments or hosts in the status.
class TextTransfer : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    fs::create_directories(dir_ + "/hosts/ux/x");
    fs::create_directories(dir_ + "/hosts/win/D/x");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + dir_ + "/hosts/ux\nPLT_HOST_OSTYPE=UNIX\n[host win]\nPLT_HOST_ROOT=" + dir_ +
              "/hosts/win\nPLT_HOST_OSTYPE=WINDOWS\n");
    openHome();
  }
};

TEST_F(TextTransfer, LineEndsFollowTheTargetHost) {
  // from and to are spelled as their host does, fromLocal and toLocal name the same files on disk.
  // An unfinished last line gains its line end, but an empty text stays empty.
  struct Case {
    const char *fromHost, *from, *fromLocal, *toHost, *to, *toLocal, *text, *want;
  } cases[] = {
      {"ux", "/x/a", "/hosts/ux/x/a", "win", "D:\\x\\a", "/hosts/win/D/x/a", "one\ntwo\n", "one\r\ntwo\r\n"},
      {"win", "D:\\x\\b", "/hosts/win/D/x/b", "ux", "/x/b", "/hosts/ux/x/b", "one\r\ntwo", "one\ntwo\n"},
      {"ux", "/x/c", "/hosts/ux/x/c", "ux", "/x/d", "/hosts/ux/x/d", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    spit(dir_ + c.fromLocal, c.text);
    ftStatus_t ft = -1;
    ASSERT_EQ(ftTransferAsText(c.fromHost, nullptr, c.from, c.toHost, nullptr, c.to, &ft), 0);
    EXPECT_EQ(ft, 0);
    EXPECT_EQ(slurp(dir_ + c.toLocal), c.want);
  }
}

TEST_F(TextTransfer, AMissingOrRefusedSourceOrAnUndeclaredHostWritesNothing) {
  ftStatus_t ft = -1;
  EXPECT_EQ(ftTransferAsText("ux", nullptr, "/x/none", "ux", nullptr, "/x/out", &ft), 0);
  EXPECT_EQ(ft, 2);
  spit(dir_ + "/hosts/ux/x/locked", "secret\n");
  // Only the write bit remains, so the file exists but cannot be read: 13, not 2.
  chmod((dir_ + "/hosts/ux/x/locked").c_str(), 0200);
  EXPECT_EQ(ftTransferAsText("ux", "someone", "/x/locked", "ux", nullptr, "/x/out", &ft), 0);
  EXPECT_EQ(ft, 13);
  EXPECT_NE(ftTransferAsText("nowhere", nullptr, "/x/a", "ux", nullptr, "/x/out", &ft), 0);
  EXPECT_FALSE(fs::exists(dir_ + "/hosts/ux/x/out"));
  EXPECT_EQ(ftTransferAsText("ux", nullptr, "/x/a", "ux", nullptr, "/x/out", nullptr), PLT_ERR_ARG);
}

}  // namespace
