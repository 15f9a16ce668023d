// The template create dialogs of CATPart and CATDrawing files: the lists of their two
// template fields by configuration and store (x3GetTempVaultLocVS, x3GetTemps), the check
// on confirmation that takes only a configured location's plain, readable template, and
// the creation that copies that template into the new object's file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "ctfile_fixture.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;
using plttest::spit;

// Offers one vault location with files of several suffixes, and helpers that send a message and
// return everything a test compares: status, mfail, values and newly shown messages.
class Templates : public CtFileTest {
 protected:
  void SetUp() override {
    // Comes first, as the lines below use the directory and the store of the base fixture.
    CtFileTest::SetUp();
    fs::create_directories(ux_ + "/tpl");
    // Each file holds its own name as content. c.catpart and d.txt are there to be passed over:
    // the suffix must match in its case too.
    for (const char* f : {"a.CATPart", "b.CATDrawing", "c.catpart", "d.txt"}) spit(ux_ + "/tpl/" + f, f);
    // The location is stored with the path "/tpl", while its files lie in that directory below
    // ux_, the root that stands for the host.
    storeOwner("VaultDir", "tpl", "/tpl");
  }
  using Send = PLTstatus (*)(PLTconstString, int, ObjectPtr, PLTconstString, PLTconstString, PLTconstString, ObjectPtr,
                             SetOfStrings, SetOfObjects, int*, string*, NVSET*, SetOfStrings*, integer*);
  // The start values of -1 show whether the call really set the status and mfail.
  struct List {
    PLTstatus st = -1;
    integer mfail = -1;
    V values;
    V shown;
  };
  // The two list methods share one signature, so the method is passed in and the same code serves
  // both. The values are copied before their set is destroyed.
  List list(Send send, ObjectPtr dlg) {
    List l;
    SetOfStrings values = nullptr;
    int sort = 1;
    string textId = nullptr;
    NVSET inserts = nullptr;
    const size_t before = shown().size();
    l.st = send(nullptr, 0, dlg, "vs", "field", nullptr, nullptr, nullptr, nullptr, &sort, &textId, &inserts, &values,
                &l.mfail);
    for (int i = 0; i < low_set_size(values); ++i) l.values.push_back(low_set_get_str(values, i));
    low_set_destroy(&values);
    l.shown = shownSince(before);
    return l;
  }
  // Returns the messages added after the first n. The bound keeps the start inside the list if it
  // holds fewer than n, which then gives an empty result.
  V shownSince(size_t n) const {
    V all = shown();
    return V(all.begin() + static_cast<long>(std::min(n, all.size())), all.end());
  }
  struct Result {
    PLTstatus st = -1;
    integer mfail = -1;
    V shown;
  };
  // Makes a new origin of the given class for each call. As in list(), the count of messages is
  // taken before the call so that older ones do not count.
  Result validate(ObjectPtr dlg, const char* originClass, SetOfStrings* bad = nullptr) {
    SetOfStrings es = nullptr, b = nullptr;
    SetOfObjects eo = nullptr;
    Result r;
    const size_t before = shown().size();
    r.st = _ValidateDialogAtClass(nullptr, 0, dlg, "any", make(originClass), &es, &eo, bad ? bad : &b, &r.mfail);
    low_set_destroy(&b);
    r.shown = shownSince(before);
    return r;
  }
  // The file name comes without an ending, so that the check can be seen adding the one of the
  // class.
  ObjectPtr dialog(const char* cls, const char* loc, const char* templ) {
    return make(cls, {{"RelDirPath", "new"}, {"HostName", "ux"}, {"x0TempVaultLoc", loc}, {"x0CatiaTemplate", templ}});
  }
};

// A configuration line with the locations and the messages it must lead to.
struct ConfigCase {
  const char* name;
  const char* config;
  V values;
  V shown;
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class Locations : public Templates, public ::testing::WithParamInterface<ConfigCase> {
 protected:
  // The configuration differs by case, so it is taken from the parameter before SetUp runs.
  Locations() { config_ = GetParam().config; }
};

TEST_P(Locations, OnlyConfiguredLocationsThatExistAreOfferedInOrder) {
  const ConfigCase& c = GetParam();
  // Stored in the database only; this test makes no directory for it. It is offered all the same,
  // so it is the stored location that counts here.
  storeOwner("VaultDir", "old", "/old");
  // Both dialog classes must give the same list from the same setting.
  for (const char* cls : {"x1CP1Cre", "x1CD1Cre"}) {
    SCOPED_TRACE(cls);
    const List l = list(_x3GetTempVaultLocVSAtClass, make(cls));
    EXPECT_EQ(l.st, 0);
    EXPECT_EQ(l.mfail, 0);
    EXPECT_EQ(l.values, c.values);
    EXPECT_EQ(l.shown, c.shown);
  }
}

// The setting is read as a list in which braces hold a name with blanks together: {no where} is
// one name, reported as unknown and skipped. An unclosed brace gives an empty list without a
// message, and a name written twice is offered twice.
INSTANTIATE_TEST_SUITE_P(
    Table, Locations,
    ::testing::Values(ConfigCase{"Unset", "", {}, {"x1CP1Cre010"}},
                      ConfigCase{"Empty", "VYD_TEMPLATE_VAULTLOCS=\n", {}, {"x1CP1Cre010"}},
                      ConfigCase{"SyntaxError", "VYD_TEMPLATE_VAULTLOCS={tpl old\n", {}, {}},
                      ConfigCase{"InOrder", "VYD_TEMPLATE_VAULTLOCS=old tpl\n", {"old", "tpl"}, {}},
                      ConfigCase{"UnknownSkipped",
                                 "VYD_TEMPLATE_VAULTLOCS=tpl {no where} old\n",
                                 {"tpl", "old"},
                                 {"x1CP1Cre030 VL=no where"}},
                      ConfigCase{"Doubled", "VYD_TEMPLATE_VAULTLOCS=tpl tpl\n", {"tpl", "tpl"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class TemplateFiles : public Templates {
 protected:
  // "twice" is configured here but not stored, so a test decides by its own storeOwner calls
  // whether that name is missing, single or ambiguous.
  TemplateFiles() { config_ = "VYD_TEMPLATE_VAULTLOCS=tpl twice\n"; }
};

TEST_F(TemplateFiles, TheChosenLocationListsTheFilesOfTheClassesSuffix) {
  // Of the four files only a.CATPart qualifies for this dialog class, and only b.CATDrawing for
  // the other.
  EXPECT_EQ(list(_x3GetTempsAtClass, make("x1CP1Cre", {{"x0TempVaultLoc", "tpl"}})).values, V{"a.CATPart"});
  EXPECT_EQ(list(_x3GetTempsAtClass, make("x1CD1Cre", {{"x0TempVaultLoc", "tpl"}})).values, V{"b.CATDrawing"});
}

TEST_F(TemplateFiles, EachMissingPieceIsShownWithAnEmptyList) {
  // Two stored locations of one name make it ambiguous, although both point at the same directory.
  storeOwner("VaultDir", "twice", "/tpl");
  storeOwner("VaultDir", "twice", "/tpl");
  // This location exists and its directory has templates, so the missing entry in the
  // configuration is the only reason to refuse it.
  storeOwner("VaultDir", "unlisted", "/tpl");
  struct Case {
    const char* loc;  // nullptr: none chosen
    // An empty location counts as none chosen, and names are compared with their case, so TPL is
    // not tpl.
    V shown;
  } cases[] = {{nullptr, {"x1CP1Cre020"}},
               {"", {"x1CP1Cre020"}},
               {"unlisted", {"x1CP1Cre030 VL=unlisted"}},
               {"TPL", {"x1CP1Cre030 VL=TPL"}},
               {"twice", {"x1CP1Cre001 VL=twice"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loc ? c.loc : "<none>");
    ObjectPtr dlg = c.loc ? make("x1CP1Cre", {{"x0TempVaultLoc", c.loc}}) : make("x1CP1Cre");
    const List l = list(_x3GetTempsAtClass, dlg);
    EXPECT_EQ(l.st, 0);
    // A list that cannot be built is reported by its message alone; mfail stays 0.
    EXPECT_EQ(l.mfail, 0);
    EXPECT_EQ(l.values, V{});
    EXPECT_EQ(l.shown, c.shown);
  }
}

// The base fixture sets no template locations. Without a chosen location message 020 comes rather
// than 010, which shows the order of the two checks.
TEST_F(Templates, WithoutLocationOrConfigurationTheChosenLocationIsAskedFirst) {
  EXPECT_EQ(list(_x3GetTempsAtClass, make("x1CP1Cre")).shown, V{"x1CP1Cre020"});
  EXPECT_EQ(list(_x3GetTempsAtClass, make("x1CP1Cre", {{"x0TempVaultLoc", "tpl"}})).shown, V{"x1CP1Cre010"});
}

TEST_F(TemplateFiles, OnlyAConfiguredLocationsPlainReadableTemplateIsTaken) {
  storeOwner("VaultDir", "twice", "/tpl");
  storeOwner("VaultDir", "twice", "/tpl");
  storeOwner("VaultDir", "unlisted", "/tpl");
  spit(ux_ + "/tpl/locked.CATPart", "x");
  // Mode 0200 leaves the owner only the right to write, so the file exists but cannot be read
  // under that mode.
  chmod((ux_ + "/tpl/locked.CATPart").c_str(), 0200);
  fs::create_directories(ux_ + "/tpl/sub");
  // An existing file below the location, so the case that names it is refused for its directory
  // part and not because the file is missing.
  spit(ux_ + "/tpl/sub/s.CATPart", "x");
  struct Case {
    const char* cls;
    const char* origin;
    const char* loc;
    const char* templ;
    integer mfail;
    V shown;
  } cases[] = {{"x1CP1Cre", "x0CatPrt", "tpl", "a.CATPart", 0, {}},
               {"x1CD1Cre", "x0CatDrw", "tpl", "b.CATDrawing", 0, {}},
               {"x1CP1Cre", "x0CatPrt", "unlisted", "a.CATPart", 1001, {"x1CP1Cre030 VL=unlisted"}},
               {"x1CD1Cre", "x0CatDrw", "twice", "b.CATDrawing", 1001, {"x1CP1Cre030 VL=twice"}},
               {"x1CP1Cre", "x0CatPrt", "tpl", "none.CATPart", 1001, {"x1CP1Cre040 TEMPL=none.CATPart"}},
               {"x1CD1Cre", "x0CatDrw", "tpl", "locked.CATPart", 1001, {"x1CP1Cre040 TEMPL=locked.CATPart"}},
               {"x1CP1Cre", "x0CatPrt", "tpl", "sub/s.CATPart", 1001, {"x1CP1Cre040 TEMPL=sub/s.CATPart"}},
               {"x1CP1Cre", "x0CatPrt", "tpl", "../tpl/a.CATPart", 1001, {"x1CP1Cre040 TEMPL=../tpl/a.CATPart"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.loc + " " + c.templ);
    ObjectPtr dlg = dialog(c.cls, c.loc, c.templ);
    // The list starts with an entry so that the null expected below proves it was cleared, on
    // refusal as well as on success.
    SetOfStrings bad = low_set_create_str(1);
    low_set_add_str(bad, "left over");
    const Result r = validate(dlg, c.origin, &bad);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_EQ(r.shown, c.shown);
    EXPECT_EQ(bad, nullptr);
    // The ending follows the class and is added even when the template is refused.
    EXPECT_EQ(text(dlg, "RelDirPath"),
              std::string("new.") + (c.origin == std::string("x0CatPrt") ? "CATPart" : "CATDrawing"));
    // A refusal ends the check before the parent's part has set this field, so it stays unset.
    EXPECT_EQ(text(dlg, "CreateImmediately"), c.mfail ? "<none>" : "-") << "the parent's check runs last";
  }
}

TEST_F(TemplateFiles, ALocationOffSlashIsJoinedWithABackslash) {
  fs::create_directories(win_ + "/D/tpl");
  // The path D:\tpl on the host win corresponds to the directory D/tpl below win_.
  spit(win_ + "/D/tpl/w.CATPart", "w");
  // Stored once, so the name is not ambiguous here, and it is already in the configured list. The
  // location is on the host win although the dialog names ux: the template must be looked for on
  // the location's host.
  store("VaultDir", {{"OwnerDirName", "twice"},
                     {"OwnerName", user_.c_str()},
                     {"HostName", "win"},
                     {"FullPath", "D:\\tpl"},
                     {"UsrName", user_.c_str()}});
  const Result r = validate(dialog("x1CP1Cre", "twice", "w.CATPart"), "x0CatPrt");
  EXPECT_EQ(r.mfail, 0) << (r.shown.empty() ? "" : r.shown.front());
}

TEST_F(Templates, AVaultLocationInHandGetsItsOwnHostAndDirectory) {
  ObjectPtr stored = store("VaultDir", {{"OwnerDirName", "v"}, {"HostName", "win"}, {"FullPath", "D:\\v"}});
  ObjectPtr bare = make("VaultDir", {{"OwnerDirName", "v"}});
  // Only the OBID ties the bare object to the stored one; host and directory are left out so that
  // the call has to fetch them.
  objSetAttribute(bare, "OBID", text(stored, "OBID").c_str());
  integer mfail = -1;
  ASSERT_EQ(_InflateHostAndFullPathAtClass(nullptr, 0, bare, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(bare, "HostName"), "win");
  EXPECT_EQ(text(bare, "FullPath"), "D:\\v");
}

// The creation from a template dialog: the template's bytes become the new object's file.
class TemplateCopy : public Templates {
 protected:
  // Only tpl is configured, which lets a test store another location that the creation must
  // refuse.
  TemplateCopy() { config_ = "VYD_TEMPLATE_VAULTLOCS=tpl\n"; }
  struct Made {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string obid;
    V shown;
  };
  // Sends ProcessDialog directly, without the check on confirmation, so the creation has to find a
  // bad template by itself. The new object goes to the work location wl.
  Made create(const char* dlgClass, const char* fileClass, const char* templ, const char* name) {
    ObjectPtr dlg = make(dlgClass, {{"RelDirPath", name},
                                    {"HostName", "ux"},
                                    {"OwnerDirName", "wl"},
                                    {"x0TempVaultLoc", "tpl"},
                                    {"x0CatiaTemplate", templ}});
    ObjectPtr obj = make(fileClass, {{"OwnerDirName", "wl"}, {"OwnerName", user_.c_str()}});
    SetOfStrings es = nullptr;
    SetOfObjects eo = nullptr;
    Made m;
    const size_t before = shown().size();
    m.st = _ProcessDialogAtClass(nullptr, 0, dlg, fileClass, obj, &es, &eo, &m.mfail);
    // Read from the object after the call, as a stored object has received its OBID by then.
    m.obid = text(obj, "OBID");
    m.shown = shownSince(before);
    return m;
  }
};

TEST_F(TemplateCopy, TheTemplateIsCopiedByteForByteAndTheObjectSized) {
  // The length is given because the text contains a zero byte, at which the plain constructor
  // would stop: 5 + 3 + 9 = 17 bytes. The bytes 00, 01 and FF would also show a copy made as text.
  const std::string bytes = std::string("solid\0\x01\xff geometry", 17);
  spit(ux_ + "/tpl/a.CATPart", bytes);
  // A file already at the target must be replaced completely, with nothing of it left.
  spit(ux_ + "/wl/new.CATPart", "an older file");
  const Made m = create("x1CP1Cre", "x0CatPrt", "a.CATPart", "new.CATPart");
  EXPECT_EQ(m.st, 0);
  ASSERT_EQ(m.mfail, 0) << (m.shown.empty() ? "" : m.shown.front());
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/new.CATPart"), bytes) << "the copy replaced the file there";
  // The size kept with the object is the number of bytes copied, zero byte included.
  EXPECT_EQ(storedText(m.obid, "x0CatiaModelSize"), "17");
  EXPECT_NE(storedText(m.obid, "x0LastCatiaUpdate"), "<none>");
  EXPECT_EQ(storedText(m.obid, "RelativePath"), "new.CATPart");
}

TEST_F(TemplateCopy, ATemplateGoneByThePostStepUndoesTheCreation) {
  // The dialog's own check passed when the user confirmed; the file went before the
  // creation's post-step reached it.
  const Made m = create("x1CD1Cre", "x0CatDrw", "gone.CATDrawing", "n.CATDrawing");
  EXPECT_EQ(m.st, 0);
  EXPECT_EQ(m.mfail, 1001);
  // The same message as in the dialog's check, so the user sees one wording for a missing
  // template.
  EXPECT_EQ(m.shown, V{"x1CP1Cre040 TEMPL=gone.CATDrawing"});
  EXPECT_EQ(m.obid, "<none>") << "nothing created";
  // Neither a stored object nor a file may remain, so both the database and the directory are
  // looked at.
  EXPECT_EQ(stored("x0CatDrw", "RelativePath", "n.CATDrawing"), 0);
  EXPECT_FALSE(fs::exists(ux_ + "/wl/n.CATDrawing"));
}

TEST_F(TemplateCopy, AnUnlistedLocationIsRefusedAtThePostStepToo) {
  // The location exists and a.CATPart lies in its directory, so the creation could copy it; only
  // the configured list stands against it.
  storeOwner("VaultDir", "other", "/tpl");
  ObjectPtr dlg = make("x1CP1Cre", {{"RelDirPath", "o.CATPart"},
                                    {"OwnerDirName", "wl"},
                                    {"x0TempVaultLoc", "other"},
                                    {"x0CatiaTemplate", "a.CATPart"}});
  ObjectPtr obj = make("x0CatPrt", {{"OwnerDirName", "wl"}});
  SetOfStrings es = nullptr;
  SetOfObjects eo = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_ProcessDialogAtClass(nullptr, 0, dlg, "x0CatPrt", obj, &es, &eo, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_FALSE(fs::exists(ux_ + "/wl/o.CATPart"));
  // The object in hand must not look stored after the refusal.
  EXPECT_EQ(text(obj, "OBID"), "<none>");
}

}  // namespace
