// The file filters of a transfer to CATIA with the standard exits: the CATIA version check
// (switched by VYD_VALIDATE_CATIA_VERSION, the session's release against the file's), the
// drawing filter and the one warning about the drawings held back.
#include <gtest/gtest.h>

#include "exits_fixture.h"
#include "vyd/vydutil/x7toCat.h"

namespace {

using exits::ExitsTest;

// Runs the version check and the drawing filter on small sets of file objects and compares what
// stays, what is reported and which flags are set. The configuration text is a template argument,
// so each alias below is a fixture with its own setting, put into config_ by the constructor and
// so in place before GoogleTest calls SetUp. A test builds a set, passes its address to the filter
// and reads back the OBIDs that remain. The names collected by the drawing filter are the input of
// the warning, so those two calls run in that order.
template <const char* Config>
class Filters : public ExitsTest {
 public:
  Filters() { config_ = Config; }

 protected:
  // A set of copies of the objects, which the filters may release.
  SetOfObjects files(std::initializer_list<ObjectPtr> objs) {
    SetOfObjects s = low_set_create(4);
    for (ObjectPtr o : objs) {
      ObjectPtr c = nullptr;
      objCopy(o, &c);
      low_set_add(s, c);
    }
    return s;
  }
  // Keeps the order of the set, so a comparison also checks that the remaining objects stand in
  // their old order.
  static std::vector<std::string> ids(SetOfObjects s) {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(s, i)), "OBID"));
    return out;
  }
  // A null version leaves x0CatiaVersion unset, while "" sets it to an empty text. The id is also
  // the displayed name, so a reported line can be searched for it.
  ObjectPtr part(const char* id, const char* version) {
    ObjectPtr p = make("x0CatPrt", {{"OBID", id}, {"DisplayedName", id}});
    if (version) objSetAttribute(p, "x0CatiaVersion", version);
    return p;
  }
  // Hotfix and service pack are 9, above those of the files used with it (HF0SP3 and HF2SP0), so
  // the release alone tells the cases apart. The caller destroys the result.
  NVSET session(const char* release) {
    NVSET nv = nullptr;
    dlow_nvs_set(&nv, "CATIA_RELEASE", release);
    dlow_nvs_set(&nv, "CATIA_HOTFIX", "9");
    dlow_nvs_set(&nv, "CATIA_SERVICE_PACK", "9");
    return nv;
  }
};

// Named arrays at namespace scope, because a string literal cannot be a template argument while
// the address of a static array can.
constexpr char kOn[] = "VYD_VALIDATE_CATIA_VERSION=ON\n";
constexpr char kOff[] = "VYD_VALIDATE_CATIA_VERSION=OFF\n";
constexpr char kNone[] = "";
using VersionOn = Filters<kOn>;
using VersionOff = Filters<kOff>;
using Drawings = Filters<kNone>;

// With release 15 both R16 files go and leave a line each; with 16 nothing goes. E has an empty
// version and the item has none, and both stay in each case. The text "17x" counts as new enough
// too.
TEST_F(VersionOn, FilesOfANewerReleaseLeaveOneLineEachTheLaterElementFirst) {
  struct Case {
    const char* release;
    std::vector<std::string> kept;
    int lines;
  } cases[] = {
      {"15", {"E", "I"}, 2},
      {"16", {"A", "B", "E", "I"}, 0},
      {"17x", {"A", "B", "E", "I"}, 0},
  };
  ObjectPtr item = make("x0CTItem", {{"OBID", "I"}});
  for (const Case& k : cases) {
    SetOfObjects set = files({part("A", "R16HF0SP3"), part("B", "R16HF2SP0"), part("E", ""), item});
    NVSET nv = session(k.release);
    SetOfStrings stats = nullptr;
    // Neither 0 nor 1, so a call that leaves ok unset fails the comparison below.
    int ok = -1;
    integer mfail = -1;
    ASSERT_EQ(x7ValReadFileCatVer(nv, &set, &stats, &ok, &mfail), 0) << k.release;
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(ids(set), k.kept) << k.release;
    EXPECT_EQ(ok, k.lines ? 0 : 1);
    ASSERT_EQ(low_set_size(stats), k.lines);
    if (k.lines) {
      // A stands before B in the set, yet the line about B comes first.
      EXPECT_NE(std::string(low_set_get_str(stats, 0)).find("B"), std::string::npos);
      EXPECT_NE(std::string(low_set_get_str(stats, 1)).find("A"), std::string::npos);
    }
    low_set_destroy(&stats);
    dlow_nvs_destroy(&nv);
    objDisposeAll(set);
  }
}

// The check is switched on here and the file is R99, so it is the null session that keeps the
// file. No set of lines is created either.
TEST_F(VersionOn, NoSessionVersionChecksNothing) {
  SetOfObjects set = files({part("A", "R99HF0SP0")});
  SetOfStrings stats = nullptr;
  int ok = -1;
  integer mfail = -1;
  ASSERT_EQ(x7ValReadFileCatVer(nullptr, &set, &stats, &ok, &mfail), 0);
  EXPECT_EQ(ids(set), (std::vector<std::string>{"A"}));
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(stats, nullptr);
  objDisposeAll(set);
}

TEST_F(VersionOff, TheCheckIsOffUnlessSwitchedOn) {
  SetOfObjects set = files({part("A", "R99HF0SP0")});
  // Release 1 against a file of R99 would remove the file if the check ran.
  NVSET nv = session("1");
  SetOfStrings stats = nullptr;
  int ok = -1;
  integer mfail = -1;
  ASSERT_EQ(x7ValReadFileCatVer(nv, &set, &stats, &ok, &mfail), 0);
  EXPECT_EQ(ids(set), (std::vector<std::string>{"A"}));
  EXPECT_EQ(ok, 1);
  dlow_nvs_destroy(&nv);
  objDisposeAll(set);
}

// Three drawings carry two names: "sheet" occurs twice and gives one entry, and "other" comes
// first although it was added last.
TEST_F(Drawings, DrawingsLeaveTheSetAndEachNameIsWarnedAboutOnce) {
  ObjectPtr d1 = make("x0CatDrw", {{"OBID", "D1"}, {"DisplayedName", "sheet"}});
  ObjectPtr d2 = make("x0CatDrw", {{"OBID", "D2"}, {"DisplayedName", "sheet"}});
  ObjectPtr d3 = make("x0CatDrw", {{"OBID", "D3"}, {"DisplayedName", "other"}});
  SetOfObjects set = files({d1, part("A", nullptr), d2, d3});
  SetOfObjects names = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7DontSendDrawings(&set, &names, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ids(set), (std::vector<std::string>{"A"}));
  EXPECT_EQ(strings(names), (std::vector<std::string>{"other", "sheet"}));

  // A line that is already there must survive: 1 earlier line, 1 heading and 2 names make the 4
  // expected below.
  SetOfStrings stats = stringSet({"earlier"});
  int readOk = 1;
  ASSERT_EQ(x7AddDrawingWarning(&stats, names, &readOk, &mfail), 0);
  EXPECT_EQ(readOk, 0);
  const std::vector<std::string> lines = strings(stats);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "earlier");
  EXPECT_EQ(lines[1], "These CATIA V5 drawings were not sent to CATIA:");
  EXPECT_EQ(lines[2], "other");
  EXPECT_EQ(lines[3], "sheet");
  low_set_destroy(&stats);
  low_set_destroy(&names);
  objDisposeAll(set);
}

TEST_F(Drawings, NoDrawingLeavesTheNamesAbsentAndTheWarningOut) {
  SetOfObjects set = files({part("A", nullptr)});
  SetOfObjects names = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7DontSendDrawings(&set, &names, &mfail), 0);
  EXPECT_EQ(names, nullptr);
  SetOfStrings stats = nullptr;
  int readOk = 1;
  // The null names go straight from the filter into the warning, which must then leave both the
  // flag and the null set of lines as they were.
  ASSERT_EQ(x7AddDrawingWarning(&stats, names, &readOk, &mfail), 0);
  EXPECT_EQ(readOk, 1);
  EXPECT_EQ(stats, nullptr);
  objDisposeAll(set);
}

}  // namespace
