// The create dialogs of the CATIA V5 file classes through ValidateDialog: the typed name
// completed by the origin object's class, put below the work-location subdirectory of the
// target system with the separators of the dialog host's system, refused rather than cut
// when too long, and no bad-argument set handed back; the representation dialog's kept
// file name.
#include <gtest/gtest.h>

#include <algorithm>

#include "ctfile_fixture.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;

// Both the parameterised placing table and the single tests below build on this fixture, so every
// validation goes through one call path and compares only the texts it caused itself.
class V5Dialogs : public CtFileTest {
 protected:
  // Both values start at -1, so an output the call never wrote cannot pass for the 0 of success.
  struct Result {
    PLTstatus st = -1;
    integer mfail = -1;
  };
  // A caller that passes bad receives the bad-argument set itself and must look after it.
  // Otherwise the local b takes it and is destroyed here with the other output sets. When bad is
  // given, b simply stays null.
  Result validate(ObjectPtr dlg, const char* originClass, ObjectPtr origin, SetOfStrings* bad = nullptr) {
    SetOfStrings es = nullptr, b = nullptr;
    SetOfObjects eo = nullptr;
    Result r;
    r.st = _ValidateDialogAtClass(nullptr, 0, dlg, originClass, origin, &es, &eo, bad ? bad : &b, &r.mfail);
    low_set_destroy(&b);
    low_set_destroy(&es);
    ulyObjDisposeAll(&eo);
    return r;
  }
  // n is a count taken earlier from shown(). The min keeps the start iterator within the list, so
  // a count at or past the end gives an empty result.
  V shownSince(size_t n) const {
    V all = shown();
    return V(all.begin() + static_cast<long>(std::min(n, all.size())), all.end());
  }
};

// The pointers own nothing, so a text built at run time has to live in a namespace-scope constant,
// as kLongestSub does, and not in a temporary.
struct PlaceCase {
  const char* name;
  const char* config;  // plt.cfg lines before the hosts
  const char* host;
  const char* typed;  // nullptr: RelDirPath unset
  const char* rel;    // RelDirPath afterwards
  integer mfail;
  V shown;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class Placing : public V5Dialogs, public ::testing::WithParamInterface<PlaceCase> {
 protected:
  // Set in the constructor because that runs before SetUp, and GetParam() is already valid here.
  Placing() { config_ = GetParam().config; }
};

TEST_P(Placing, TheCompletedNameGoesBelowTheTargetSystemsSubdirectory) {
  const PlaceCase& c = GetParam();
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V5"}});
  ObjectPtr dlg = make("x1CPtCre", {{"HostName", c.host}});
  if (c.typed) objSetAttribute(dlg, "RelDirPath", c.typed);
  // Counted after the dialog is prepared, so only texts from the validation are compared.
  const size_t before = shown().size();
  const Result r = validate(dlg, "x0CatPrt", make("x0CatPrt"));
  // A refusal shows up in mfail alone; the status is 0 for the refused cases too.
  EXPECT_EQ(r.st, 0);
  EXPECT_EQ(r.mfail, c.mfail);
  EXPECT_EQ(text(dlg, "RelDirPath"), c.rel);
  EXPECT_EQ(shownSince(before), c.shown);
}

const std::string kLongSub = "VYD_CT_V5_SUBDIR=" + std::string(243, 'd') + "\n";  // 243 + "/" + 12 = 256
// 242 + "/" + 12 for "part.CATPart" = 255, the longest path the table expects to be accepted.
const std::string kLongestSub = "VYD_CT_V5_SUBDIR=" + std::string(242, 'd') + "\n";
const std::string kLongestRel = std::string(242, 'd') + "/part.CATPart";
const std::string kLongName(248, 'n');  // 248 + ".CATPart" = 256
// The completed name is expected in RelDirPath although it is refused: completion happens before
// the length counts, and only the subdirectory is left off.
const std::string kLongNameDone = kLongName + ".CATPart";
// The host section names no system, so no separator can be chosen. That matters only with a
// subdirectory: 1001 with one, 0 without, and no text in either case.
const char kOdd[] = "VYD_CT_V5_SUBDIR=cat\n[host odd]\nPLT_HOST_ROOT=/tmp\n";
INSTANTIATE_TEST_SUITE_P(
    Table, Placing,
    ::testing::Values(
        PlaceCase{"NoSubdirectory", "", "ux", "part", "part.CATPart", 0, {}},
        PlaceCase{"Unix", "VYD_CT_V5_SUBDIR=cat\\v5\n", "ux", "part", "cat/v5/part.CATPart", 0, {}},
        PlaceCase{"Windows", "VYD_CT_V5_SUBDIR=cat/v5\n", "win", "part", "cat\\v5\\part.CATPart", 0, {}},
        PlaceCase{"Null", "VYD_CT_V5_SUBDIR=cat\n", "ux", nullptr, "cat/Null.CATPart", 0, {}},
        PlaceCase{"SubdirectoryTwice", "VYD_CT_V5_SUBDIR=cat\n", "ux", "cat/p.CATPart", "cat/cat/p.CATPart", 0, {}},
        PlaceCase{"UnknownSystemWithSubdirectory", kOdd, "odd", "part", "part.CATPart", 1001, {}},
        PlaceCase{"UnknownSystemWithout", "[host odd]\nPLT_HOST_ROOT=/tmp\n", "odd", "part", "part.CATPart", 0, {}},
        PlaceCase{"Longest", kLongestSub.c_str(), "ux", "part", kLongestRel.c_str(), 0, {}},
        PlaceCase{"TooLong", kLongSub.c_str(), "ux", "part", "part.CATPart", 1001, {"91g2AsmPos010 ATTR=RelDirPath"}},
        PlaceCase{"TooLongAName", "", "ux", kLongName.c_str(), kLongNameDone.c_str(), 1001,
                  {"91g2AsmPos010 ATTR=RelDirPath"}}),
    [](const auto& info) { return std::string(info.param.name); });

// "t.txt.old" stays as typed, while "table" gains ".txt". The representation dialog has no kept
// file name here, so "housing" gets no extension.
TEST_F(V5Dialogs, EachDialogCompletesWithItsOriginsClass) {
  struct Case {
    const char* dialog;
    const char* origin;
    const char* typed;
    const char* rel;
  } cases[] = {
      {"x1CDrCre", "x0CatDrw", "sheet", "sheet.CATDrawing"}, {"x1CgrCre", "x0CatCgr", "shape", "shape.cgr"},
      {"x1CArCre", "x0CatArc", "all", "all.VYDArchive"},     {"x1CAnCre", "x0CatAna", "load", "load.CATAnalysis"},
      {"x1CDTCre", "x0GenDes", "table", "table.txt"},        {"x1CDTCre", "x0GenDes", "t.txt.old", "t.txt.old"},
      {"x1RepCre", "x0CatRep", "housing", "housing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    ObjectPtr dlg = make(c.dialog, {{"RelDirPath", c.typed}, {"HostName", "ux"}});
    const Result r = validate(dlg, c.origin, make(c.origin));
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(text(dlg, "RelDirPath"), c.rel);
    EXPECT_EQ(text(dlg, "CreateImmediately"), "-") << "the parent's check ran";
  }
}

TEST_F(V5Dialogs, ARepresentationDialogCompletesWithTheExtensionOfTheFileItWasGiven) {
  ObjectPtr dlg = make("x1RepCre", {{"HostName", "ux"}});
  integer mfail = -1;
  ASSERT_EQ(_x3SetCatiaFileToDlgAtClass(nullptr, 0, dlg, "sub/housing.stp", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(dlg, "RelDirPath"), "sub/housing.stp") << "the parent placed the file";
  EXPECT_EQ(text(dlg, "x0OrigRelDirPath"), "sub/housing.stp");
  // Only RelDirPath is replaced. The extension comes from x0OrigRelDirPath, so "cover" becomes
  // "cover.stp", without the kept name's "sub/".
  objSetAttribute(dlg, "RelDirPath", "cover");
  const Result r = validate(dlg, "x0CatRep", make("x0CatRep"));
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(text(dlg, "RelDirPath"), "cover.stp");
  // A later confirmation completes from the same kept name.
  objSetAttribute(dlg, "RelDirPath", "lid.igs");
  // A different extension does not count as complete: ".stp" is appended to "lid.igs".
  EXPECT_EQ(validate(dlg, "x0CatRep", make("x0CatRep")).mfail, 0);
  EXPECT_EQ(text(dlg, "RelDirPath"), "lid.igs.stp");
}

TEST_F(V5Dialogs, NoBadArgumentSetIsHandedBackAndAMissingArgumentIsFatal) {
  ObjectPtr dlg = make("x1CPtCre", {{"RelDirPath", "p"}, {"HostName", "ux"}});
  // The set starts filled, so the null check below proves that the call reset the caller's
  // pointer.
  SetOfStrings bad = low_set_create_str(1);
  low_set_add_str(bad, "left over");
  EXPECT_EQ(validate(dlg, "x0CatPrt", make("x0CatPrt"), &bad).mfail, 0);
  EXPECT_EQ(bad, nullptr);

  SetOfStrings es = nullptr;
  SetOfObjects eo = nullptr;
  integer mfail = -1;
  // Called directly because validate() would replace a null bad set with its own.
  EXPECT_EQ(_ValidateDialogAtClass(nullptr, 0, dlg, "x0CatPrt", make("x0CatPrt"), &es, &eo, nullptr, &mfail), 10);
  EXPECT_EQ(text(dlg, "RelDirPath"), "p.CATPart") << "nothing done";
}

}  // namespace
