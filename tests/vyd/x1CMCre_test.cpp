// The create and copy dialogs' checks through ValidateDialog: the ".model" name, the
// work-location subdirectory of the target system with its host's separators, the
// template check, the confirmation flag and the bad-field list; the template values; and
// the file dialog's default work location.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"

namespace {

using namespace cttest;

class Dialogs : public CtFileTest {
 protected:
  // Sends ValidateDialog and returns its status. A test that wants to look at the bad-field list
  // passes its own pointer; otherwise a local list takes it and is destroyed here.
  PLTstatus validate(ObjectPtr dlg, ObjectPtr origin, integer* mfail, SetOfStrings* bad = nullptr) {
    SetOfStrings es = nullptr, b = nullptr;
    SetOfObjects eo = nullptr;
    PLTstatus st = _ValidateDialogAtClass(nullptr, 0, dlg, "x0CTMod", origin, &es, &eo, bad ? bad : &b, mfail);
    low_set_destroy(&b);
    return st;
  }
  void templates(std::initializer_list<const char*> paths) {
    // Both path attributes get the same name, so a template is found whichever of them is
    // searched. Calling it with a name twice stores two separate objects.
    for (const char* p : paths) store("x0CTTemp", {{"WorkingRelativePath", p}, {"RelativePath", p}});
  }
};

// One configured subdirectory, the host that decides the separators, and the name expected
// afterwards.
struct SubCase {
  const char* name;
  const char* config;  // plt.cfg lines
  const char* host;
  const char* rel;     // RelDirPath afterwards
  integer mfail;
};
// Lets GoogleTest print the case name instead of the bytes of the struct.
void PrintTo(const SubCase& c, std::ostream* os) { *os << c.name; }

class Subdirectory : public Dialogs, public ::testing::WithParamInterface<SubCase> {
 protected:
  // GoogleTest runs the constructor before SetUp, so the configuration of the case is in place
  // before any set-up work starts.
  Subdirectory() { config_ = GetParam().config; }
};

TEST_P(Subdirectory, TheNameGoesBelowTheTargetSystemsSubdirectory) {
  const SubCase& c = GetParam();
  // The target system selects the setting: with V4 the subdirectory comes from VYD_CT_V4_SUBDIR.
  setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
  // RelativePath and the flag start with values that the check must change: the path is emptied in
  // every case, and "+" turns to "-" only when the check passes.
  ObjectPtr dlg = make("x1CMCre2", {{"RelDirPath", "part"}, {"RelativePath", "x"}, {"DataItemDesc", "D"},
                                    {"HostName", c.host}, {"x0ActionCanceled", "+"}});
  integer mfail = -1;
  EXPECT_EQ(validate(dlg, make("x0CTMod"), &mfail), 0);
  EXPECT_EQ(mfail, c.mfail);
  // In the refused case the name has still received its ".model" ending, but not the subdirectory.
  EXPECT_EQ(text(dlg, "RelDirPath"), c.rel);
  EXPECT_EQ(text(dlg, "RelativePath"), "");
  EXPECT_EQ(text(dlg, "x0ActionCanceled"), c.mfail ? "+" : "-");
}

// With a 250-character directory the joined name would have 250 + 1 + 10 = 261 characters and is
// refused. The case keeps only a pointer into this string, so the string must live as long as the
// tests do.
const std::string kLong = "VYD_CT_V4_SUBDIR=" + std::string(250, 'd') + "\n";
// The Unix and Windows cases write the setting with the other system's separator, so they pass
// only if the separators are converted for the host.
INSTANTIATE_TEST_SUITE_P(
    Table, Subdirectory,
    ::testing::Values(SubCase{"None", "", "ux", "part.model", 0},
                      SubCase{"Unix", "VYD_CT_V4_SUBDIR=cat\\v4\n", "ux", "cat/v4/part.model", 0},
                      SubCase{"Windows", "VYD_CT_V4_SUBDIR=cat/v4\n", "win", "cat\\v4\\part.model", 0},
                      SubCase{"TooLong", kLong.c_str(), "ux", "part.model", 1001}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, UnsetNamesAreCheckedAsNullOrRefusedAndNoBadFieldListIsHandedOn) {
  ObjectPtr origin = make("x0CTMod");
  ObjectPtr cre3 = make("x1CMCre3", {{"DataItemDesc", "D"}});
  integer mfail = -1;
  // A list that already holds an entry shows that the call clears what it is handed: the pointer
  // must be null afterwards.
  SetOfStrings bad = low_set_create_str(2);
  low_set_add_str(bad, "left over");
  EXPECT_EQ(validate(cre3, origin, &mfail, &bad), 0);
  EXPECT_EQ(bad, nullptr);
  // No name was set, so the check works on the word "Null" and adds the ending to it.
  EXPECT_EQ(text(cre3, "RelDirPath"), "Null.model");
  EXPECT_EQ(text(cre3, "x0ActionCanceled"), "-");

  ObjectPtr cpy = make("x1CMCpy");
  EXPECT_EQ(validate(cpy, origin, &mfail), 0);
  EXPECT_EQ(mfail, 10) << "the stub hands the fatal argument error on as mfail";
  EXPECT_EQ(text(cpy, "ToPathTail"), "<none>");
  ObjectPtr tcpy = make("x1CTCpy", {{"ToPathTail", "t"}});
  EXPECT_EQ(validate(tcpy, origin, &mfail), 0);
  EXPECT_EQ(text(tcpy, "ToPathTail"), "t.model");
}

TEST_F(Dialogs, TheTemplateMustBeOneUnlessTheDialogCameFromAV4File) {
  // Gives the three counts that the cases rely on: one.model is stored once, two.model twice and
  // none.model not at all.
  templates({"one.model", "two.model", "two.model"});
  struct Case {
    const char* templ;
    const char* originClass;
    const char* marker;
    integer mfail;
    V shown;
  } cases[] = {{"one.model", "x0CTMod", nullptr, 0, {"23x0CMCre001"}},
               {"none.model", "x0CTMod", nullptr, 1001, {"23x0CMCre001", "x1CP1Cre040 TEMPL=none.model"}},
               {"two.model", "x0CT4Fle", nullptr, 0, {"23x0CMCre001"}},
               {"two.model", "x0CTMod", nullptr, 1001, {"23x0CMCre001", "x1CP1Cre041 TEMPL=two.model"}},
               {"none.model", "x0CTMod", "x1CMCre3", 0, {"23x0CMCre001"}}};
  // shown() keeps growing over the whole test, so each case compares only the messages added since
  // the one before.
  size_t before = 0;
  for (const Case& c : cases) {
    ObjectPtr dlg = make("x1CMCre", {{"RelDirPath", "m"}, {"x0CatiaTemplate", c.templ}});
    if (c.marker) objSetAttribute(dlg, "x0UseDoCreatePostWith", c.marker);
    integer mfail = -1;
    EXPECT_EQ(validate(dlg, make(c.originClass), &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << c.templ << " " << c.originClass;
    V all = shown();
    EXPECT_EQ(V(all.begin() + static_cast<long>(before), all.end()), c.shown) << c.templ;
    before = all.size();
    // The ending is added whether or not the template is accepted.
    EXPECT_EQ(text(dlg, "RelDirPath"), "m.model");
  }
}

TEST_F(Dialogs, TheTemplateValuesComeOnceEachInResultOrder) {
  // b.model is stored twice and first: the result must keep its first place and drop the repeat,
  // without sorting.
  templates({"b.model", "a.model", "b.model"});
  SetOfStrings values = nullptr;
  int sort = 7;
  string textId = nullptr;
  NVSET inserts = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetTempsAtClass(nullptr, 0, make("x1CMCre"), "vs", "x0CatiaTemplate", nullptr, nullptr, nullptr,
                               nullptr, &sort, &textId, &inserts, &values, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  V got;
  for (int i = 0; i < low_set_size(values); ++i) got.push_back(low_set_get_str(values, i));
  EXPECT_EQ(got, (V{"b.model", "a.model"}));
  // The sort indicator passed in must come back unchanged.
  EXPECT_EQ(sort, 7);
  low_set_destroy(&values);
}

TEST_F(Dialogs, TheFileDialogTakesTheDefaultWorkLocationOfTheTargetSystem) {
  storeOwner("WorkSDir", "v5data", "/v5");
  struct Case {
    const char* target;
    const char* prdWorkloc;
    const char* copyWorkloc;
    const char* owner;
  } cases[] = {{"V5", "v5data", "wl", "v5data"}, {"V4", "v5data", "wl", "wl"}, {"V4", "", "", "keep"}};
  for (const Case& c : cases) {
    setPref("x0Prefs", {{"x1TargetCATIASystem", c.target}, {"x1PrdDataWorkloc", c.prdWorkloc}});
    setPref("SavMvP", {{"DfltCpyOwnerDirName", c.copyWorkloc}});
    ObjectPtr dlg = make("x1CTFCre", {{"OwnerDirName", "keep"}});
    SetOfStrings es = nullptr;
    SetOfObjects eo = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, dlg, "x0CTFile", nullptr, &es, &eo, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(dlg, "OwnerDirName"), c.owner);
    // The host is filled in together with a location that was found, and stays unset when the old
    // one is kept.
    EXPECT_EQ(text(dlg, "HostName"), std::string(c.owner) == "keep" ? "<none>" : "ux");
  }
  ObjectPtr dlg = make("x1CTFCre");
  SetOfStrings es = nullptr, bad = nullptr;
  SetOfObjects eo = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_ValidateDialogAtClass(nullptr, 0, dlg, "x0CTFile", nullptr, &es, &eo, &bad, &mfail), 0);
  EXPECT_EQ(text(dlg, "CreateImmediately"), "-");
  // Choosing a file puts its name into RelDirPath.
  EXPECT_EQ(_x3SetCatiaFileToDlgAtClass(nullptr, 0, dlg, "f.model", &mfail), 0);
  EXPECT_EQ(text(dlg, "RelDirPath"), "f.model");
}

}  // namespace
