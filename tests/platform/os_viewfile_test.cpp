// The file calls a writer of a whole file needs on a host: creating the empty file,
// appending lines with the host's line ends, the type of an entry, whether it could be
// removed, and the clock's date and time texts.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "plt/ft.h"
#include "plt/nls.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sys.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

// Lays out two host roots in the test's directory, a UNIX one and a WINDOWS one, so a test can
// make an entry through the os and ft calls and then check it on the real disk under ux_ or win_.
class OsViewFile : public plttest::PltHomeTest {
 protected:
  // The home must stay closed until SetUp has added the two host sections; openHome() then runs
  // last.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    win_ = dir_ + "/hosts/win";
    fs::create_directories(ux_ + "/v");
    fs::create_directories(win_ + "/D/v");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n[host win]\nPLT_HOST_ROOT=" + win_ +
              "\nPLT_HOST_OSTYPE=WINDOWS\n");
    openHome();
  }
  void TearDown() override {
    // Undoes the 0555 that the removal test sets: names in a directory without write permission
    // cannot be unlinked. TearDown also runs when a failed assertion ended the test early.
    fs::permissions(ux_ + "/v", fs::perms(0755));
    PltHomeTest::TearDown();
  }
  // The caller owns the returned set and must pass it to low_set_destroy.
  static SetOfStrings lines(std::initializer_list<const char*> ls) {
    SetOfStrings s = low_set_create_str(4);
    for (const char* l : ls) low_set_add_str(s, l);
    return s;
  }
  std::string ux_, win_;
};

TEST_F(OsViewFile, AFileIsCreatedEmptyOnceAndLinesAreAppendedWithTheHostsLineEnds) {
  EXPECT_EQ(osCreateFile("ux", nullptr, "/v/a.plmxml", 0666), 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/v/a.plmxml"), "");
  EXPECT_EQ(osCreateFile("ux", nullptr, "/v/a.plmxml", 0666), PLT_ERR_IO) << "an existing file stays";
  EXPECT_EQ(osCreateFile("ux", nullptr, "/missing/a.plmxml", 0666), PLT_ERR_NOTFOUND);
  EXPECT_EQ(osCreateFile("nowhere", nullptr, "/v/a.plmxml", 0666), PLT_ERR_ARG);

  // The empty string in the middle has to come out as a line of its own, giving "<a>\n\n</a>\n" on
  // ux.
  SetOfStrings s = lines({"<a>", "", "</a>"});
  integer ft = -1;
  EXPECT_EQ(ftAppendStringSet("ux", nullptr, "/v/a.plmxml", s, &ft), 0);
  EXPECT_EQ(ft, 0);
  EXPECT_EQ(ftAppendStringSet("ux", nullptr, "/v/a.plmxml", s, &ft), 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/v/a.plmxml"), "<a>\n\n</a>\n<a>\n\n</a>\n");
  // The drive letter is a directory under the host root: D:\v\b.3dxml lands in win_/D/v/b.3dxml.
  ASSERT_EQ(osCreateFile("win", nullptr, "D:\\v\\b.3dxml", 0666), 0);
  EXPECT_EQ(ftAppendStringSet("win", nullptr, "D:\\v\\b.3dxml", s, &ft), 0);
  EXPECT_EQ(plttest::slurp(win_ + "/D/v/b.3dxml"), "<a>\r\n\r\n</a>\r\n");
  // The call itself answers 0 even here; the failure on the file is told only through ft.
  EXPECT_EQ(ftAppendStringSet("ux", nullptr, "/v/missing.plmxml", s, &ft), 0);
  EXPECT_EQ(ft, 1) << "append never creates";
  EXPECT_FALSE(fs::exists(ux_ + "/v/missing.plmxml"));
  low_set_destroy(&s);
}

TEST_F(OsViewFile, TheTypeAndTheRemovalCheckAnswerForTheAccount) {
  plttest::spit(ux_ + "/v/old.jt", "x");
  fs::create_directories(ux_ + "/v/sub");
  integer type = -1;
  EXPECT_EQ(osGetFileType("ux", nullptr, "/v/old.jt", &type), 0);
  // The file type bits of st_mode: 0x8000 is S_IFREG, 0x4000 below is S_IFDIR.
  EXPECT_EQ(type, 0x8000);
  EXPECT_EQ(osGetFileType("ux", nullptr, "/v/sub", &type), 0);
  EXPECT_EQ(type, 0x4000);
  EXPECT_EQ(osGetFileType("ux", nullptr, "/v/none", &type), PLT_ERR_NOTFOUND);
  // A failed look overwrites the 0x4000 left from the call before, so no stale type survives.
  EXPECT_EQ(type, 0);

  // The verdict is an errno value in the out parameter, while the call returns 0: ENOENT is 2,
  // EISDIR is 21.
  struct Case {
    const char* path;
    integer result;
  } cases[] = {{"/v/old.jt", 0}, {"/v/none", 2}, {"/v/sub", 21}};
  for (const Case& c : cases) {
    integer r = -5;
    EXPECT_EQ(osCheckRemove("ux", nullptr, c.path, &r), 0) << c.path;
    EXPECT_EQ(r, c.result) << c.path;
  }
  // Removing or creating a name writes to its directory, so closing /v turns old.jt from 0 to 13
  // (EACCES) with the file itself untouched.
  fs::permissions(ux_ + "/v", fs::perms(0555));
  integer r = -5;
  EXPECT_EQ(osCheckRemove("ux", nullptr, "/v/old.jt", &r), 0);
  EXPECT_EQ(r, 13);
  EXPECT_EQ(osCreateFile("ux", nullptr, "/v/new.plmxml", 0666), PLT_ERR_IO);
}

TEST_F(OsViewFile, DateAndTimeComeFromThePlatformClock) {
  // Single digits are pinned to show the zero padding: month 3 becomes "03", hour 5 "05".
  ASSERT_EQ(sysPinClock(2026, 3, 4, 5, 6, 7), 0);
  string date = nullptr, time = nullptr;
  EXPECT_EQ(sysGetDate(&date), 0);
  EXPECT_EQ(sysGetTime(&time), 0);
  EXPECT_STREQ(date, "2026-03-04");
  EXPECT_STREQ(time, "05:06:07");
  // Both texts belong to the caller.
  nlsStrFree(date);
  nlsStrFree(time);
  sysPinClock(0, 0, 0, 0, 0, 0);
}

}  // namespace
