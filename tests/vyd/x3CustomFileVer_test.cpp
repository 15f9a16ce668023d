// The CATIA version of a file through the stubs: stored from the save's information,
// read back as decimal numbers, and compared with the asking CATIA's release.
#include <string>

#include "exits_fixture.h"

namespace {

using exits::ExitsTest;

class FileVer : public ExitsTest {};

TEST_F(FileVer, TheVersionTextIsReadAsDecimalNumbers) {
  // One input text and the four results expected from it. A release of -1 stands for no release
  // read, while hotfix and service pack default to 0.
  struct Case {
    const char* text;  // null: unset
    integer release, hotfix, sp, mfail;
  } cases[] = {
      {nullptr, -1, 0, 0, 0},
      {"", -1, 0, 0, 0},
      {"R16HF0SP3", 16, 0, 3, 0},
      {"R16HF08SP1", 16, 8, 1, 0},  // a leading zero is no octal prefix
      {"R16", 16, 0, 0, 0},
      {"R16HFxSP1", 16, 0, 0, 0},
      {"X16HF1SP1", -1, 0, 0, 0},  // not beginning with R: the presets, no error
      {"R", -1, 0, 0, 1001},
      {"R99999999999HF1SP1", -1, 0, 0, 0},  // beyond the integer range: the scan ends
      {"R16HF1SP99999999999", 16, 1, 0, 0},
  };
  // The scan runs left to right and keeps what it has read before it stops. R16HFxSP1 gives 16, 0,
  // 0: the x ends it, so the 1 behind SP is not reached. A lone R is the one case that reports
  // 1001.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    ObjectPtr file = make("x0CatPrt");
    // A null case leaves the attribute unset and an empty one sets it to "", so both ways of
    // having no version are covered.
    if (c.text) objSetAttribute(file, "x0CatiaVersion", c.text);
    // 7 is none of the expected results, so outputs the call does not write would show up, also in
    // the rows where only the presets come back.
    integer r = 7, h = 7, s = 7, mfail = -1;
    ASSERT_EQ(_x3GetCatFileVerAtClass(nullptr, 0, file, &r, &h, &s, &mfail), 0);
    EXPECT_EQ(r, c.release);
    EXPECT_EQ(h, c.hotfix);
    EXPECT_EQ(s, c.sp);
    EXPECT_EQ(mfail, c.mfail);
  }
}

// All three values are required, and an empty one counts as absent. The length covers letters and
// digits: R1234567HF12345SP1 is 1+7+2+5+2+1 = 18 characters and is stored, while 8, 5 and 2 digits
// give 20 and nothing is written.
TEST_F(FileVer, TheVersionIsWrittenOnlyFromThreeValuesAndWithinItsLength) {
  struct Case {
    const char *release, *hotfix, *sp;  // null: not in the set
    const char* stored;
  } cases[] = {
      {"16", "0", "3", "R16HF0SP3"},
      {"16", "0", nullptr, "<none>"},
      {"16", "0", "", "<none>"},
      {"1234567", "12345", "1", "R1234567HF12345SP1"},  // 18 characters
      {"12345678", "12345", "12", "<none>"},             // 20 characters: not written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ObjectPtr file = make("x0CatPrt");
    NVSET infos = nullptr;
    // An entry the call has no use for, to show that other names in the set do not disturb the
    // reading.
    dlow_nvs_set(&infos, "OTHER", "x");
    if (c.release) dlow_nvs_set(&infos, "CATIA_RELEASE", c.release);
    if (c.hotfix) dlow_nvs_set(&infos, "CATIA_HOTFIX", c.hotfix);
    if (c.sp) dlow_nvs_set(&infos, "CATIA_SERVICE_PACK", c.sp);
    integer mfail = -1;
    ASSERT_EQ(_x3SetCatiaVersionInfoAtClass(nullptr, 0, file, infos, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(file, "x0CatiaVersion"), c.stored);
    dlow_nvs_destroy(&infos);
  }
  // Without an information set the call succeeds and the version already on the file must survive;
  // it is not emptied.
  ObjectPtr file = make("x0CatPrt", {{"x0CatiaVersion", "R1HF2SP3"}});
  integer mfail = -1;
  ASSERT_EQ(_x3SetCatiaVersionInfoAtClass(nullptr, 0, file, nullptr, &mfail), 0);
  EXPECT_EQ(text(file, "x0CatiaVersion"), "R1HF2SP3");
}

// The file is release 16, hotfix 0, service pack 3, and the current service pack is 0 in each row.
// Hotfix -5 at release 16 still reads, and hotfix 9 at release 15 does not help: only the release
// decides.
TEST_F(FileVer, AFileIsUnreadableOnlyForALowerCurrentRelease) {
  struct Case {
    integer cur, curHotfix;
    int readOk;
  } cases[] = {{16, 0, 1}, {18, 0, 1}, {16, -5, 1}, {15, 9, 0}};
  ObjectPtr file = make("x0CatPrt", {{"DisplayedName", "Bracket"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cur);
    int ok = -1;
    // An invalid non-null pointer, so the "<null>" expected for a readable file proves that the
    // call clears the output. It must not be read before the call.
    string message = reinterpret_cast<string>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3ValFileVerForReadAtClass(nullptr, 0, file, 16, 0, 3, c.cur, c.curHotfix, 0, &ok, &message, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(ok, c.readOk);
    const std::string m = taken(message);
    if (c.readOk) {
      EXPECT_EQ(m, "<null>");
    } else {
      // Only the class in parentheses and one phrase are checked, which leaves the rest of the
      // wording free to change.
      EXPECT_NE(m.find("(x0CatPrt)"), std::string::npos) << m;
      EXPECT_NE(m.find("cannot be read"), std::string::npos) << m;
    }
  }
}

}  // namespace
