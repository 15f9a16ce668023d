// A part dropped on the CATIA workbench answers the pending request, row by row of its
// dispatch: what is sent with which browser flag, when the workbench is accepted for the
// transfer, the requests that only show a message, the user's wish for a multi-level
// expansion, and the component save-as that marks CATIA's answered file.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "wbstate_fixture.h"

namespace {

using namespace cttest;

V& seen() {
  static V s;
  return s;
}
// What the reads and the replacement see: the browser flag at the time they run.
std::string sentWith(const char* what) {
  string v = nullptr;
  integer mfail = -1;
  _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0DisplayInBrowser", &v, &mfail);
  // A flag that is not set gives empty brackets, so "read(+)" and "replace(-)" each prove a value
  // that was really there.
  std::string out = std::string(what) + "(" + (v ? v : "") + ")";
  nlsStrFree(v);
  return out;
}

PLTstatus assemblyRead(void** a) {
  seen().push_back(sentWith("read"));
  ObjectPtr* item = arg<ObjectPtr*>(a, 4);
  // Hands back an object of its own, so that "all levels of NEWITEM" shows the expansion working
  // on the item just read and not on the dropped part.
  objNew("x0CTItem", item);
  objSetAttribute(*item, "OBID", "NEWITEM");
  *arg<integer*>(a, 5) = 0;
  return 0;
}
PLTstatus replaceSub(void** a) {
  seen().push_back(sentWith("replace"));
  *arg<integer*>(a, 4) = 0;
  return 0;
}
PLTstatus tmpRead(void** a) {
  seen().push_back(sentWith("tmp"));
  *arg<integer*>(a, 4) = 0;
  return 0;
}
PLTstatus expandAll(void** a) {
  seen().push_back("all levels of " + CtFileTest::text(arg<ObjectPtr>(a, 0), "OBID"));
  *arg<integer*>(a, 1) = 0;
  return 0;
}
// Stands in for the save-as of two classes, x0CTFile and g0GenMod. The OBID it notes, "CMPFILE",
// proves that the component file was saved and not the part.
PLTstatus saveAs(void** a) {
  seen().push_back("saveAs " + CtFileTest::text(arg<ObjectPtr>(a, 0), "OBID"));
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// The part's component files as the test lays them out: none, or one of the given class.
std::string& componentFile() {
  static std::string c;
  return c;
}
PLTstatus componentFiles(void** a) {
  SetOfObjects* files = arg<SetOfObjects*>(a, 2);
  *files = nullptr;
  // With no file laid out the set stays null instead of empty, so the drop has to cope with a null
  // set here.
  if (!componentFile().empty()) {
    ObjectPtr f = nullptr;
    objNew(componentFile().c_str(), &f);
    objSetAttribute(f, "OBID", "CMPFILE");
    ulyAddObjectToSet(files, f);
  }
  *arg<integer*>(a, 3) = 0;
  return 0;
}

class PartDropTest : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    seen().clear();
    componentFile().clear();
    // Each road gets a stub with its own word, so seen() tells which road was taken and in what
    // order.
    for (auto [key, fn] : std::initializer_list<std::pair<const char*, methodPtr_t>>{
             {"Partg3AssemblyRead", &assemblyRead},
             {"Partx3RepSubAss", &replaceSub},
             {"Partx3ReadTmpAss", &tmpRead},
             {"g0GenItmg3ExpandBranchMulti", &expandAll},
             {"Partx3GetAllComponentFiles", &componentFiles},
             {"x0CTFilex3DocumentSaveAs", &saveAs},
             {"g0GenModx3DocumentSaveAs", &saveAs}})
      site_.replace(key, fn);
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    workbenchWithObject(wb_);
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    part_ = store("Part", {{"PartNumber", "P-1"}, {"Revision", "B"}, {"Nomenclature", "Bracket"}});
  }
  integer drop() {
    // A drop that never sets mfail returns -1 and so cannot be taken for a success.
    integer mfail = -1;
    EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, part_, wb_, nullptr, bg_, &mfail), 0);
    return mfail;
  }
  // A null request stands for none pending. The accept and expand flags are put back to "-" with
  // every request, so a loop over several requests judges each one by itself. The browser flag is
  // not reset here.
  void pending(const char* request) {
    putVar("g0Comm", "g0CommStatus", request);
    putVar("x0WBInfo", "g0AcceptToCatia", "-");
    putVar("x0WBInfo", "g0ExpDeexp", "-");
  }
  void useBom() {
    ObjectPtr info = componentInfo();
    // The holder of the flag is made if there is none yet, so this works whatever the base fixture
    // has left.
    if (!info) {
      ASSERT_EQ(objNew("x0AttrLs", &info), 0);
    }
    objSetAttribute(info, "x0UseBomType", "+");
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
    objDispose(info);
  }
  ObjectPtr wb_ = nullptr, bg_ = nullptr, part_ = nullptr;
};

// What one request must lead to. A row with nothing in sent expects a message instead, with both
// flags left at "-".
struct Row {
  const char* request;  // nullptr: none pending
  V sent;
  bool accepted;
  bool expDeexp;
  V shown;
};

class PartDispatch : public PartDropTest, public ::testing::WithParamInterface<Row> {};

// Runs once for each row below, each time with a fresh fixture.
TEST_P(PartDispatch, ThePendingRequestDecides) {
  const Row& r = GetParam();
  pending(r.request);
  EXPECT_EQ(drop(), 0);
  EXPECT_EQ(seen(), r.sent);
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), r.accepted ? "+" : "-");
  EXPECT_EQ(var("x0WBInfo", "g0ExpDeexp"), r.expDeexp ? "+" : "-");
  EXPECT_EQ(shown(), r.shown);
  // The drop reads the request but must not use it up.
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), r.request ? r.request : "<none>") << "the request stays pending";
  // The replacement itself ran with "-", and still the flag has to be "+" afterwards. It is
  // therefore raised only once the replacement is done, while the reads already see it raised.
  if (!r.sent.empty()) {
    EXPECT_EQ(var("x0WBInfo", "g0DisplayInBrowser"), "+");
  }
}

// Of the requests that send something, only the two UNDEFINED rows raise the expand flag too. The
// names compare exactly, so "assembly_read" in small letters falls through to message 23Part003,
// as do the known requests a part does not answer.
INSTANTIATE_TEST_SUITE_P(
    Rows, PartDispatch,
    ::testing::Values(Row{"ASSEMBLY_READ", {"read(+)"}, true, false, {}},
                      Row{"ASSEMBLY_REREAD", {"read(+)"}, true, false, {}},
                      Row{"ASSEMBLY_MODIFY_REPLACE", {"replace(-)"}, true, false, {}},
                      Row{"ASSEMBLY_TMP_READ", {"tmp(+)"}, true, false, {}},
                      Row{"ASSEMBLY_TMP_READ_V5", {"tmp(+)"}, true, false, {}},
                      Row{"ASSEMBLY_USEPDMSTRUCTURE", {"tmp(+)"}, true, false, {}},
                      Row{"UNDEFINED", {"read(+)"}, true, true, {}},
                      Row{"UNDEFINED_STATUS", {"read(+)"}, true, true, {}},
                      Row{"DOCUMENT_SAVE_AS_CATPART", {}, false, false, {"23Part003"}},
                      Row{"DOCUMENT_SAVE_AS", {}, false, false, {"23Part003"}},
                      Row{"DOCUMENT_READ", {}, false, false, {"23Part003"}},
                      Row{"ASSEMBLY_GETCATALOG", {}, false, false, {"23Part003"}},
                      Row{"assembly_read", {}, false, false, {"23Part003"}},
                      Row{nullptr, {}, false, false, {"23Part003"}}),
    [](const auto& info) { return std::string(info.param.request ? info.param.request : "NoRequest"); });

TEST_F(PartDropTest, TheUsersWishExpandsAReadItemOverAllLevelsButNotAReplacement) {
  // An empty wish counts as "-". The replacement hands back no item, so even the wish "+" has
  // nothing to expand there.
  struct Case {
    const char* wish;
    const char* request;
    V sent;
  } cases[] = {{"+", "ASSEMBLY_READ", {"read(+)", "all levels of NEWITEM"}},
               {"+", "UNDEFINED", {"read(+)", "all levels of NEWITEM"}},
               {"+", "ASSEMBLY_MODIFY_REPLACE", {"replace(-)"}},
               {"-", "ASSEMBLY_READ", {"read(+)"}},
               {"", "ASSEMBLY_READ", {"read(+)"}}};
  for (const Case& c : cases) {
    seen().clear();
    // Set anew in each round, since the wish of the round before would otherwise still hold.
    setPref("x0Prefs", {{"x1DropAndExpMulLevel", c.wish}});
    pending(c.request);
    EXPECT_EQ(drop(), 0);
    EXPECT_EQ(seen(), c.sent) << c.wish << " " << c.request;
  }
}

TEST_F(PartDropTest, WithoutTheHolderOfTheBomFlagEveryDropFails) {
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "x0AttrLs", &mfail), 0);
  // DOCUMENT_READ would normally just show a message. That it fails as well shows that the holder
  // is needed before the request is looked at.
  for (const char* request : {"ASSEMBLY_READ", "DOCUMENT_READ"}) {
    pending(request);
    // The failure comes through mfail, as drop() itself insists on a status of 0.
    EXPECT_NE(drop(), 0) << request;
  }
  EXPECT_TRUE(seen().empty());
  EXPECT_TRUE(shown().empty());
}

// The component save-as: CATIA's answered "rfile.vyd" names the item that took the CATPart.
class ComponentSaveAs : public PartDropTest {
 protected:
  void SetUp() override {
    PartDropTest::SetUp();
    // Needs the base SetUp first, because it works on the global objects. The part is then flagged
    // as a component and stored again, so the stored part and the one in memory agree.
    useBom();
    ObjectPtr p = part_;
    objSetAttribute(p, "g0IsCatiaComponent", "+");
    ASSERT_EQ(dbStoreObject(p), 0);
    pending("DOCUMENT_SAVE_AS_CATPART");
  }
  void answered(const exchtest::Objects& objs) { writeExchange("/exmap/rfile.vyd", objs); }
};

TEST_F(ComponentSaveAs, TheOneItemOfTheAnswerIsMarkedAsTheComponent) {
  componentFile() = "x0CatPrt";
  // ACTION_SUCCESS and NAME are there to be kept: the marks are added to what CATIA answered and
  // do not replace it.
  answered({{"ROOT", {{"SUBASSEMBLIES", "{ITEM1}"}, {"ACTION_SUCCESS", "1"}}}, {"ITEM1", {{"NAME", "x"}}}});
  EXPECT_EQ(drop(), 0);
  EXPECT_EQ(seen(), (V{"saveAs CMPFILE", "read(+)"}));
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  // A plain ASSEMBLY_READ leaves this flag at "-"; the component road raises it along with the
  // accept flag.
  EXPECT_EQ(var("x0WBInfo", "g0ExpDeexp"), "+");
  auto file = readExchange("/exmap/rfile.vyd");
  auto& item = file["ITEM1"];
  EXPECT_EQ(item["ISCOMPONENT"], "1");
  // The item carries the class of the dropped object, so here it is "Part", although the slot's
  // name speaks of a component.
  EXPECT_EQ(item["CMPONENTCLASSNAME"], "Part");
  EXPECT_EQ(item["CMPONENTCHANGEABLE"], "1");
  EXPECT_EQ(item["CMPONENTOBID"], text(part_, "OBID"));
  EXPECT_EQ(item["PARTNUMBER"], "P-1");
  EXPECT_EQ(item["NAME"], "x");
  EXPECT_NE(item["STANDARD_ATTRS"].find("CATIARevision"), std::string::npos) << item["STANDARD_ATTRS"];
  EXPECT_EQ(file["ROOT"]["ACTION_SUCCESS"], "1");
}

TEST_F(ComponentSaveAs, APartTheUserMayNotUpdateIsAnUnchangeableComponent) {
  componentFile() = "x0CatPrt";
  // With this rule the mark turns from "1" to "0", but the save-as and the read both still run.
  ASSERT_EQ(pltAddAccessRule("*", "Part", "UpdateItemDP"), 0);
  answered({{"ROOT", {{"SUBASSEMBLIES", "ITEM1"}}}, {"ITEM1", {}}});
  EXPECT_EQ(drop(), 0);
  EXPECT_EQ(readExchange("/exmap/rfile.vyd")["ITEM1"]["CMPONENTCHANGEABLE"], "0");
  EXPECT_EQ(seen(), (V{"saveAs CMPFILE", "read(+)"}));
}

TEST_F(ComponentSaveAs, RefusalsAndAnswersWithoutOneItem) {
  // Being no component gives 1001, and a missing or wrong file only a message. The last three
  // cases have already run the save-as when the answer proves unusable: they end with mfail 0, no
  // message and no read.
  struct Case {
    const char* name;
    bool component;
    const char* file;
    exchtest::Objects answer;
    integer mfail;
    V sent, shown;
  } cases[] = {
      {"no component", false, "x0CatPrt", {}, 1001, {}, {"89Part001"}},
      {"no component file", true, "", {}, 0, {}, {"80Cmponent002"}},
      {"no CATPart", true, "x0CatDrw", {}, 0, {}, {"80Cmponent002"}},
      {"no SUBASSEMBLIES", true, "x0CatPrt", {{"ROOT", {{"A", "1"}}}}, 0, {"saveAs CMPFILE"}, {}},
      {"two items", true, "x0CatPrt", {{"ROOT", {{"SUBASSEMBLIES", "I1 I2"}}}, {"I1", {}}, {"I2", {}}}, 0,
       {"saveAs CMPFILE"}, {}},
      {"an item that is not there", true, "x0CatPrt", {{"ROOT", {{"SUBASSEMBLIES", "GONE"}}}}, 0,
       {"saveAs CMPFILE"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen().clear();
    shown();
    // The same part serves all cases, so its flag is set and stored again in each of them.
    objSetAttribute(part_, "g0IsCatiaComponent", c.component ? "+" : "-");
    ASSERT_EQ(dbStoreObject(part_), 0);
    componentFile() = c.file;
    answered(c.answer);
    // Compared as objects and not as bytes, so this shows that no slot was added or changed.
    const auto before = readExchange("/exmap/rfile.vyd");
    pending("DOCUMENT_SAVE_AS_CATPART");
    // Taken right before the drop, so that only texts shown by this case are compared.
    const size_t earlier = shownTexts().size();
    EXPECT_EQ(drop(), c.mfail);
    EXPECT_EQ(seen(), c.sent);
    V now = shown();
    EXPECT_EQ(V(now.begin() + static_cast<long>(earlier), now.end()), c.shown);
    EXPECT_EQ(readExchange("/exmap/rfile.vyd"), before) << "the answer is not rewritten";
    // pending() has set the flag to "-" for this case, so it must not have been raised since, even
    // where the save-as ran.
    EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "-");
  }
}

// Under the component data model a part answers no other request than the save-as.
class ComponentModelDrop : public PartDropTest {
 protected:
  void SetUp() override {
    // Has to be set before the base SetUp, since the setting must be there when the fixture starts
    // up.
    config_ = "VYDDATAMODEL=CMPONENTDATAMODEL\n";
    PartDropTest::SetUp();
  }
};

TEST_F(ComponentModelDrop, OtherRequestsShowTheComponentModelsMessage) {
  pending("DOCUMENT_READ");
  EXPECT_EQ(drop(), 0);
  // The same request gives 23Part003 under the other data model.
  EXPECT_EQ(shown(), V{"23Part012"});
  seen().clear();
  pending("ASSEMBLY_READ");
  EXPECT_EQ(drop(), 0);
  // An assembly read keeps its road under the component model too; it is read as before and not
  // turned into a message.
  EXPECT_EQ(seen(), V{"read(+)"});
}

}  // namespace
