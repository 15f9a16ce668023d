// A component made from a CATIA file of a save, and an assembly from a saved CATProduct,
// through their stubs: part, file in the product work location and document in one frame,
// the out-slots, and the roll-back at each step (its lines, the file removed, nothing
// stored).
#include <algorithm>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

template <typename T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// What the stand-ins saw, and which of them is to fail.
struct Seen {
  int dialog = -1;
  std::string cmpDocPartNumber;
  std::string failAt;  // "part", "doc", "nodoc", "adddoc", "adddata", "status"
  std::string partNumber = "4711";
} seen;

PLTstatus showStep(const char* what, integer* mfail) {
  NVSET p = nullptr;
  dlow_nvs_set(&p, "NAME", what);
  PLTstatus st = uiShowText("23x0CTFile014", p, 0, 0, "test", what, 0);
  dlow_nvs_destroy(&p);
  *mfail = seen.failAt == what ? 1001 : 0;
  return seen.failAt == std::string(what) + " status" ? 10 : st;
}

PLTstatus store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs, ObjectPtr* out) {
  PLTstatus st = objNew(cls, out);
  for (const auto& [n, v] : attrs)
    if (st == 0) st = objSetAttribute(*out, n, v);
  return st ? st : dbStoreObject(*out);
}

// The part exit: a part of the class with the attribute set, stored.
PLTstatus createPart(void** a) {
  NVSET attrs = arg<NVSET>(a, 3);
  seen.dialog = arg<int>(a, 5);
  string pn = nullptr;
  dlow_nvs_get(attrs, "PartNumber", &pn);
  string nom = nullptr;
  dlow_nvs_get(attrs, "Nomenclature", &nom);
  ObjectPtr* part = arg<ObjectPtr*>(a, 2);
  PLTstatus st =
      store(arg<const char*>(a, 1), {{"PartNumber", seen.partNumber.c_str()}, {"Nomenclature", nom ? nom : ""}}, part);
  return st ? st : showStep("part", arg<integer*>(a, 7));
}

PLTstatus createCmpDoc(void** a) {
  seen.cmpDocPartNumber = arg<const char*>(a, 1);
  ObjectPtr* doc = arg<ObjectPtr*>(a, 3);
  PLTstatus st = store(arg<const char*>(a, 0), {{"DocumentName", arg<const char*>(a, 1)}}, doc);
  if (st == 0 && seen.failAt == "nodoc") {
    objDispose(*doc);
    *doc = nullptr;
  }
  return st ? st : showStep("doc", arg<integer*>(a, 4));
}

PLTstatus addCmpDoc(void** a) { return showStep("adddoc", arg<integer*>(a, 2)); }
PLTstatus addCmpData(void** a) { return showStep("adddata", arg<integer*>(a, 2)); }

PLTstatus createAndLinkPrdDoc(void** a) {
  ObjectPtr* doc = arg<ObjectPtr*>(a, 3);
  PLTstatus st = store(arg<const char*>(a, 0), {{"DocumentName", arg<const char*>(a, 1)}}, doc);
  if (st == 0 && seen.failAt == "nodoc") {
    objDispose(*doc);
    *doc = nullptr;
  }
  return st ? st : showStep("prddoc", arg<integer*>(a, 5));
}
// The product data of the CAD V5 document classes, not built yet: the file taken into the
// work location and registered, as component data are.
PLTstatus createPrdData(void** a) {
  return _x3CreateCmpData("x0CTFile", 0, arg<const char*>(a, 0), arg<const char*>(a, 1), arg<const char*>(a, 2),
                          arg<ObjectPtr*>(a, 3), arg<integer*>(a, 4));
}
PLTstatus nothingAfter(void** a) {
  arg<integer*>(a, 1)[0] = 0;
  return 0;
}
PLTstatus addPrdData(void** a) { return showStep("addprddata", arg<integer*>(a, 2)); }

const plttest::TestRow kRows[] = {
    {"x0PrdDocx3CreateAndLinkPrdDoc", createAndLinkPrdDoc},
    {"x0PrdDocx3AddPrdData", addPrdData},
    {"x0CatPrdx3CreatePrdData", createPrdData},
    {"x0CatPrdx3CreateCmpDataPost", nothingAfter},

    {"x0WkBnchx3CreatePartExt", createPart},
    {"ProdBIx3CreateCmpDoc", createCmpDoc},
    {"Cmponentx3AddCmpDoc", addCmpDoc},
    {"ProdBIx3AddCmpData", addCmpData},
};
PLTstatus rows(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

PLTstatus failingUpdateDep(void** a) {
  arg<integer*>(a, 4)[0] = 1001;
  return 0;
}
// The registration's working path, which the platform's registration leaves unset here.
PLTstatus workingPath(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  string full = nullptr;
  objGetAttribute(self, "RelativePath", &full);
  objSetAttribute(self, "WorkingRelativePath", full);
  arg<integer*>(a, 1)[0] = 0;
  return 0;
}
PLTstatus failingFlags(void** a) {
  arg<integer*>(a, 2)[0] = 1001;
  return 0;
}
PLTstatus repExitClass(void** a) {
  arg<string*>(a, 4)[0] = nlsStrDup("x0TstPrt");
  arg<integer*>(a, 5)[0] = 0;
  return 0;
}

class Component : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    // A site's workbench whose component files are below x0CTFile, which makes component
    // data.
    addSchema(
        "class x0TstWB x0WkBnch dynamic\n"
        "class x0TstPrt x0CTFile persistent\nconst x0TstPrt "
        "FileNameSuffixC \"CATPart\"\n"
        "class x0TstRep x0CTFile persistent\n"
        "const x0TstWB x4CmpDataClassC \"x0TstPrt\"\nconst x0TstWB "
        "x4CmpDataRepClassC \"x0TstRep\"\n");
    seen = Seen{};
    fs::create_directories(ux_ + "/work");
    fs::create_directories(ux_ + "/xmap");
    spit(ux_ + "/xmap/c.CATPart", "component");
    spit(ux_ + "/xmap/r.rep", "representation");
    spit(ux_ + "/xmap/noext", "representation");
    open(globalKeys_);
    registerLookup(getMethodPtr);
    registerLookup(rows);
    storeUxOwner("WorkSDir", "wux", "/work");
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    objSetAttribute(p, "x1PrdDataWorkloc", "wux");
    objSetAttribute(p, "x1TargetCATIASystem", "V5");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
    ASSERT_EQ(objNew("x0TstWB", &wb_), 0);
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb_, &mfail), 0);
    stats_ = low_set_create_str(4);
  }
  void TearDown() override {
    cfgSetHostName(nullptr);
    low_set_destroy(&stats_);
    objDispose(part_);
    objDispose(data_);
    dlow_nvs_destroy(&out_);
    ExchTest::TearDown();
  }
  NVSET slots(std::initializer_list<std::pair<const char*, const char*>> s) {
    dlow_nvs_destroy(&in_);
    for (const auto& [n, v] : s) dlow_nvs_set(&in_, n, v);
    return in_;
  }
  NVSET standard(const char* cls = "x0CatPrt", const char* path = "/xmap/c.CATPart") {
    return slots({{"PATH", path}, {"PARTNUMBER", "4711"}, {"NOMENCLATURE", "Bolt"}, {"CLASSNAME", cls}});
  }
  struct Outcome {
    PLTstatus st;
    integer mfail;
    int updateOk;
  };
  Outcome create(NVSET in) {
    Outcome o{-1, -1, 1};
    o.st = _x3CreateComponent("x0WkBnch", 0, "x0WkBnch", in, &out_, &part_, &data_, &stats_, &o.updateOk, &o.mfail);
    dlow_nvs_destroy(&in_);
    return o;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(stats_); ++i) out.push_back(low_set_get_str(stats_, i));
    return out;
  }
  static int stored(const char* cls) {
    SetOfObjects found = nullptr;
    dbQueryAttr(cls, "Class", 0, cls, &found);
    int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  std::vector<std::string> outSlots() const {
    std::vector<std::string> out;
    for (int i = 0; i < dlow_nvs_size(out_); ++i) {
      string n = nullptr, v = nullptr;
      dlow_nvs_get_byi(out_, i, &n, &v);
      out.push_back(std::string(n) + "=" + (v ? v : "<null>"));
    }
    return out;
  }
  static std::string text(const char* id, const char* count = nullptr) {
    NVSET p = nullptr;
    if (count) dlow_nvs_set(&p, "COUNT", count);
    string t = nullptr;
    nlsGetText(id, p, &t);
    dlow_nvs_destroy(&p);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }

  std::string globalKeys_;
  ObjectPtr wb_ = nullptr, part_ = nullptr, data_ = nullptr;
  NVSET in_ = nullptr, out_ = nullptr;
  SetOfStrings stats_ = nullptr;
  plttest::SiteTable site_;
};

using V = std::vector<std::string>;

TEST_F(Component, PartDataAndDocumentAreMadeAndDescribedInThirteenSlots) {
  site_.replace("x0TstPrtx3CreateCmpDataPost", workingPath);
  Outcome o = create(standard());
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  EXPECT_EQ(lines(), (V{"part is saved.", "part is saved.", "doc is saved.", "adddoc is saved.", "adddata is saved."}));
  EXPECT_EQ(slurp(ux_ + "/work/4711.CATPart"), "component");
  EXPECT_EQ(seen.cmpDocPartNumber, "4711");
  EXPECT_EQ(seen.dialog, 0);
  std::vector<std::string> names;
  for (const std::string& s : outSlots()) names.push_back(s.substr(0, s.find('=')));
  EXPECT_EQ(names, (V{"PARTNUMBER", "NOMENCLATURE", "CMPONENTOBID", "CMPONENT_DB_NAME", "ISCOMPONENT",
                      "CMPONENTCLASSNAME", "CMPONENTCHANGEABLE", "OBID", "DB_NAME", "RELATIVE_PATH",
                      "EXTERNAL_LOCATION", "CLASSNAME", "CHANGEABLE"}));
  const V slots = outSlots();
  EXPECT_EQ(slots[0], "PARTNUMBER=4711");
  EXPECT_EQ(slots[1], "NOMENCLATURE=Bolt");
  EXPECT_EQ(slots[4], "ISCOMPONENT=1");
  EXPECT_EQ(slots[5], "CMPONENTCLASSNAME=Cmponent");
  EXPECT_EQ(slots[6], "CMPONENTCHANGEABLE=1");
  string exMapName = nullptr;
  objGetAttribute(data_, "x0ExMapName", &exMapName);
  EXPECT_EQ(slots[9], std::string("RELATIVE_PATH=") + (exMapName ? exMapName : "<unset>"));
  EXPECT_EQ(slots[10], "EXTERNAL_LOCATION=4711.CATPart");
  EXPECT_EQ(slots[11], "CLASSNAME=x0TstPrt");
  EXPECT_EQ(slots[12], "CHANGEABLE=1");
  EXPECT_EQ(stored("Cmponent"), 1);
  EXPECT_EQ(stored("x0TstPrt"), 1);
  EXPECT_EQ(stored("ProdBI"), 1);
  EXPECT_EQ(dbOpenFrames(), 0);
}

// Each step that fails undoes what the frame holds: its lines, the file gone, nothing kept.
TEST_F(Component, AFailureAtEachStepUndoesTheComponent) {
  const std::string undone = text("87Part020");
  auto count = [](const char* n) { return text("23Part013", n); };
  struct Case {
    const char* what;
    const char* failAt;
    const char* partNumber;
    V lines;
    integer mfail;
  } cases[] = {
      {"the part", "part", "4711", {undone}, 1001},
      {"a part number that is no file name", "", "../x", {"part is saved.", undone, count("1")}, 1001},
      {"the document", "doc", "4711", {"part is saved.", "part is saved.", undone, count("2")}, 1001},
      {"no document", "nodoc", "4711", {"part is saved.", "part is saved.", "doc is saved.", undone, count("3")}, 1001},
      {"the part's relation",
       "adddoc",
       "4711",
       {"part is saved.", "part is saved.", "doc is saved.", undone, count("3")},
       1001},
      {"the document's relation",
       "adddata",
       "4711",
       {"part is saved.", "part is saved.", "doc is saved.", "adddoc is saved.", undone, count("4")},
       1001},
      {"a failing status of the relation",
       "adddata status",
       "4711",
       {"part is saved.", "part is saved.", "doc is saved.", "adddoc is saved.", undone, count("4")},
       10},
  };
  for (const Case& c : cases) {
    seen = Seen{};
    seen.failAt = c.failAt;
    seen.partNumber = c.partNumber;
    low_set_destroy(&stats_);
    stats_ = low_set_create_str(4);
    objDispose(part_), part_ = nullptr;
    objDispose(data_), data_ = nullptr;
    Outcome o = create(standard());
    EXPECT_EQ(o.st, 0) << c.what;
    EXPECT_EQ(o.mfail, c.mfail) << c.what;
    EXPECT_EQ(lines(), c.lines) << c.what;
    EXPECT_TRUE(fs::is_empty(ux_ + "/work")) << c.what;
    EXPECT_EQ(stored("Cmponent") + stored("x0TstPrt") + stored("ProdBI"), 0) << c.what;
    EXPECT_EQ(dbOpenFrames(), 0) << c.what;
  }
}

// A send that fails with a status after the part was made (no class below x0CTFile makes
// cgr component data) undoes the frame as a failure does, then ends with it.
TEST_F(Component, AFailingStatusInTheFrameUndoesItToo) {
  Outcome o = create(standard("x0CatCgr"));
  EXPECT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 20);  // the stub's fold of the status
  EXPECT_EQ(lines(), (V{"part is saved.", text("87Part020"), text("23Part013", "1")}));
  EXPECT_EQ(stored("Cmponent"), 0);
  EXPECT_EQ(dbOpenFrames(), 0);
}

// Refused before the frame: nothing is made and only the first line is written.
TEST_F(Component, WhatCannotBecomeAComponentIsRefusedBeforeAnythingIsMade) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> slots;
  } cases[] = {
      {"no class", {{"PATH", "/xmap/c.CATPart"}, {"PARTNUMBER", "4711"}}},
      {"a design table", {{"PATH", "/xmap/c.CATPart"}, {"PARTNUMBER", "4711"}, {"CLASSNAME", "x0CatTxt"}}},
      {"no path", {{"PARTNUMBER", "4711"}, {"CLASSNAME", "x0CatPrt"}}},
  };
  for (const Case& c : cases) {
    low_set_destroy(&stats_);
    stats_ = low_set_create_str(4);
    Outcome o = create(slots(c.slots));
    EXPECT_EQ(o.st, 0) << c.what;
    EXPECT_EQ(o.mfail, 1001) << c.what;
    EXPECT_EQ(lines(), V{text("87Part020")}) << c.what;
    EXPECT_EQ(seen.dialog, -1) << c.what;  // no part asked for
    EXPECT_EQ(part_, nullptr);
  }
  site_.replace("x0WkBnchx3SetComponentFlags", failingFlags);
  low_set_destroy(&stats_);
  stats_ = low_set_create_str(4);
  Outcome o = create(standard());
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(lines(), V{text("87Part020")});
  EXPECT_EQ(seen.dialog, -1);
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(Component, WithoutTheWorkbenchObjectNothingIsMade) {
  // A removed object kept under the name counts as none.
  ObjectPtr removed = nullptr;
  ASSERT_EQ(objNew("g0RmvdOb", &removed), 0);
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", removed, &mfail), 0);
  Outcome o = create(standard());
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(lines(), V{text("87Part020")});
  EXPECT_EQ(seen.dialog, -1);
}

TEST_F(Component, AFailedDependencyUpdateIsShownAndTheComponentStillMade) {
  site_.replace("x0TstPrtx3UpdateDepV5", failingUpdateDep);
  Outcome o = create(standard());
  EXPECT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  const V ids = shownIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "87x0CTFile020"), ids.end());
  EXPECT_EQ(stored("Cmponent"), 1);
  EXPECT_EQ(slurp(ux_ + "/work/4711.CATPart"), "component");
}

class ComponentDialog : public Component, public ::testing::WithParamInterface<std::pair<const char*, int>> {
 protected:
  ComponentDialog() { globalKeys_ = std::string("VYD_CREATE_DOC_INTERACTIVE=") + GetParam().first; }
};

TEST_P(ComponentDialog, OnlyOnOpensTheDialog) {
  seen.failAt = "part";  // the dialog flag is all this asks
  create(standard());
  EXPECT_EQ(seen.dialog, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Component, ComponentDialog,
                         ::testing::Values(std::pair{"ON", 1}, std::pair{"on", 0}, std::pair{"YES", 0}));

// A representation takes the extension of its file, and the exit's class when it names one.
TEST_F(Component, ARepresentationIsNamedByItsFilesExtension) {
  site_.replace("x0WkBnchx3GetClassForCatRep", repExitClass);
  Outcome o = create(standard("x0CatRep", "/xmap/r.rep"));
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/work/4711.rep"), "representation");
  EXPECT_EQ(outSlots()[11], "CLASSNAME=x0TstPrt");
  objDispose(part_), part_ = nullptr;
  objDispose(data_), data_ = nullptr;
  dlow_nvs_destroy(&out_);
  site_.restore("x0WkBnchx3GetClassForCatRep");
  seen.partNumber = "4712";
  o = create(standard("x0CatRep", "/xmap/noext"));
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/work/4712"),
            "representation");  // no extension: the part number alone
  EXPECT_EQ(outSlots()[11], "CLASSNAME=x0TstRep");
}

TEST_F(Component, TheHookReceivesTheAttributesAndTheDefaultLeavesThem) {
  NVSET attrs = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3SetComponentFlags("x0WkBnch", 0, "x0WkBnch", &attrs, &mfail),
            10);  // no set
  dlow_nvs_set(&attrs, "PartNumber", "4711");
  EXPECT_EQ(_x3SetComponentFlags("x0WkBnch", 0, "x0WkBnch", &attrs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(dlow_nvs_size(attrs), 1);
  dlow_nvs_destroy(&attrs);
}

// An assembly from a saved CATProduct, with V5 products on and off.
class Assembly : public Component {
 protected:
  void SetUp() override {
    Component::SetUp();
    spit(ux_ + "/xmap/a.CATProduct", "product");
  }
  NVSET assembly(bool withPath = true) {
    if (withPath) return slots({{"PATH", "/xmap/a.CATProduct"}, {"PARTNUMBER", "1"}, {"PARTNUMBER", "4711"}});
    return slots({{"PARTNUMBER", "4711"}});
  }
  Outcome createAssy(NVSET in, NVSET infos = nullptr) {
    Outcome o{-1, -1, 1};
    o.st = _x3CreateAssyCATProd("x0WkBnch", 0, "x0WkBnch", in, infos, &out_, &out2_, &part_, &data_, &stats_, &o.mfail);
    dlow_nvs_destroy(&in_);
    return o;
  }
  void TearDown() override {
    dlow_nvs_destroy(&out2_);
    Component::TearDown();
  }
  static std::vector<std::string> keys(NVSET set) {
    std::vector<std::string> out;
    for (int i = 0; i < dlow_nvs_size(set); ++i) {
      string n = nullptr, v = nullptr;
      dlow_nvs_get_byi(set, i, &n, &v);
      out.push_back(std::string(n) + "=" + (v ? v : ""));
    }
    return out;
  }
  NVSET out2_ = nullptr;
};

TEST_F(Assembly, ThePartTheProductFileAndItsDocumentAreMade) {
  Outcome o = createAssy(assembly());
  ASSERT_EQ(o.st, 0);
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/work/4711.CATProduct"), "product");
  const V one = keys(out_), two = keys(out2_);
  ASSERT_EQ(one.size(), 7u);
  EXPECT_EQ(one[0], "PARTNUMBER=4711");  // the last of two
  EXPECT_EQ(one[4], "ISCOMPONENT=0");
  EXPECT_EQ(one[5], "ASSEMBLYCLASSNAME=Part");
  EXPECT_EQ(one[6], "ASSEMBLYCHANGEABLE=1");
  ASSERT_EQ(two.size(), 6u);
  EXPECT_EQ(two[3], "EXTERNAL_LOCATION=/work/4711.CATProduct");
  EXPECT_EQ(two[4], "CLASSNAME=x0CatPrd");
  EXPECT_NE(data_, nullptr);
  EXPECT_EQ(lines().size(), 3u);  // part, product data, link
  EXPECT_EQ(lines().back(), "addprddata is saved.");
  EXPECT_EQ(stored("Part"), 1);
  EXPECT_EQ(stored("x0PrdDoc"), 1);
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(Assembly, WithoutAProductFileNothingIsMade) {
  Outcome o = createAssy(assembly(false));
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(lines(), V{text("87Part020")});
  EXPECT_EQ(part_, nullptr);
  EXPECT_EQ(stored("Part"), 0);
}

TEST_F(Assembly, AFailureAfterTheProductDataUndoesEverything) {
  const std::string undone = text("87Part020");
  for (auto [failAt, count] : {std::pair{"prddoc", "2"}, {"nodoc", "4"}, {"addprddata", "4"}}) {
    seen = Seen{};
    seen.failAt = failAt;
    low_set_destroy(&stats_);
    stats_ = low_set_create_str(4);
    dlow_nvs_destroy(&out_);
    Outcome o = createAssy(assembly());
    EXPECT_EQ(o.mfail, 1001) << failAt;
    ASSERT_GE(lines().size(), 2u);
    EXPECT_EQ(lines()[lines().size() - 2], undone) << failAt;
    EXPECT_EQ(lines().back(), text("23Part013", count)) << failAt;
    EXPECT_FALSE(fs::exists(ux_ + "/work/4711.CATProduct")) << failAt;
    EXPECT_EQ(part_, nullptr) << failAt;
    EXPECT_EQ(data_, nullptr) << failAt;
    EXPECT_EQ(stored("Part") + stored("x0CatPrd") + stored("x0PrdDoc"), 0) << failAt;
    EXPECT_EQ(dbOpenFrames(), 0) << failAt;
  }
}

class AssemblyWithoutV5 : public Assembly {
 protected:
  AssemblyWithoutV5() { globalKeys_ = "VYD_V5_PRD_SUPPORT=OFF"; }
};

TEST_F(AssemblyWithoutV5, OnlyThePartIsMade) {
  Outcome o = createAssy(assembly(false));
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(keys(out_).size(), 7u);
  EXPECT_EQ(out2_, nullptr);
  EXPECT_EQ(data_, nullptr);
  EXPECT_EQ(lines(), V{"part is saved."});
  EXPECT_EQ(stored("Part"), 1);
}

}  // namespace
