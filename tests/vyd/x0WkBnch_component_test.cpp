// A component made from a CATIA file of a save, and an assembly from a saved CATProduct,
// through their stubs: part, file in the product work location and document in one frame,
// related to each other, the out-slots, and the roll-back at each step (its lines, the
// file removed, nothing stored).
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

// The deliverable's own answer of a step: a fault injected into a step runs it first.
methodPtr_t answerOf(const std::string& key) {
  methodPtr_t e = nullptr;
  std::string k = key;
  return getMethodPtr(k.data(), &e) == 0 ? e : nullptr;
}

// A step that answers, then fails: with an application failure, a status, or (a document
// creation) without handing the document out.
struct Fault {
  std::string key;
  int mfailAt = 0;
  enum { Failure, Status, NoDocument } kind = Failure;
  int docAt = 0;
} fault;
PLTstatus faulty(void** a) {
  PLTstatus st = answerOf(fault.key)(a);
  if (st) return st;
  if (fault.kind == Fault::Status) return 10;
  if (fault.kind == Fault::NoDocument) {
    objDispose(arg<ObjectPtr*>(a, fault.docAt)[0]);
    arg<ObjectPtr*>(a, fault.docAt)[0] = nullptr;
  } else {
    arg<integer*>(a, fault.mfailAt)[0] = 1001;
  }
  return 0;
}

// The dialog flag the part creation was asked with; -1 when it was not asked. The site's
// part exit tells the user of the new part, which gives the part's line.
int partDialog = -1;
PLTstatus recordingPart(void** a) {
  partDialog = arg<int>(a, 5);
  PLTstatus st = answerOf("x0WkBnchx3CreatePartExt")(a);
  string number = nullptr;
  if (st == 0) objGetAttribute(arg<ObjectPtr*>(a, 2)[0], "PartNumber", &number);
  return st ? st : uiShowText1("23x0CTFile014", "NAME", number, 0, 0, "test", "x3CreatePartExt", __LINE__);
}

PLTstatus failingUpdateDep(void** a) {
  arg<integer*>(a, 4)[0] = 1001;
  return 0;
}
PLTstatus failingFlags(void** a) {
  arg<integer*>(a, 2)[0] = 1001;
  return 0;
}
PLTstatus repExitClass(void** a) {
  arg<string*>(a, 4)[0] = nlsStrDup("x0TstRep");
  arg<integer*>(a, 5)[0] = 0;
  return 0;
}

class WorkbenchComponent : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    addSchema("class x0TstRep x0CatRep persistent\n");  // a site's representation class
    fault = Fault{};
    partDialog = -1;
    fs::create_directories(ux_ + "/work");
    fs::create_directories(ux_ + "/xmap");
    spit(ux_ + "/xmap/c.CATPart", "component");
    spit(ux_ + "/xmap/r.rep", "representation");
    spit(ux_ + "/xmap/noext", "representation");
    open(globalKeys_);
    registerLookup(getMethodPtr);
    storeUxOwner("WorkSDir", "wux", "/work");
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    objSetAttribute(p, "x1PrdDataWorkloc", "wux");
    objSetAttribute(p, "x1TargetCATIASystem", "V5");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
    storeWorkbenchObject();
    site_.replace("x0WkBnchx3CreatePartExt", recordingPart);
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
  NVSET standard(const char* cls = "x0CatPrt", const char* path = "/xmap/c.CATPart", const char* number = "4711") {
    return slots({{"PATH", path}, {"PARTNUMBER", number}, {"NOMENCLATURE", "Bolt"}, {"CLASSNAME", cls}});
  }
  void injectFault(const Fault& f) {
    fault = f;
    site_.replace(f.key, faulty);
  }
  // A fresh run: no lines, no objects handed out, no out-slots.
  void fresh() {
    low_set_destroy(&stats_);
    stats_ = low_set_create_str(4);
    objDispose(part_), part_ = nullptr;
    objDispose(data_), data_ = nullptr;
    dlow_nvs_destroy(&out_);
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
  // The stored relation of the class from `left` to `right`, as "found" or what is there.
  static std::string related(const char* cls, ObjectPtr left, ObjectPtr right) {
    SetOfObjects found = nullptr;
    dbQueryAttr(cls, "Class", 0, cls, &found);
    std::string out = std::to_string(low_set_size(found)) + " relations";
    if (low_set_size(found) == 1) {
      ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(found, 0));
      out = attrText(rel, "Left") == attrText(left, "OBID") && attrText(rel, "Right") == attrText(right, "OBID")
                ? "found"
                : "other ends";
    }
    ulyObjDisposeAll(&found);
    return out;
  }
  // The one stored document of the name, related from the new part and to the new file.
  std::string documentBetweenPartAndFile(const char* cls, const char* name) const {
    SetOfObjects docs = nullptr;
    dbQueryAttr(cls, "DocumentName", 0, name, &docs);
    std::string out = std::to_string(low_set_size(docs)) + " documents";
    if (low_set_size(docs) == 1) {
      ObjectPtr doc = static_cast<ObjectPtr>(low_set_get(docs, 0));
      out = "part: " + related("PartDoc", part_, doc) + ", file: " + related("Attach", doc, data_);
      if (out == "part: found, file: found") out = "related";
    }
    ulyObjDisposeAll(&docs);
    return out;
  }
  static std::string attrText(ObjectPtr o, const char* name) {
    string v = nullptr;
    if (o) objGetAttribute(o, name, &v);
    return v ? v : "";
  }
  // The lines of the part's creation, its relation to the document and the document's
  // to the file.
  static std::string partLine(const char* number = "4711") { return text("23x0CTFile014", {{"NAME", number}}); }
  static std::string partDocLine() { return text("23Part010", {{"DOCNAME", "4711"}, {"PARTNUMBER", "4711"}}); }
  static std::vector<std::string> pairs(NVSET set) {
    std::vector<std::string> out;
    for (int i = 0; i < dlow_nvs_size(set); ++i) {
      string n = nullptr, v = nullptr;
      dlow_nvs_get_byi(set, i, &n, &v);
      out.push_back(std::string(n) + "=" + (v ? v : "<null>"));
    }
    return out;
  }
  static std::string text(const char* id, std::initializer_list<std::pair<const char*, const char*>> inserts = {}) {
    NVSET p = nullptr;
    for (const auto& [n, v] : inserts) dlow_nvs_set(&p, n, v);
    string t = nullptr;
    nlsGetText(id, p, &t);
    dlow_nvs_destroy(&p);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }
  static std::string undone() { return text("87Part020"); }
  static std::string count(const char* n, const char* file = "c.CATPart") {
    return text("23Part013", {{"COUNT", n}, {"FILENAME", file}});
  }

  std::string globalKeys_;
  ObjectPtr part_ = nullptr, data_ = nullptr;
  NVSET in_ = nullptr, out_ = nullptr;
  SetOfStrings stats_ = nullptr;
  plttest::SiteTable site_;
};

using V = std::vector<std::string>;

// A CATPart becomes a component of the CATIA V5 file class: its component data are made
// by the CATIA file class, which takes the file into the product work location.
TEST_F(WorkbenchComponent, PartDataAndDocumentAreMadeRelatedAndDescribedInThirteenSlots) {
  Outcome o = create(standard());
  ASSERT_EQ(o.st, 0);
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/work/4711.CATPart"), "component");
  EXPECT_EQ(partDialog, 0);
  EXPECT_EQ(pairs(out_), (V{"PARTNUMBER=4711", "NOMENCLATURE=Bolt", "CMPONENTOBID=" + attrText(part_, "OBID"),
                            "CMPONENT_DB_NAME=" + attrText(part_, "CurDbName"), "ISCOMPONENT=1",
                            "CMPONENTCLASSNAME=Cmponent", "CMPONENTCHANGEABLE=1", "OBID=" + attrText(data_, "OBID"),
                            "DB_NAME=" + attrText(data_, "CurDbName"), "RELATIVE_PATH=4711",
                            "EXTERNAL_LOCATION=4711.CATPart", "CLASSNAME=x0CatPrt", "CHANGEABLE=1"}));
  // The data and the document show nothing of their own, so they add no line: an earlier
  // step's text is not repeated.
  EXPECT_EQ(lines(), (V{partLine(), partDocLine(),
                        text("23x0PrdDoc001", {{"DOCNAME", "4711"}, {"FILENAME", "4711.CATPart"}})}));
  EXPECT_EQ(stored("Cmponent"), 1);
  EXPECT_EQ(stored("x0CatPrt"), 1);
  EXPECT_EQ(documentBetweenPartAndFile("ProdBI", "4711"), "related");
  EXPECT_EQ(dbOpenFrames(), 0);
}

// The other component files: each class's data class and file suffix.
TEST_F(WorkbenchComponent, ACgrAndAV4ModelBecomeComponentsOfTheirOwnClasses) {
  spit(ux_ + "/xmap/c.cgr", "cgr");
  spit(ux_ + "/xmap/c.model", "model");
  struct Case {
    const char* cls;
    const char* path;
    const char* number;
    const char* file;
  } cases[] = {{"x0CatCgr", "/xmap/c.cgr", "4712", "4712.cgr"}, {"x0CTMod", "/xmap/c.model", "4713", "4713.model"}};
  for (const Case& c : cases) {
    fresh();
    Outcome o = create(standard(c.cls, c.path, c.number));
    ASSERT_EQ(o.mfail, 0) << c.cls;
    EXPECT_EQ(attrText(data_, "Class"), c.cls);
    EXPECT_EQ(slurp(ux_ + "/work/" + c.file), c.path + 8) << c.cls;
    EXPECT_EQ(stored(c.cls), 1) << c.cls;
  }
}

// Each step that fails undoes what the frame holds: its lines, the file gone, nothing kept.
TEST_F(WorkbenchComponent, AFailureAtEachStepUndoesTheComponent) {
  const std::string part = partLine(), partDoc = partDocLine(),
                    dataLine = text("23x0PrdDoc001", {{"DOCNAME", "4711"}, {"FILENAME", "4711.CATPart"}});
  struct Case {
    const char* what;
    Fault fault;
    const char* partNumber;
    V lines;
    integer mfail;
  } cases[] = {
      {"the part", {"x0WkBnchx3CreatePartExt", 7}, "4711", {undone()}, 1001},
      {"a part number that is no file name", {}, "../x", {partLine("../x"), undone(), count("1")}, 1001},
      // A failing step's own text, when it showed one, comes before the roll-back's lines;
      // the faults here fail a step after it ran, so its text is the one it showed.
      {"the document", {"ProdBIx3CreateCmpDoc", 4}, "4711", {part, undone(), count("2")}, 1001},
      {"no document", {"ProdBIx3CreateCmpDoc", 0, Fault::NoDocument, 3}, "4711", {part, undone(), count("3")}, 1001},
      {"the part's relation", {"Partx3AddCmpDoc", 2}, "4711", {part, partDoc, undone(), count("3")}, 1001},
      {"the document's relation",
       {"ProdBIx3AddCmpData", 2},
       "4711",
       {part, partDoc, dataLine, undone(), count("4")},
       1001},
      {"a failing status of the relation",
       {"ProdBIx3AddCmpData", 2, Fault::Status},
       "4711",
       {part, partDoc, dataLine, undone(), count("4")},
       10},  // the stub's fold of the status
  };
  for (const Case& c : cases) {
    fresh();
    if (!c.fault.key.empty()) injectFault(c.fault);
    Outcome o = create(standard("x0CatPrt", "/xmap/c.CATPart", c.partNumber));
    if (!c.fault.key.empty()) site_.restore(c.fault.key);
    site_.replace("x0WkBnchx3CreatePartExt", recordingPart);
    EXPECT_EQ(o.st, 0) << c.what;
    EXPECT_EQ(o.mfail, c.mfail) << c.what;
    EXPECT_EQ(lines(), c.lines) << c.what;
    EXPECT_TRUE(fs::is_empty(ux_ + "/work")) << c.what;
    EXPECT_EQ(stored("Cmponent") + stored("x0CatPrt") + stored("ProdBI") + stored("PartDoc") + stored("Attach"), 0)
        << c.what;
    EXPECT_EQ(dbOpenFrames(), 0) << c.what;
  }
}

// The handles a caller passes are only filled: a creation that fails before it made its file
// removes no file of the objects they named when they came in.
TEST_F(WorkbenchComponent, AFailedCreationLeavesTheFileOfAnObjectTheCallerPassedIn) {
  ASSERT_EQ(create(standard()).mfail, 0);
  ObjectPtr earlierPart = part_, earlierData = data_;  // handed in again, as a careless caller would
  injectFault({"x0WkBnchx3CreatePartExt", 7});
  Outcome o = create(standard("x0CatPrt", "/xmap/c.CATPart", "4712"));
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(data_, nullptr);
  EXPECT_EQ(slurp(ux_ + "/work/4711.CATPart"), "component");
  EXPECT_EQ(stored("x0CatPrt"), 1);
  objDispose(earlierPart);
  objDispose(earlierData);
}

// Refused before the frame: nothing is made and only the first line is written.
TEST_F(WorkbenchComponent, WhatCannotBecomeAComponentIsRefusedBeforeAnythingIsMade) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> slots;
  } cases[] = {
      {"no class", {{"PATH", "/xmap/c.CATPart"}, {"PARTNUMBER", "4711"}}},
      {"a design table", {{"PATH", "/xmap/c.CATPart"}, {"PARTNUMBER", "4711"}, {"CLASSNAME", "x0CatTxt"}}},
      {"no path", {{"PARTNUMBER", "4711"}, {"CLASSNAME", "x0CatPrt"}}},
  };
  for (const Case& c : cases) {
    fresh();
    Outcome o = create(slots(c.slots));
    EXPECT_EQ(o.st, 0) << c.what;
    EXPECT_EQ(o.mfail, 1001) << c.what;
    EXPECT_EQ(lines(), V{undone()}) << c.what;
    EXPECT_EQ(partDialog, -1) << c.what;  // no part asked for
    EXPECT_EQ(part_, nullptr);
  }
  site_.replace("x0WkBnchx3SetComponentFlags", failingFlags);
  fresh();
  Outcome o = create(standard());
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(lines(), V{undone()});
  EXPECT_EQ(partDialog, -1);
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(WorkbenchComponent, WithoutTheWorkbenchObjectNothingIsMade) {
  // A removed object kept under the name counts as none.
  ObjectPtr removed = nullptr;
  ASSERT_EQ(objNew("g0RmvdOb", &removed), 0);
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", removed, &mfail), 0);
  objDispose(removed);
  Outcome o = create(standard());
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(lines(), V{undone()});
  EXPECT_EQ(partDialog, -1);
}

TEST_F(WorkbenchComponent, AFailedDependencyUpdateIsShownAndTheComponentStillMade) {
  site_.replace("x0CatPrtx3UpdateDepV5", failingUpdateDep);
  Outcome o = create(standard());
  EXPECT_EQ(o.st, 0);
  EXPECT_EQ(o.mfail, 0);
  const V ids = shownIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "87x0CTFile020"), ids.end());
  EXPECT_EQ(stored("Cmponent"), 1);
  EXPECT_EQ(slurp(ux_ + "/work/4711.CATPart"), "component");
}

class ComponentDialog : public WorkbenchComponent, public ::testing::WithParamInterface<std::pair<const char*, int>> {
 protected:
  ComponentDialog() { globalKeys_ = std::string("VYD_CREATE_DOC_INTERACTIVE=") + GetParam().first; }
};

TEST_P(ComponentDialog, OnlyOnOpensTheDialog) {
  create(standard());
  EXPECT_EQ(partDialog, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(WorkbenchComponent, ComponentDialog,
                         ::testing::Values(std::pair{"ON", 1}, std::pair{"on", 0}, std::pair{"YES", 0}),
                         [](const auto& info) { return std::string("Set") + info.param.first; });

// A representation takes the extension of its file, and the exit's class when it names one.
TEST_F(WorkbenchComponent, ARepresentationIsNamedByItsFilesExtension) {
  site_.replace("x0WkBnchx3GetClassForCatRep", repExitClass);
  Outcome o = create(standard("x0CatRep", "/xmap/r.rep"));
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/work/4711.rep"), "representation");
  EXPECT_EQ(attrText(data_, "Class"), "x0TstRep");
  site_.restore("x0WkBnchx3GetClassForCatRep");
  fresh();
  o = create(standard("x0CatRep", "/xmap/noext", "4712"));
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/work/4712"), "representation");  // no extension: the part number alone
  EXPECT_EQ(attrText(data_, "Class"), "x0CatRep");
}

TEST_F(WorkbenchComponent, TheHookReceivesTheAttributesAndTheDefaultLeavesThem) {
  NVSET attrs = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3SetComponentFlags("x0WkBnch", 0, "x0WkBnch", &attrs, &mfail), 10);  // no set
  dlow_nvs_set(&attrs, "PartNumber", "4711");
  EXPECT_EQ(_x3SetComponentFlags("x0WkBnch", 0, "x0WkBnch", &attrs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(dlow_nvs_size(attrs), 1);
  dlow_nvs_destroy(&attrs);
}

// An assembly from a saved CATProduct, with V5 products on and off.
class Assembly : public WorkbenchComponent {
 protected:
  void SetUp() override {
    WorkbenchComponent::SetUp();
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
    WorkbenchComponent::TearDown();
  }
  NVSET out2_ = nullptr;
};

TEST_F(Assembly, ThePartTheProductFileAndItsDocumentAreMadeAndRelated) {
  Outcome o = createAssy(assembly());
  ASSERT_EQ(o.st, 0);
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/work/4711.CATProduct"), "product");
  EXPECT_EQ(pairs(out_), (V{"PARTNUMBER=4711", "NOMENCLATURE=", "ASSEMBLYOBID=" + attrText(part_, "OBID"),
                            "ASSEMBLY_DB_NAME=" + attrText(part_, "CurDbName"), "ISCOMPONENT=0",
                            "ASSEMBLYCLASSNAME=Part", "ASSEMBLYCHANGEABLE=1"}));
  const V two = pairs(out2_);
  ASSERT_EQ(two.size(), 6u);
  EXPECT_EQ(two[0], "OBID=" + attrText(data_, "OBID"));
  EXPECT_EQ(two[3], "EXTERNAL_LOCATION=/work/4711.CATProduct");
  EXPECT_EQ(two[4], "CLASSNAME=x0CatPrd");
  EXPECT_EQ(two[5], "CHANGEABLE=1");
  EXPECT_EQ(documentBetweenPartAndFile("x0PrdDoc", "VYD4711"), "related");
  EXPECT_EQ(lines().back(), text("23x0PrdDoc001", {{"DOCNAME", "VYD4711"}, {"FILENAME", "4711.CATProduct"}}));
  EXPECT_EQ(stored("Part"), 1);
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(Assembly, TheModelInformationIsStoredOnTheProductFile) {
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "D3D_BEX1", "-2.5");
  Outcome o = createAssy(assembly(), infos);
  dlow_nvs_destroy(&infos);
  ASSERT_EQ(o.mfail, 0);
  SetOfObjects files = nullptr;
  ASSERT_EQ(dbQueryAttr("x0CatPrd", "Class", 0, "x0CatPrd", &files), 0);
  ASSERT_EQ(low_set_size(files), 1);
  EXPECT_EQ(attrText(static_cast<ObjectPtr>(low_set_get(files, 0)), "x0CatiaBndBoxMinX"), "-2.5");
  ulyObjDisposeAll(&files);
}

TEST_F(Assembly, WithoutAProductFileNothingIsMade) {
  Outcome o = createAssy(assembly(false));
  EXPECT_EQ(o.mfail, 1001);
  EXPECT_EQ(lines(), V{undone()});
  EXPECT_EQ(part_, nullptr);
  EXPECT_EQ(stored("Part"), 0);
}

TEST_F(Assembly, AFailureAfterTheProductDataUndoesEverything) {
  struct Case {
    Fault fault;
    const char* count;
  } cases[] = {
      {{"ProdBIx3CreateAndLinkPrdDoc", 5}, "2"},
      {{"ProdBIx3CreateAndLinkPrdDoc", 0, Fault::NoDocument, 3}, "4"},
      {{"ProdBIx3AddPrdData", 2}, "4"},
  };
  for (const Case& c : cases) {
    fresh();
    dlow_nvs_destroy(&out2_);
    site_.restore(fault.key);
    injectFault(c.fault);
    Outcome o = createAssy(assembly());
    EXPECT_EQ(o.mfail, 1001) << c.fault.key;
    ASSERT_GE(lines().size(), 2u);
    EXPECT_EQ(lines()[lines().size() - 2], undone()) << c.fault.key;
    EXPECT_EQ(lines().back(), count(c.count, "a.CATProduct")) << c.fault.key;
    EXPECT_FALSE(fs::exists(ux_ + "/work/4711.CATProduct")) << c.fault.key;
    EXPECT_EQ(part_, nullptr) << c.fault.key;
    EXPECT_EQ(data_, nullptr) << c.fault.key;
    EXPECT_EQ(stored("Part") + stored("x0CatPrd") + stored("x0PrdDoc") + stored("PartDoc") + stored("Attach"), 0)
        << c.fault.key;
    EXPECT_EQ(dbOpenFrames(), 0) << c.fault.key;
  }
}

class AssemblyWithoutV5 : public Assembly {
 protected:
  AssemblyWithoutV5() { globalKeys_ = "VYD_V5_PRD_SUPPORT=OFF"; }
};

TEST_F(AssemblyWithoutV5, OnlyThePartIsMade) {
  Outcome o = createAssy(assembly(false));
  ASSERT_EQ(o.mfail, 0);
  EXPECT_EQ(pairs(out_).size(), 7u);
  EXPECT_EQ(out2_, nullptr);
  EXPECT_EQ(data_, nullptr);
  EXPECT_EQ(lines(), V{partLine()});
  EXPECT_EQ(stored("Part"), 1);
  EXPECT_EQ(stored("x0PrdDoc"), 0);
}

}  // namespace
