// A component dropped on the CATIA workbench: which road the pending request, the data
// model and the BOM flag choose, the one CATPart file it takes CATIA's save-as into, the
// answered "rfile.vyd" completed with the component's identity, the workbench flags, and
// the stops after the save-as that now fail instead of passing silently.
#include <gtest/gtest.h>

#include <sstream>

#include "ctfile_fixture.h"
#include "vyd/vydutil/x7Funcs.h"
#include "wbstate_fixture.h"

namespace {

using namespace cttest;

// The stubs are plain functions held by the site table and have no fixture to write to, so they
// record what ran, in call order, in this function-local static. It outlives a test, which is why
// SetUp clears it.
V& seen() {
  static V s;
  return s;
}
std::string& files() {  // the component's files as the test lays them out, by class
  static std::string f;
  return f;
}

// The assembly read and the save-as are the heavy CATIA roads of their own; the test
// only sees that they ran, and which browser flag the read found.
PLTstatus assemblyRead(void** a) {
  string v = nullptr;
  integer m = 0;
  // The flag is fetched at the moment of the call, so "read(+)" proves that the drop had raised it
  // before the read began. SetUp leaves it at "-", and a missing flag would give "read()".
  _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0DisplayInBrowser", &v, &m);
  seen().push_back(std::string("read(") + (v ? v : "") + ")");
  nlsStrFree(v);
  *arg<ObjectPtr*>(a, 4) = nullptr;
  *arg<integer*>(a, 5) = 0;
  return 0;
}
// Records the class of the file the save-as was called on. It writes no exchange file, so a test
// must lay out rfile.vyd itself before it calls drop().
PLTstatus saveAs(void** a) {
  seen().push_back("saveAs " + CtFileTest::text(arg<ObjectPtr>(a, 0), "Class"));
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// One file object a word of files(): none, one or more, of the classes named.
PLTstatus componentFiles(void** a) {
  SetOfObjects* out = arg<SetOfObjects*>(a, 2);
  *out = low_set_create(2);
  std::istringstream words(files());
  // No word leaves the set empty but not null, and "x0CatPrt x0CatPrt" gives two files of one
  // class.
  for (std::string cls; words >> cls;) {
    ObjectPtr f = nullptr;
    objNew(cls.c_str(), &f);
    ulyAddObjectToSet(out, f);
  }
  *arg<integer*>(a, 3) = 0;
  return 0;
}

class CmponentDrop : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    seen().clear();
    files() = "x0CatPrt";
    site_.replace("Partg3AssemblyRead", &assemblyRead);
    site_.replace("Partx3GetAllComponentFiles", &componentFiles);
    site_.replace("x0CTFilex3DocumentSaveAs", &saveAs);
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    // The drop needs the workbench in the stored state as well as in its argument list, so this
    // comes before any call of drop().
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    workbenchWithObject(wb_);
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    cmp_ = store("Cmponent", {{"PartNumber", "C-7"}, {"Revision", "A"}, {"g0IsCatiaComponent", "+"}});
    // All three flags start at "-", so flags() gives "---" for a drop that raised none and "+++"
    // for one that raised them all.
    for (const char* flag : {"g0DisplayInBrowser", "g0AcceptToCatia", "g0ExpDeexp"}) putVar("x0WBInfo", flag, "-");
  }
  integer drop() {
    // Starting at -1 makes a drop that never sets mfail differ from both 0 and 1001, the two
    // results the tests expect.
    integer mfail = -1;
    EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, cmp_, wb_, nullptr, bg_, &mfail), 0);
    return mfail;
  }
  // The BOM flag is an attribute of the x0AttrLs object held under g0GenWB, not a variable like
  // the others. The object is therefore fetched, changed and put back, which can only happen after
  // the base SetUp.
  void useBom() {
    ObjectPtr info = componentInfo();
    objSetAttribute(info, "x0UseBomType", "+");
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
    objDispose(info);
  }
  void saveAsPending() { putVar("g0Comm", "g0CommStatus", "DOCUMENT_SAVE_AS_CATPART"); }
  // The order is browser, accept, expand, so a string such as "+--" would tell which of them was
  // raised.
  std::string flags() const {
    return var("x0WBInfo", "g0DisplayInBrowser") + var("x0WBInfo", "g0AcceptToCatia") + var("x0WBInfo", "g0ExpDeexp");
  }
  ObjectPtr wb_ = nullptr, bg_ = nullptr, cmp_ = nullptr;
};

// One row of the dispatch. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct RoadCase {
  const char* name;
  const char* request;  // null: none pending
  bool componentModel, bom;
  V sent;  // what ran: the save-as and the read of the component road, or the part's drop
  V shown;
};

class CmponentRoads : public CmponentDrop, public ::testing::WithParamInterface<RoadCase> {
 protected:
  void SetUp() override {
    // The data model setting goes into config_ before the base SetUp runs, while the BOM flag
    // follows after it, because useBom() works on an object that must already be there.
    if (GetParam().componentModel) config_ = "VYDDATAMODEL=CMPONENTDATAMODEL\n";
    CmponentDrop::SetUp();
    if (GetParam().bom) useBom();
  }
};

TEST_P(CmponentRoads, OnlyTheCatPartSaveAsUnderComponentsOrBomTakesTheComponentRoad) {
  const RoadCase& c = GetParam();
  // The answer is laid out for every row, also for those that must leave it alone; otherwise the
  // check for a missing ISCOMPONENT at the end would prove nothing.
  writeExchange("/exmap/rfile.vyd", {{"ROOT", {{"SUBASSEMBLIES", "I1"}}}, {"I1", {}}});
  if (c.request) putVar("g0Comm", "g0CommStatus", c.request);
  EXPECT_EQ(drop(), 0);
  EXPECT_EQ(seen(), c.sent);
  EXPECT_EQ(shown(), c.shown);
  // The road is worked out from the expected calls, not from what ran. "legacy_with_bom" begins
  // with "saveAs x0CatPrt" and so expects one ISCOMPONENT slot, while "read" begins with "read(+)"
  // and expects none, as do the rows with no calls.
  const bool componentRoad = !c.sent.empty() && c.sent[0].rfind("saveAs", 0) == 0;
  EXPECT_EQ(readExchange("/exmap/rfile.vyd")["I1"].count("ISCOMPONENT"), componentRoad ? 1u : 0u);
}

// The order counts: the save-as has to come first, because the read follows only once the answer
// has been completed.
const V kComponentRoad{"saveAs x0CatPrt", "read(+)"};

// The last three rows share one request. With neither the component model nor the BOM flag it ends
// in message 23Part003, and either of the two alone is enough for the component road.
// "plain_save_as" shows that the BOM flag does not widen the road to other requests.
INSTANTIATE_TEST_SUITE_P(
    Requests, CmponentRoads,
    ::testing::Values(RoadCase{"read", "ASSEMBLY_READ", false, false, {"read(+)"}, {}},
                      RoadCase{"plain_save_as", "DOCUMENT_SAVE_AS", false, true, {}, {"23Part003"}},
                      RoadCase{"nothing_pending", nullptr, false, true, {}, {"23Part003"}},
                      RoadCase{"legacy_without_bom", "DOCUMENT_SAVE_AS_CATPART", false, false, {}, {"23Part003"}},
                      RoadCase{"legacy_with_bom", "DOCUMENT_SAVE_AS_CATPART", false, true, kComponentRoad, {}},
                      RoadCase{"component_model", "DOCUMENT_SAVE_AS_CATPART", true, false, kComponentRoad, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer the save-as wrote, completed with the component in the specified order and
// otherwise written back as it was read: compared byte for byte.
TEST_F(CmponentDrop, TheAnsweredItemIsCompletedWithTheComponentByteForByte) {
  useBom();
  saveAsPending();
  // Without a database name on the component, the slot CMPONENT_DB_NAME is expected to be there
  // but empty.
  objSetAttribute(cmp_, "CurDbName", nullptr);
  // Z, NAME and OTHER are not the drop's business and must survive as they are. PARTNUMBER is
  // already there with "old", so the drop has to overwrite a slot and not just append one.
  writeExchange("/exmap/rfile.vyd", {{"ROOT", {{"SUBASSEMBLIES", "{ITEM1}"}, {"ACTION_SUCCESS", "1"}, {"Z", "z"}}},
                                     {"ITEM1", {{"NAME", "x"}, {"PARTNUMBER", "old"}}},
                                     {"OTHER", {{"K", "v"}}}});
  sysObjSet* want = nullptr;
  integer mfail = -1;
  // The expected file is built from the same input, so it has to be read here, before the drop
  // rewrites rfile.vyd.
  ASSERT_EQ(x7ReadFileToObjMgr("ux", nullptr, "/exmap/rfile.vyd", &want, &mfail), 0);
  sysObj* item = sys_objset_obj_get(want, "ITEM1");
  // The slots are set in the order the drop must use, since a byte comparison also sees their
  // order. CMPONENTOBID is only given its place here; the real value is filled in below, because
  // the string returned by text() is a temporary and would not live as long as this list.
  for (auto [slot, value] : {std::pair{"ISCOMPONENT", "1"}, {"CMPONENTCLASSNAME", "Cmponent"},
                             {"CMPONENTCHANGEABLE", "1"}, {"CMPONENTOBID", ""}, {"CMPONENT_DB_NAME", ""},
                             {"PARTNUMBER", "C-7"}})
    sys_obj_slot_set(item, slot, value);
  sys_obj_slot_set(item, "CMPONENTOBID", text(cmp_, "OBID").c_str());
  ASSERT_EQ(x7SetObjMgrStdAttrs(item, cmp_, nullptr, &mfail), 0);
  ASSERT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/exmap/want.vyd", want, &mfail), 0);
  sys_objset_rm(&want);

  EXPECT_EQ(drop(), 0);
  EXPECT_EQ(seen(), kComponentRoad);
  EXPECT_EQ(plttest::slurp(ux_ + "/exmap/rfile.vyd"), plttest::slurp(ux_ + "/exmap/want.vyd"));
  // STANDARD_ATTRS comes from the same helper in the expected file, so equal bytes alone would not
  // show that it was filled. This looks for one attribute that has to be in it.
  EXPECT_NE(readExchange("/exmap/rfile.vyd")["ITEM1"]["STANDARD_ATTRS"].find("CATIARevision"), std::string::npos);
  EXPECT_EQ(flags(), "+++");
}

TEST_F(CmponentDrop, AComponentTheUserMayNotUpdateIsTakenAsUnchangeable) {
  useBom();
  saveAsPending();
  // With this rule the component is answered with "0" where the test above gets "1". The missing
  // right is no refusal: the drop still succeeds and raises all three flags.
  ASSERT_EQ(pltAddAccessRule("*", "Cmponent", "UpdateItemDP"), 0);
  writeExchange("/exmap/rfile.vyd", {{"ROOT", {{"SUBASSEMBLIES", "I1"}}}, {"I1", {}}});
  EXPECT_EQ(drop(), 0);
  EXPECT_EQ(readExchange("/exmap/rfile.vyd")["I1"]["CMPONENTCHANGEABLE"], "0");
  EXPECT_EQ(flags(), "+++");
}

TEST_F(CmponentDrop, RefusedComponentsAndAnswersItCannotComplete) {
  // Two kinds of stop meet here. A file set other than exactly one x0CatPrt only shows a message
  // and leaves mfail at 0. A part that is no component, and an answer without exactly one existing
  // item, give 1001, the latter after the save-as has run but before the read.
  struct Case {
    const char* name;
    bool component;
    const char* files;
    exchtest::Objects answer;
    integer mfail;
    V sent, shown;
  } cases[] = {
      {"no component", false, "x0CatPrt", {}, 1001, {}, {"89Part001"}},
      {"no file", true, "", {}, 0, {}, {"80Cmponent002"}},
      {"two files", true, "x0CatPrt x0CatPrt", {}, 0, {}, {"80Cmponent002"}},
      {"no CATPart", true, "x0CatDrw", {}, 0, {}, {"80Cmponent002"}},
      {"two items", true, "x0CatPrt", {{"ROOT", {{"SUBASSEMBLIES", "I1 I2"}}}, {"I1", {}}, {"I2", {}}}, 1001,
       {"saveAs x0CatPrt"}, {}},
      {"an item that is not there", true, "x0CatPrt", {{"ROOT", {{"SUBASSEMBLIES", "GONE"}}}}, 1001,
       {"saveAs x0CatPrt"}, {}},
  };
  useBom();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen().clear();
    // The shown texts pile up over the cases, so only those added after this count belong to the
    // current one.
    const size_t earlier = shownTexts().size();
    objSetAttribute(cmp_, "g0IsCatiaComponent", c.component ? "+" : "-");
    ASSERT_EQ(dbStoreObject(cmp_), 0);
    files() = c.files;
    writeExchange("/exmap/rfile.vyd", c.answer);
    const std::string before = plttest::slurp(ux_ + "/exmap/rfile.vyd");
    saveAsPending();
    EXPECT_EQ(drop(), c.mfail);
    EXPECT_EQ(seen(), c.sent);
    const V now = shown();
    EXPECT_EQ(V(now.begin() + static_cast<long>(earlier), now.end()), c.shown);
    EXPECT_EQ(plttest::slurp(ux_ + "/exmap/rfile.vyd"), before) << "the answer is not rewritten";
    // The loop never resets the flags, so each case must leave them alone for the next one to find
    // "---" too.
    EXPECT_EQ(flags(), "---");
  }
}

class CmponentOnWindows : public CmponentDrop {
 protected:
  void SetUp() override {
    // The host key must be set before the base SetUp, while the exchange directory and its
    // variable are put in place after it. The directory E/xm below win_ is where the Windows path
    // E:\xm is found.
    hostKeys_ = "VYDEXMAPHOST=win\n";
    CmponentDrop::SetUp();
    fs::create_directories(win_ + "/E/xm");
    putVar("g0ExchMp", "g0Exmap", "E:\\xm");
  }
};

TEST_F(CmponentOnWindows, TheExchangeFileIsNamedWithTheWindowsSeparator) {
  useBom();
  saveAsPending();
  sysObjSet* answer = exchtest::objset({{"ROOT", {{"SUBASSEMBLIES", "I1"}}}, {"I1", {}}});
  integer mfail = -1;
  // The answer is written and read back under the backslash name. A drop that built another name
  // would leave this file without ISCOMPONENT.
  ASSERT_EQ(x7WriteObjMgrToFile("win", nullptr, "E:\\xm\\rfile.vyd", answer, &mfail), 0);
  sys_objset_rm(&answer);
  EXPECT_EQ(drop(), 0);
  sysObjSet* back = nullptr;
  ASSERT_EQ(x7ReadFileToObjMgr("win", nullptr, "E:\\xm\\rfile.vyd", &back, &mfail), 0);
  EXPECT_EQ(exchtest::objects(back)["I1"]["ISCOMPONENT"], "1");
  sys_objset_rm(&back);
}

}  // namespace
