// The walk over a save-assembly request, on a stored assembly P1 > P2 > P3 (relations R1,
// R2) with the models M1 (placed in P1 by POS1) and M2: what it applies to the store, what
// it collects for the save and the lines it reports, including requests with missing
// slots, cycles and a failure inside an update's frame.
#include <gtest/gtest.h>

#include <memory>

#include "ipcsave_fixture.h"

namespace {

using ipcsave::matrix;
using ipcsave::Objects;

// Holds everything one walk returns and frees it at the end; the objects in models and infos are
// disposed of with their sets. It is passed around by pointer, since a copy would free the same
// sets twice. status, mfail and framesLeft start at -1, so a walk that never ran cannot pass the
// checks for 0.
struct Walked {
  SetOfObjects models = low_set_create(4), infos = low_set_create(4);
  SetOfStrings locs = low_set_create_str(4), stats = low_set_create_str(4);
  int updateOk = 1;
  integer mfail = -1;
  PLTstatus status = -1;
  int framesLeft = -1;  // frames still open when the walk returned
  ~Walked() {
    ulyObjDisposeAll(&models);
    ulyObjDisposeAll(&infos);
    low_set_destroy(&locs);
    low_set_destroy(&stats);
  }
};

// The walk runs inside a message, as the save runs it: a frame is rolled back when the
// outermost message ends.
sysObjSet* walkedSet = nullptr;
// runWalk is entered in the method table as a plain function, so the request and the place for the
// results reach it through these two pointers. walk() sets both before it sends the message.
Walked* walked = nullptr;
PLTstatus runWalk(void**) {
  Walked* w = walked;
  w->status = x7ProcessIpcObjects(walkedSet, "ROOT", &w->models, &w->infos, &w->locs, &w->updateOk, &w->stats, &w->mfail);
  // Counted while the message is still running: its end rolls back an open frame, and a frame left
  // behind would no longer be seen.
  w->framesLeft = dbOpenFrames();
  return 0;
}

// Stores the assembly anew for each test and sends changed copies of one request through the walk.
// A derived fixture only sets config_ in its constructor, which runs before SetUp opens the store
// with it.
class Walk : public ipcsave::IpcSaveTest {
 protected:
  void SetUp() override {
    IpcSaveTest::SetUp();
    open(config_);
    for (const char* p : {"P1", "P2", "P3"}) store("Part", {{"OBID", p}, {"PartNumber", p}});
    store("x0CTMod", {{"OBID", "M1"}, {"DataItemDesc", "Model one"}});
    store("x0CTMod", {{"OBID", "M2"}, {"DataItemDesc", "Model two"}});
    store("Attach", {{"OBID", "POS1"}, {"Left", "P1"}, {"Right", "M1"}});
    store("AssmStrc", {{"OBID", "R1"}, {"Left", "P1"}, {"Right", "P2"}});
    store("AssmStrc", {{"OBID", "R2"}, {"Left", "P2"}, {"Right", "P3"}});
    // R1 and R2 are stored alike, without a matrix, so this one value also serves as the untouched
    // state of R2.
    before_ = trafo("R1");
  }
  std::string config_;
  std::string before_;  // a relation's matrix before any update

  // ROOT with the component C1 (M1, its position POS1 updated), the top-level relation L1
  // to N1 (P1 with the component C2 of M2 and the relation L2 = R1 to N2), N2 (P2, an
  // added model C3, the relation L3 = R2 to N3).
  static Objects request() {
    // Each matrix is built from a different number, 5 for POS1, 9 for L1, 7 for L2 and 8 for L3,
    // so the value found afterwards tells which request object wrote it. L1 and L2 name the same
    // relation R1 on purpose.
    return {
        {"ROOT", {{"DOCCOMS", "C1"}, {"SUBASSRELATIONS", "L1"}}},
        {"C1",
         {{"ID", "M1"}, {"was_active", "1"}, {"CHANGEABLE", "1"}, {"EXTERNAL_LOCATION", "/x/m1.model"},
          {"UPDPOS", "1"}, {"DOCREL_ID", "POS1"}, {"MATRIX", matrix("5")}, {"DOCREL_DESC", "pos one"},
          {"MODEL_INFO", "I1"}}},
        {"I1", {{"A", "1"}, {"B", "2"}}},
        {"L1", {{"ASS_ITEM_ID", "R1"}, {"UPDASS", "1"}, {"MATRIX", matrix("9")}, {"SUBASSRELATIONS", "N1"}}},
        {"N1", {{"CTITEM_ID", "IT1"}, {"EDESC_ID", "P1"}, {"DOCCOMS", "C2"}, {"SUBASSRELATIONS", "L2"}}},
        {"C2",
         {{"ID", "M2"}, {"was_active", "1"}, {"CHANGEABLE", "1"}, {"EXTERNAL_LOCATION", "/x/m2.model"},
          {"MODEL_INFO", "I2"}}},
        {"I2", {{"C", "3"}}},
        {"L2",
         {{"ASS_ITEM_ID", "R1"}, {"UPDASS", "1"}, {"MATRIX", matrix("7")}, {"UNIT", "mm"}, {"SUBASSRELATIONS", "N2"}}},
        {"N2", {{"CTITEM_ID", "IT2"}, {"EDESC_ID", "P2"}, {"DOCCOMS", "C3"}, {"SUBASSRELATIONS", "L3"}}},
        {"C3", {{"ID", ""}, {"was_active", "1"}, {"CHANGEABLE", "1"}}},
        {"L3", {{"ASS_ITEM_ID", "R2"}, {"UPDASS", "1"}, {"MATRIX", matrix("8")}, {"SUBASSRELATIONS", "N3"}}},
        {"N3", {{"CTITEM_ID", "IT3"}, {"EDESC_ID", "P3"}}},
    };
  }
  // Puts runWalk in the table as the method of a test message and sends it, so the walk runs
  // inside a real message. The request set is removed before the return; the tests read only the
  // results and the store.
  std::unique_ptr<Walked> walk(const Objects& req) {
    auto w = std::make_unique<Walked>();
    walkedSet = intaketest::objset(req);
    walked = w.get();
    site_.replace("x0WkBnchtstWalk", runWalk);
    const char* receiver = "x0WkBnch";
    integer mfail = -1;
    integer* mfailp = &mfail;
    void* args[] = {&receiver, &mfailp};
    int types[] = {0x105, 0x483};
    PLTstatus mstat = -1;
    EXPECT_EQ(msgSend("tstWalk", "x0WkBnch", nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 2, &mstat), 0);
    sys_objset_rm(&walkedSet);
    return w;
  }
  static std::vector<std::string> infosOf(const Walked& w) {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(w.infos); ++i) out.push_back(infos(static_cast<ObjectPtr>(low_set_get(w.infos, i))));
    return out;
  }
  // The matrix a relation holds after the walk, as the request wrote it.
  static std::string held(const char* t) { return matrix(t) + " "; }
  // Builds the expected line from the message table with the same inserts, so the tests do not
  // depend on the wording of a text. A text that is not found gives "".
  std::string rendered(const char* id, std::initializer_list<std::pair<const char*, const char*>> inserts) {
    NVSET nvs = nullptr;
    for (const auto& [n, v] : inserts) dlow_nvs_set(&nvs, n, v);
    string t = nullptr;
    nlsGetText(id, nvs, &t);
    std::string out = t ? low_trimwr(t) : "";
    nlsStrFree(t);
    dlow_nvs_destroy(&nvs);
    return out;
  }
};

// ROOT's own component C1 comes before C2, which hangs on N1 one level down, hence M1 before M2.
// C3 has an empty ID and is not collected.
TEST_F(Walk, AppliesPositionsAndMatricesAndCollectsTheModelsInPreOrder) {
  auto w = walk(request());
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_EQ(w->updateOk, 1);
  EXPECT_EQ(w->framesLeft, 0);
  EXPECT_EQ(obids(w->models), (std::vector<std::string>{"M1", "M2"}));
  EXPECT_EQ(strings(w->locs), (std::vector<std::string>{"/x/m1.model", "/x/m2.model"}));
  EXPECT_EQ(infosOf(*w), (std::vector<std::string>{"A=1 B=2", "C=3"})) << "each model has a set of its own";
  EXPECT_EQ(trafo("POS1"), held("5"));
  EXPECT_EQ(trafo("R1"), held("7")) << "L2's matrix, not the top-level L1's";
  EXPECT_EQ(trafo("R2"), held("8"));
  std::vector<std::string> stats = strings(w->stats);
  // One line for the position and one each for the relations of L2 and L3; L1 gives none.
  ASSERT_EQ(stats.size(), 3u);
  EXPECT_EQ(stats[0], rendered("23x0WkBnch038", {{"DESCRIPTION", "pos one"}}));
  EXPECT_NE(stats[1].find("updated"), std::string::npos) << "the relation update's own line: " << stats[1];
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch038", "23x0WkBnch025", "23x0WkBnch025"}));
}

TEST_F(Walk, ARequestWithoutComponentsOrRelationsLeavesEverythingAlone) {
  auto w = walk({{"ROOT", {}}});
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_EQ(w->updateOk, 1);
  EXPECT_EQ(low_set_size(w->models) + low_set_size(w->infos) + low_set_size(w->locs) + low_set_size(w->stats), 0);
}

TEST_F(Walk, PositionUpdates) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> c1;  // slots of C1 changed
    // The rule is set on the class Part, though the matrix belongs to the Attach relation POS1.
    bool refuse;                            // the item's part refuses matrix updates
    const char* line;                       // the first statistics line, "" for none
    // A position that is not found clears the flag, while one that is refused, or skipped for an
    // empty slot, leaves it at 1.
    int updateOk;
    const char* pos;  // POS1's matrix afterwards
  } cases[] = {
      {"permitted", {}, false, "23x0WkBnch038", 1, "5"},
      {"refused", {}, true, "23x0WkBnch057", 1, nullptr},
      {"not found", {{"DOCREL_ID", "NOPE"}}, false, "", 0, nullptr},
      {"empty DOCREL_ID", {{"DOCREL_ID", ""}}, false, "", 1, nullptr},
      {"empty MATRIX", {{"MATRIX", ""}}, false, "", 1, nullptr},
      {"PARTNUMBER for an empty DOCREL_DESC", {{"DOCREL_DESC", ""}, {"PARTNUMBER", "PN-7"}}, false, "23x0WkBnch038", 1,
       "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh store, and the access rule of the refused case does not reach the
    // next one. gtest's own TearDown then closes the SetUp of the last case.
    TearDown();
    SetUp();
    if (c.refuse) {
      ASSERT_EQ(pltAddAccessRule("*", "Part", "g3UpdateTrafo"), 0);
    }
    const std::string posBefore = trafo("POS1");
    Objects req = request();
    // With both relation updates off, any line in stats comes from the position. The rule of the
    // refused case would also refuse the relation matrices and clear the flag, hiding what the
    // position alone does.
    req["L2"]["UPDASS"] = "0";
    req["L3"]["UPDASS"] = "0";
    for (const auto& [k, v] : c.c1) req["C1"][k] = v;
    auto w = walk(req);
    EXPECT_EQ(w->status, 0);
    EXPECT_EQ(w->mfail, 0);
    EXPECT_EQ(w->updateOk, c.updateOk);
    EXPECT_EQ(obids(w->models), (std::vector<std::string>{"M1", "M2"})) << "collected all the same";
    std::vector<std::string> stats = strings(w->stats);
    if (*c.line) {
      // The line takes its description from DOCREL_DESC, and from PARTNUMBER when that is empty.
      const char* desc = c.c1.count("PARTNUMBER") ? "PN-7" : "pos one";
      ASSERT_EQ(stats.size(), 1u);
      EXPECT_EQ(stats[0], rendered(c.line, {{"DESCRIPTION", desc}}));
    } else {
      EXPECT_TRUE(stats.empty());
    }
    EXPECT_EQ(trafo("POS1"), c.pos ? held(c.pos) : posBefore);
  }
}

TEST_F(Walk, Collection) {
  // An edit refused: reported, not collected, the walk goes on with the next component.
  ASSERT_EQ(pltAddAccessRule("*", "x0CTMod", "Edit"), 0);
  Objects req = request();
  // Without the position update the first line is that of the refused model M1.
  req["C1"]["UPDPOS"] = "0";
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_EQ(w->updateOk, 0);
  EXPECT_TRUE(obids(w->models).empty());
  std::vector<std::string> stats = strings(w->stats);
  // The relation updates further down add lines of their own, so only the first two are fixed.
  ASSERT_GE(stats.size(), 2u);
  EXPECT_EQ(stats[0], rendered("23x0WkBnch032", {{"FILE", "Model one"}}));
  EXPECT_EQ(stats[1], rendered("23x0WkBnch032", {{"FILE", "Model two"}}));
  EXPECT_EQ(trafo("R2"), held("8")) << "the relations are handled after a refused model";
}

TEST_F(Walk, AMissingModelEndsTheWalkWith1001) {
  Objects req = request();
  // C0 stands before C1, so an untouched POS1 shows that the walk stopped at the missing model. A
  // refused edit lets the walk go on; a model that cannot be found ends it.
  req["ROOT"]["DOCCOMS"] = "C0 C1";
  req["C0"] = {{"ID", "NOPE"}, {"was_active", "1"}, {"CHANGEABLE", "1"}};
  const std::string posBefore = trafo("POS1");
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 1001);
  EXPECT_TRUE(obids(w->models).empty()) << "C1 is not reached";
  EXPECT_EQ(strings(w->stats), (std::vector<std::string>{rendered("23x0WkBnch017", {})}));
  EXPECT_EQ(trafo("POS1"), posBefore);
  EXPECT_EQ(trafo("R1"), before_);
}

TEST_F(Walk, InactiveOrUnchangeableComponentsAndAddedModelsAreNotCollected) {
  Objects req = request();
  req["C1"]["was_active"] = "0";
  // Each component is left out for its own reason: C1 is not active, C2 has an empty CHANGEABLE
  // and C3 names no model.
  req["C2"]["CHANGEABLE"] = "";
  auto w = walk(req);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_TRUE(obids(w->models).empty());
  EXPECT_EQ(trafo("POS1"), held("5")) << "the position is still updated";
}

TEST_F(Walk, Relations) {
  struct Case {
    const char* what;
    std::map<std::string, std::map<std::string, std::string>> change;
    bool refuse;
    const char* shown;  // the text of L2's relation, "" for none
    // Whether the text shown is also handed back in the statistics. The multiple occurrence is
    // shown but not handed back, and it leaves the flag at 1.
    bool inStats;
    int updateOk;
    bool r1Updated;
  } cases[] = {
      {"UPDASS other than 1", {{"L2", {{"UPDASS", "2"}}}}, false, "", false, 1, false},
      {"not found", {{"L2", {{"ASS_ITEM_ID", "NOPE"}}}}, false, "23g0GenItm006", true, 0, false},
      {"multiple occurrence",
       {{"N1", {{"SUBASSRELATIONS", "L2 L2b"}}}, {"L2b", {{"ASS_ITEM_ID", "R1"}, {"SUBASSRELATIONS", "N3"}}}},
       false, "23x0WkBnch022", false, 1, false},
      {"matrix refused", {}, true, "23x0WkBnch026", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Objects req = request();
    req["C1"]["UPDPOS"] = "0";
    // Single slots are replaced and the others keep their values; a key the request lacks, such as
    // L2b, is added as a new object.
    for (const auto& [key, slots] : c.change)
      for (const auto& [k, v] : slots) req[key][k] = v;
    if (c.refuse) {
      ASSERT_EQ(pltAddAccessRule("*", "Part", "g3UpdateTrafo"), 0);
    }
    auto w = walk(req);
    EXPECT_EQ(w->status, 0);
    EXPECT_EQ(w->mfail, 0);
    EXPECT_EQ(w->updateOk, c.updateOk);
    EXPECT_EQ(trafo("R1"), c.r1Updated ? held("7") : before_);
    // The rule of the refused case covers every Part, so L3's matrix is refused as well and R2
    // cannot show that the child was reached.
    if (!c.refuse) {
      EXPECT_EQ(trafo("R2"), held("8")) << "the child is walked";
    }
    std::vector<std::string> stats = strings(w->stats);
    bool shown = false, inStats = false;
    for (const auto& t : shownTexts()) {
      if (t.id != c.shown) continue;
      shown = true;
      for (const std::string& line : stats) inStats |= line == t.text;
    }
    // An empty shown means that no text is expected, so the search above must have found none.
    EXPECT_EQ(shown, *c.shown != 0);
    EXPECT_EQ(inStats, c.inStats);
  }
}

TEST_F(Walk, RootRelationsAndRootNodesAreNotUpdated) {
  Objects req = request();
  req["C1"]["UPDPOS"] = "0";
  // The ROOT object's own list is never applied, which already leaves L1 out. Calling N1 ROOT too
  // makes it a root node: its component C2 is still collected, but L2 is not applied and N2 is not
  // reached.
  req["N1"]["CTITEM_ID"] = "ROOT";
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(obids(w->models), (std::vector<std::string>{"M1", "M2"})) << "the ROOT node's components are handled";
  EXPECT_EQ(trafo("R1"), before_) << "neither L1 (listed in ROOT) nor L2 (below a ROOT node) is updated";
  EXPECT_EQ(trafo("R2"), before_) << "nor is the walk continued below the ROOT node";
}

// The relation slots are read into parallel sets and matched by index, so a missing slot has to
// take its place as an empty string. If L0's missing matrix were skipped, L3's matrix would stand
// at index 0 while R2 stands at index 1.
TEST_F(Walk, MissingRelationSlotsKeepEachMatrixOnItsOwnRelation) {
  Objects req = request();
  req["C1"]["UPDPOS"] = "0";
  // N2 lists first a relation object without ASS_ITEM_ID, MATRIX or child, then L3.
  req["N2"]["SUBASSRELATIONS"] = "L0 L3";
  req["L0"] = {{"UPDASS", "0"}};
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_EQ(trafo("R2"), held("8")) << "L3's matrix on L3's relation";

  // The reader fills seven sets, one entry per relation object in each. Checked here are 0 for
  // ASS_ITEM_ID, 2 for MATRIX, 4 for the child and 5 for UPDASS.
  SetOfStrings s[7] = {};
  integer mfail = -1;
  sysObjSet* set = intaketest::objset(req);
  ASSERT_EQ(x7ReadSubAssRels(set, "N2", &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &mfail), 0);
  sys_objset_rm(&set);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(s[0]), (std::vector<std::string>{"", "R2"}));
  EXPECT_EQ(strings(s[2]), (std::vector<std::string>{"", matrix("8")}));
  EXPECT_EQ(strings(s[4]), (std::vector<std::string>{"", "N3"}));
  EXPECT_EQ(strings(s[5]), (std::vector<std::string>{"0", "1"}));
  for (SetOfStrings& one : s) {
    EXPECT_EQ(low_set_size(one), 2);
    low_set_destroy(&one);
  }
}

TEST_F(Walk, ACyclicRequestEnds) {
  Objects req = request();
  req["C1"]["UPDPOS"] = "0";
  req["N2"]["SUBASSRELATIONS"] = "L3 Lback";
  // Leads from N2 back to N1 and so closes the circle N1, N2, N1. UPDASS is 0, so only the descent
  // is tested; a second visit to N1 would collect M2 again.
  req["Lback"] = {{"ASS_ITEM_ID", "R2"}, {"UPDASS", "0"}, {"SUBASSRELATIONS", "N1"}};
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_EQ(obids(w->models), (std::vector<std::string>{"M1", "M2"})) << "N1 is not walked a second time";
}

// Does the real update first and reports the failure afterwards. The matrix has then been written,
// and only a rollback of the frame can bring the old one back.
PLTstatus updateThenFail(void** args) {
  ObjectPtr rel = *static_cast<ObjectPtr*>(args[0]);
  integer* mfail = *static_cast<integer**>(args[7]);
  PLTstatus st = _g3UpdateTrafoAtClass(nullptr, 0, rel, *static_cast<SetOfStrings*>(args[4]), mfail);
  *mfail = 1001;
  return st;
}

TEST_F(Walk, AFailureInsideTheFrameStoresNothingOfIt) {
  site_.replace("AssmStrcx3UpdateTrafoExt", updateThenFail);
  Objects req = request();
  req["C1"]["UPDPOS"] = "0";
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 1001);
  EXPECT_EQ(trafo("R1"), before_) << "the matrix written inside the frame is rolled back";
  // L3 lies below the failed relation, so its matrix is never applied.
  EXPECT_EQ(trafo("R2"), before_) << "the walk ended";
  EXPECT_EQ(w->framesLeft, 0) << "the frame is cleared before the walk returns";
}

TEST_F(Walk, AComponentWithoutModelInformationKeepsTheSetsParallel) {
  Objects req = request();
  req["C1"].erase("MODEL_INFO");
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_EQ(obids(w->models), (std::vector<std::string>{"M1", "M2"}));
  EXPECT_EQ(strings(w->locs), (std::vector<std::string>{"/x/m1.model", "/x/m2.model"}));
  // M1 gets an empty entry. Without it C=3 would move to index 0 and be taken for the information
  // of M1.
  EXPECT_EQ(infosOf(*w), (std::vector<std::string>{"", "C=3"}));
  EXPECT_EQ(trafo("R2"), held("8")) << "the rest of the request is handled";
}

// The matrix cells of one occurrence row of a position-and-quantity relation, as text.
std::string rowMatrix(const char* obid, int row) {
  ObjectPtr o = nullptr;
  if (dbLoadObject(obid, &o) != 0) return "<gone>";
  std::string out;
  // Only TMatrix14 differs between the matrices used here; the other two cells show that the row
  // was filled as a whole. A cell without a value gives "-".
  for (const char* c : {"TMatrix11", "TMatrix14", "TMatrix44"}) {
    string v = nullptr;
    objGetTableAttribute(o, "x0TrafoList", row, c, &v);
    out += std::string(v ? v : "-") + " ";
  }
  objDispose(o);
  return out;
}

TEST_F(Walk, EachOccurrenceOfAPositionAndQuantityRelationGetsItsOwnMatrix) {
  ObjectPtr q = nullptr;
  ASSERT_EQ(objNew("x2AsmPoQ", &q), 0);
  for (auto [a, v] : {std::pair{"OBID", "Q1"}, {"Left", "P1"}, {"Right", "P3"}}) objSetAttribute(q, a, v);
  // An occupied row's index is its row number.
  for (int r = 0; r < 2; ++r) objSetTableAttribute(q, "x0TrafoList", r, "x0TrafoIndex", std::to_string(r).c_str());
  ASSERT_EQ(dbStoreObject(q), 0);
  objDispose(q);
  Objects req = request();
  req["C1"]["UPDPOS"] = "0";
  // The occurrences are listed against the order of the rows, index 1 before index 0. Matching by
  // place in the list would swap the two matrices, so the row must come from MATRIX_INDEX.
  req["N1"]["SUBASSRELATIONS"] = "Lq2 Lq1";
  req["Lq2"] = {{"ASS_ITEM_ID", "Q1"}, {"UPDASS", "1"}, {"MATRIX_INDEX", "1"}, {"MATRIX", matrix("2")}};
  req["Lq1"] = {{"ASS_ITEM_ID", "Q1"}, {"UPDASS", "1"}, {"MATRIX_INDEX", "0"}, {"MATRIX", matrix("1")}};
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 0);
  // R1 listed twice under one node is left unchanged as a multiple occurrence; here each entry
  // names its own row of Q1, and both are applied.
  EXPECT_EQ(w->updateOk, 1) << "a relation listed twice is no multiple occurrence here";
  EXPECT_EQ(rowMatrix("Q1", 0), "1 1 1 ");
  EXPECT_EQ(rowMatrix("Q1", 1), "1 2 1 ");
}

class WalkNetworkExpand : public Walk {
 protected:
  WalkNetworkExpand() { config_ = "VYD_VIEW_NETWORK_EXPAND=ON\n"; }
};

TEST_F(WalkNetworkExpand, FindsTheRelationAmongTheNodesPartsRelations) {
  Objects req = request();
  req["C1"]["UPDPOS"] = "0";
  auto w = walk(req);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_EQ(trafo("R1"), held("7"));
  // A relation that is not the node's part's own is not found.
  req["N2"]["EDESC_ID"] = "P1";
  // A new number, so that R2 staying at 8 shows that this request wrote nothing. R2 starts at P2,
  // but N2 now names P1, whose only relation is R1; the flag is cleared and the matrix stays.
  req["L3"]["MATRIX"] = matrix("6");
  auto again = walk(req);
  EXPECT_EQ(again->updateOk, 0);
  EXPECT_EQ(trafo("R2"), held("8")) << "as the first walk left it";
}

TEST_F(WalkNetworkExpand, AMissingPartEndsTheWalk) {
  Objects req = request();
  // The relations are looked up through the node's part, so a part that cannot be loaded ends the
  // walk with 1001. A relation not found among them only clears the flag.
  req["N1"]["EDESC_ID"] = "NOPE";
  auto w = walk(req);
  EXPECT_EQ(w->status, 0);
  EXPECT_EQ(w->mfail, 1001);
  EXPECT_EQ(trafo("R2"), before_);
}

class WalkDbName : public Walk {
 protected:
  WalkDbName() { config_ = "VYD_USE_DB_NAME=ON\n"; }
};

TEST_F(WalkDbName, LooksUpByDatabaseNameAndByObidAloneForAnEmptyOne) {
  Objects req = request();
  req["C1"]["UPDPOS"] = "0";
  // R1 exists, but not under this database name, so it counts as not found: the flag is cleared
  // and the walk goes on to L3. There the empty name drops the database from the lookup, and R2
  // gets its matrix.
  req["L2"]["REL_DB_NAME"] = "OTHERDB";
  req["L3"]["REL_DB_NAME"] = "";
  auto w = walk(req);
  EXPECT_EQ(w->mfail, 0);
  EXPECT_EQ(w->updateOk, 0) << "R1 is not in OTHERDB";
  EXPECT_EQ(trafo("R1"), before_);
  EXPECT_EQ(trafo("R2"), held("8"));
}

}  // namespace
