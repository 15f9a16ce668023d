// A drop on the workbench from the relation class down to each item's processing, with
// a workbench subclass that refuses or empties a drop, and the creation of the generic
// item that stands for a PDM item.
#include "tests/fep/wbfixture.h"

#include "plt/db.h"

namespace {

// What the test's hooks and item processing do and saw.
struct Seen {
  int allowed = 1;
  bool filterEmpty = false;
  std::string failOn;                  // the part whose processing fails with 1001
  std::vector<std::string> processed;  // "OBID=PartNumber" in processing order
  // Stays at -1 when the failing creation is never reached.
  int quietDuringCreate = -1;
} gSeen;

// The class name takes slot 0 and the dropped set slot 1, so the answer is in slot 2. mfail is
// left as the caller set it.
PLTstatus dropAllowed(void** args) {
  *(*static_cast<integer**>(args[2])) = gSeen.allowed;
  return 0;
}

PLTstatus filterAllowed(void** args) {
  // Slot 1 leads to the caller's set variable, so the hook can exchange the whole set. The old set
  // is not freed here: it belongs to the fixture, which still reads it after the drop.
  auto* set = *static_cast<SetOfObjects**>(args[1]);
  if (gSeen.filterEmpty) *set = low_set_create(1);  // a set of its own in place of the dropped one
  return 0;
}

// Records the call before it fails, so a failing part is the last entry in the list. The failure
// goes through mfail while the status stays 0, so the drop has to look at mfail to stop. The
// string built from the OBID needs a non-null text; addItem sets an OBID on each item.
PLTstatus processPart(void** args) {
  auto item = *static_cast<ObjectPtr*>(args[0]);
  string obid = nullptr, number = nullptr;
  objGetAttribute(item, "OBID", &obid);
  objGetAttribute(item, "PartNumber", &number);
  gSeen.processed.push_back(std::string(obid) + "=" + (number ? number : ""));
  if (gSeen.failOn == obid) *(*static_cast<integer**>(args[4])) = 1001;
  return 0;
}

PLTstatus classOfItem(void** args) {
  *(*static_cast<string**>(args[2])) = nlsStrDup("tstGI");
  return 0;
}

// The PN- prefix tells this hook's value from one copied by attribute name: from "stale" the hook
// makes "PN-stale".
PLTstatus partNumber(void** args) {
  auto part = *static_cast<ObjectPtr*>(args[0]);
  auto gi = *(*static_cast<ObjectPtr**>(args[1]));
  string number = nullptr;
  objGetAttribute(part, "PartNumber", &number);
  return objSetAttribute(gi, "PartNumber", (std::string("PN-") + (number ? number : "")).c_str());
}

PLTstatus failingCreate(void** args) {
  // Read before failing, because the mode during the creation can no longer be seen once the call
  // has returned.
  smGetSessionQuietMode(&gSeen.quietDuringCreate);
  *(*static_cast<integer**>(args[3])) = 1001;
  return 0;
}

PLTstatus classOfFailingItem(void** args) {
  *(*static_cast<string**>(args[2])) = nlsStrDup("tstGIFail");
  return 0;
}

// tstDoc has no row for g3ProcessDroppedItem, so a dropped tstDoc runs into the inherited method,
// which refuses it. Its generic item is a tstGIFail, whose creation fails.
const plttest::TestRow kRows[] = {
    {"tstHookWBg3DropAllowed", dropAllowed},
    {"tstHookWBg3FilterAllowedItems", filterAllowed},
    {"tstPartg3ProcessDroppedItem", processPart},
    {"tstPartg3GetClassOfWkBnchItem", classOfItem},
    {"tstPartg3SetGIPartNumber", partNumber},
    {"tstDocg3GetClassOfWkBnchItem", classOfFailingItem},
    {"tstGIFailg3CreateObject", failingCreate},
};
PLTstatus testMethods(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

class Drop : public wbtest::WbTest {
 protected:
  Drop() {
    schema_ =
        "class tstPart g0PdmItm persistent\n"
        "attr tstPart PartNumber string\n"
        "class tstDoc g0PdmItm persistent\n"
        "attr tstDoc PartNumber string\n"
        "class tstGI g0GenItm dynamic\n"
        "attr tstGI PartNumber string\n"
        "const tstGI CreateDialogC \"tstGICre\"\n"
        "class tstGICre PltRoot dynamic\n"
        "class tstGIFail tstGI dynamic\n"
        "class tstNoCommWB g0GenWB dynamic\n"
        "class tstHookWB g0GenWB dynamic\n"
        "const tstNoCommWB g0CommC \"tstNoComm\"\n";
  }
  void SetUp() override {
    WbTest::SetUp();
    registerLookup(testMethods);
    // The hooks are plain functions that share this global, so each test starts from the defaults.
    // The communication status stored next is what a drop looks for; tstNoCommWB names another
    // group and finds nothing.
    gSeen = Seen{};
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", "UNDEFINED_STATUS", &mfail), 0);
  }
  void TearDown() override {
    ulyObjDisposeAll(&dropped_);
    objDispose(wb_);
    WbTest::TearDown();
  }
  // Stores the item with its PartNumber and drops a stale copy of it.
  void addItem(const char* cls, const char* obid) {
    ObjectPtr o = nullptr;
    objNew(cls, &o);
    objSetAttribute(o, "OBID", obid);
    objSetAttribute(o, "PartNumber", (std::string("N") + obid).c_str());
    objSetAttribute(o, "OwnerName", "anna");
    // The order matters: the database gets NP1 for P1, then the copy in memory alone is changed to
    // stale. The text a test sees later tells whether the drop has read the item again.
    ASSERT_EQ(dbStoreObject(o), 0);
    objSetAttribute(o, "PartNumber", "stale");
    ulyAddObjectToSet(&dropped_, o);
  }
  integer drop(const char* wbClass = "g0GenWB") {
    // Overwrites wb_, so a test that drops more than once has to dispose the old workbench in
    // between.
    objNew(wbClass, &wb_);
    objSetAttribute(wb_, "OBID", "WB");
    integer mfail = -1;
    EXPECT_EQ(_g3DropOnGenWB("g2GWbGIt", 0, "g2GWbGIt", wb_, "g0WBhasGI", "W1", dropped_, &mfail), 0);
    return mfail;
  }
  std::string number(int i) const { return attr(static_cast<ObjectPtr>(low_set_get(dropped_, i)), "PartNumber"); }
  using Ids = std::vector<std::string>;
  SetOfObjects dropped_ = nullptr;
  ObjectPtr wb_ = nullptr;
};

TEST_F(Drop, EachItemIsReReadAndProcessedInDropOrder) {
  for (const char* id : {"P1", "P2", "P3"}) addItem("tstPart", id);
  EXPECT_EQ(drop(), 0);
  EXPECT_EQ(gSeen.processed, (Ids{"P1=NP1", "P2=NP2", "P3=NP3"})) << "refreshed from the database first";
  EXPECT_TRUE(shownIds().empty());
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(Drop, AFailingItemEndsTheDropAndTheItemsAfterItAreNotTouched) {
  for (const char* id : {"P1", "P2", "P3"}) addItem("tstPart", id);
  // P1 and P2 are recorded, P3 is not reached. Its stale number shows that items are read again
  // one by one, not all up front.
  gSeen.failOn = "P2";
  EXPECT_EQ(drop(), 1001);
  EXPECT_EQ(gSeen.processed, (Ids{"P1=NP1", "P2=NP2"}));
  EXPECT_EQ(number(2), "stale") << "the third is not refreshed";
  EXPECT_EQ(events().back(), "activate") << "the browser window is reactivated after a failure too";
}

TEST_F(Drop, AnItemWithoutProcessingOfItsOwnIsRefusedAndTheDropGoesOn) {
  // The refused item goes first, so P1 being processed proves that the drop went on.
  addItem("tstDoc", "D1");
  addItem("tstPart", "P1");
  EXPECT_EQ(drop(), 0);
  auto texts = shownTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].id, "23g0PdmItm001");
  EXPECT_NE(texts[0].inserts.find("tstDoc"), std::string::npos) << texts[0].inserts;
  EXPECT_EQ(gSeen.processed, Ids{"P1=NP1"});
}

TEST_F(Drop, ARefusedOrEmptyDropAndAMissingCommunicationObjectProcessNothing) {
  struct Case {
    const char* name;
    int allowed;
    bool filterEmpty;
    const char* wbClass;
    const char* shown;
  } cases[] = {
      {"refused", 0, false, "tstHookWB", "23g0GenWB007"},
      {"nothing accepted", 1, true, "tstHookWB", "23g0GenWB008"},
      {"no communication object", 1, false, "tstNoCommWB", "23g2GWbGIt002"},
  };
  addItem("tstPart", "P1");
  for (const Case& c : cases) {
    gSeen.allowed = c.allowed;
    gSeen.filterEmpty = c.filterEmpty;
    // Messages pile up over the cases, so each case expects one more than before.
    const size_t before = shownTexts().size();
    EXPECT_EQ(drop(c.wbClass), 1001) << c.name;
    objDispose(wb_);
    wb_ = nullptr;
    auto texts = shownTexts();
    ASSERT_EQ(texts.size(), before + 1) << c.name;
    EXPECT_EQ(texts.back().id, c.shown) << c.name;
    EXPECT_TRUE(gSeen.processed.empty()) << c.name;
    EXPECT_EQ(number(0), "stale") << c.name << ": not refreshed";
    EXPECT_EQ(events().back(), "activate") << c.name;
  }
}

TEST_F(Drop, TheGenericItemKeepsItsOwnObidAndNamesThePdmItem) {
  addItem("tstPart", "P1");
  // Taken from the drop set without reading it again, so this copy still has the number stale.
  auto* part = static_cast<ObjectPtr>(low_set_get(dropped_, 0));
  objNew("g0GenWB", &wb_);
  ObjectPtr gi = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateGIAtClass(nullptr, 0, part, wb_, &gi, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(gi, nullptr);
  EXPECT_EQ(attr(gi, "Class"), "tstGI");
  EXPECT_NE(attr(gi, "OBID"), "P1");
  EXPECT_NE(attr(gi, "OBID"), "<none>");
  EXPECT_EQ(attr(gi, "harvoOBID"), "P1");
  EXPECT_EQ(attr(gi, "OwnerName"), "anna") << "like-named attributes come from the PDM item";
  EXPECT_EQ(attr(gi, "PartNumber"), "PN-stale") << "set by the PDM item's class after the copy";
  EXPECT_NE(attr(gi, "DisplayedName"), "<none>");
  int quiet = -1;
  smGetSessionQuietMode(&quiet);
  EXPECT_EQ(quiet, 0);
  objDispose(gi);
}

TEST_F(Drop, QuietModeIsSwitchedOffAfterAFailedCreation) {
  addItem("tstDoc", "D1");
  objNew("g0GenWB", &wb_);
  ObjectPtr gi = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateGIAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(dropped_, 0)), wb_, &gi, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // Without this check the final 0 would also hold for a creation that never switched quiet mode
  // on.
  EXPECT_EQ(gSeen.quietDuringCreate, 1);
  int quiet = -1;
  smGetSessionQuietMode(&quiet);
  EXPECT_EQ(quiet, 0);
  objDispose(gi);
}

}  // namespace
