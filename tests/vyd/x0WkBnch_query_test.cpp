// CATIA's queries and its notice of a removed sub-assembly through their stubs: the
// attribute values of a part and a model merged with the model's winning, the model
// information answer, and the removal on a workbench showing P1 with the sub-assembly P2
// (structure relation R1) and P3 (position-and-quantity relation Q1 with three
// occurrences) below it.
#include <gtest/gtest.h>

#include "ipcsave_fixture.h"
#include "wbstate_fixture.h"

namespace {

using intaketest::AnswerListener;
using ipcsave::Objects;

// Each slot of args holds the address of an argument, so T must be that argument's exact type; the
// cast checks nothing. For a result passed by pointer T is itself a pointer, as in integer*, and
// one more dereference writes the caller's variable.
template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// Reports failure through mfail while the returned status stays 0, and clears the list so that no
// stale pointer is read as an answer.
PLTstatus failAttrs(void** args) {
  *arg<SetOfStrings*>(args, 2) = nullptr;
  *arg<integer*>(args, 3) = 1001;
  return 0;
}

// Holds a workbench with a CATIA request pending, a listener for failure answers, and the stored
// part P1 and model M1. The helpers turn a request map into the string list the stubs take, and
// the answered list back into a map.
class Queries : public ipcsave::IpcSaveTest {
 protected:
  void SetUp() override {
    IpcSaveTest::SetUp();
    open();
    openWorkbench();
    // A pending status is set on purpose: the tests then see it change to "UNDEFINED" once the
    // request is done.
    putVar("g0Comm", "g0CommStatus", "ASSEMBLY_QUERY");
    putVar("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
    putVar("g0Comm", "g0LstnrPort", std::to_string(listener_.port).c_str());
    // Both are dated by the store, the part first.
    store("Part", {{"OBID", "P1"}});
    store("x0CTMod", {{"OBID", "M1"}});
  }
  struct Answer {
    PLTstatus status = -1;
    integer mfail = -1;
    Objects objects;
  };
  // Takes any callable that fills the list and mfail, so one conversion serves both queries. The
  // list is converted before it is destroyed, and the intermediate set is removed once its
  // contents are copied into the map.
  template <class Send>
  static Answer answer(Send send) {
    Answer a;
    SetOfStrings out = nullptr;
    a.status = send(&out, &a.mfail);
    sysObjSet* set = vydut_conv_strlist_to_objmgr(out);
    a.objects = exchtest::objects(set);
    sys_objset_rm(&set);
    low_set_destroy(&out);
    return a;
  }
  // The request list remains the caller's: the stub only reads it through the lambda, and it is
  // destroyed after the call has returned.
  static Answer attrsMg(const Objects& req) {
    SetOfStrings in = intaketest::request(req);
    Answer a = answer([&](SetOfStrings* out, integer* mfail) {
      return _x3GetAttrsMg("x0WkBnch", 0, "x0WkBnch", in, out, mfail);
    });
    low_set_destroy(&in);
    return a;
  }
  // The blocks refer to each other by name: ATTRIBUTES points to A, whose keys are the wanted
  // attributes, and DOCCOMS to C1, which carries the model. A null part or model leaves its key
  // out altogether instead of sending it empty.
  static Objects attrsRequest(const char* part, const char* model) {
    Objects req = {{"ROOT", {{"ID", "X"}, {"DOCCOMS", "C1"}}},
                   {"COMMAND", {{"ATTRIBUTES", "A"}}},
                   {"A", {{"Date", ""}, {"ModificationDate", ""}, {"Other", ""}}},
                   {"C1", {}}};
    if (part) req["ROOT"]["EDESC_ID"] = part;
    if (model) req["C1"]["ID"] = model;
    return req;
  }
  AnswerListener listener_;
};

TEST_F(Queries, TheModelsValueWinsThePartsFillsTheGapsAndTheRestIsEmpty) {
  Answer a = attrsMg(attrsRequest("P1", "M1"));
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 0);
  // Keeps the next check meaningful: if part and model had the same date, the part's value could
  // pass for the model's.
  EXPECT_NE(stored("P1", "LastUpdate"), stored("M1", "LastUpdate"));
  // Date is answered from CreationDate and ModificationDate from LastUpdate, while Other, which
  // neither object has, comes back empty and is not dropped.
  EXPECT_EQ(a.objects["ROOT"], (std::map<std::string, std::string>{{"Date", stored("M1", "CreationDate")},
                                                                   {"ModificationDate", stored("M1", "LastUpdate")},
                                                                   {"Other", ""}}));
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(Queries, WithoutPartAndComponentsEveryValueIsEmpty) {
  Objects req = attrsRequest(nullptr, nullptr);
  // A null model alone would still leave C1 named as a component; without DOCCOMS the request has
  // none.
  req["ROOT"].erase("DOCCOMS");
  Answer a = attrsMg(req);
  EXPECT_EQ(a.mfail, 0);
  EXPECT_EQ(a.objects["ROOT"], (std::map<std::string, std::string>{
                                   {"Date", ""}, {"ModificationDate", ""}, {"Other", ""}}));
}

TEST_F(Queries, APartOfRootStandsForNoPart) {
  SetOfStrings names = low_set_create_str(2), values = nullptr;
  low_set_add_str(names, "ModificationDate");
  integer mfail = -1;
  // "ROOT" stands in the place of the part's OBID. The call must neither fail on it nor look for a
  // part, and the single value answered is that of M1.
  ASSERT_EQ(_x3GetAttrs("x0WkBnch", 0, "x0WkBnch", "ROOT", "M1", names, &values, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(values), (std::vector<std::string>{stored("M1", "LastUpdate")})) << "the model's own value";
  low_set_destroy(&names);
  low_set_destroy(&values);
}

TEST_F(Queries, AFailureOfTheAttributeQueryReachesTheCadSideWithAnEmptyAnswer) {
  // The replaced method is the one for the class Part, so the failure arises inside the query and
  // has to pass through the message handler to the caller.
  site_.replace("Partx3GetAttrsForCAD", failAttrs);
  Answer a = attrsMg(attrsRequest("P1", "M1"));
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.mfail, 1001) << "the pending request's reset keeps its own failure variable";
  EXPECT_TRUE(a.objects.empty());
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch008", "23x0WkBnch007"}));
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
}

TEST_F(Queries, ModelInformationOfTheModelAndAnEmptyRootWithoutOne) {
  for (bool withModel : {true, false}) {
    SCOPED_TRACE(withModel);
    Objects req = {{"ROOT", {{"EDESC_ID", "ROOT"}, {"NHA_ID", "R1"}}}};
    if (withModel) req["ROOT"]["ID"] = "M1";
    SetOfStrings in = intaketest::request(req);
    Answer a = answer([&](SetOfStrings* out, integer* mfail) {
      return _x3GetModelInfoMsg("x0WkBnch", 0, "x0WkBnch", in, out, mfail);
    });
    low_set_destroy(&in);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.mfail, 0);
    // Checked before the map is indexed: operator[] on the next line would insert an empty ROOT,
    // and a missing block would then pass as the empty one expected without a model.
    ASSERT_EQ(a.objects.count("ROOT"), 1u);
    EXPECT_EQ(a.objects["ROOT"].empty(), !withModel);
    EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  }
}

/* ---- x3DropSubAssMsg ---- */

class SubAssDrop : public Queries {
 protected:
  // Builds two layers that must agree. In the store, P1 is the left end of R1 to P2 and of Q1 to
  // P3. In the workbench, D1 leads from ROOT to IT1, and D2 and D3 from IT1 to IT2 and IT3, where
  // harvoOBID names the stored relation each one shows.
  void SetUp() override {
    Queries::SetUp();
    store("Part", {{"OBID", "P2"}});
    store("Part", {{"OBID", "P3"}});
    store("AssmStrc", {{"OBID", "R1"}, {"Left", "P1"}, {"Right", "P2"}});
    ObjectPtr q = nullptr;
    ASSERT_EQ(objNew("x2AsmPoQ", &q), 0);
    // Three occurrences: the quantity counts them as the rows do.
    for (auto [a, v] : {std::pair{"OBID", "Q1"}, {"Left", "P1"}, {"Right", "P3"}, {"Quantity", "3"}}) objSetAttribute(q, a, v);
    // Rows count from 0 and indexes from 1, so index "2" in a request means row 1 of this table.
    for (int r = 0; r < 3; ++r) objSetTableAttribute(q, "x0TrafoList", r, "x0TrafoIndex", std::to_string(r + 1).c_str());
    ASSERT_EQ(dbStoreObject(q), 0);
    objDispose(q);
    ObjectPtr wb = nullptr;
    ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
    objDispose(wb);
    ObjectPtr root = nullptr;
    ASSERT_EQ(objNew("x0CTRtIt", &root), 0);
    objSetAttribute(root, "OBID", "ROOT");
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail), 0);
    objDispose(root);
    // D1 hangs the top item under the root and shows no relation between parts, so it gets no
    // harvoOBID.
    ObjectPtr d1 = edge("D1", "ROOT", item("IT1", "P1"), nullptr);
    ObjectPtr d2 = edge("D2", "IT1", item("IT2", "P2"), "R1");
    ObjectPtr d3 = edge("D3", "IT1", item("IT3", "P3"), "Q1");
    ASSERT_EQ(wbstate::storeRelations({d1, d2, d3}), 0);
    for (ObjectPtr o : {d1, d2, d3}) objDispose(o);
  }
  // A CATIA item standing for the stored part.
  static ObjectPtr item(const char* obid, const char* part) {
    // The item reaches its part through an origin object: Left is the item, Right the part, and
    // RightMember the loaded part itself. The item holds its origins as a set, so the single
    // origin is wrapped in one. All the helpers are disposed of here and the item alone passes to
    // the caller.
    ObjectPtr it = nullptr, orig = nullptr, p = nullptr;
    objNew("x0CTItem", &it);
    objSetAttribute(it, "OBID", obid);
    objNew("x2CIOrig", &orig);
    objSetAttribute(orig, "Left", obid);
    objSetAttribute(orig, "Right", part);
    dbLoadObject(part, &p);
    objSetObject(orig, "RightMember", p);
    SetOfObjects origs = nullptr;
    ulyCopyObjectToSet(&origs, orig);
    objSetSetOfObjects(it, "g2GIOrigObjSet", origs);
    ulyObjDisposeAll(&origs);
    objDispose(orig);
    objDispose(p);
    return it;
  }
  static ObjectPtr edge(const char* obid, const char* left, ObjectPtr child, const char* harvo) {
    // Takes over the child: its OBID is read and it is set as RightMember, then it is disposed of.
    // The caller must not use it afterwards, which is why SetUp passes the items inline.
    ObjectPtr r = nullptr;
    objNew("x2CTItDp", &r);
    objSetAttribute(r, "OBID", obid);
    objSetAttribute(r, "Left", left);
    objSetAttribute(r, "Right", text(child, "OBID").c_str());
    if (harvo) objSetAttribute(r, "harvoOBID", harvo);
    objSetObject(r, "RightMember", child);
    objDispose(child);
    return r;
  }
  // Both documents are IT1 and IT2 in every call, for Q1 too, so the relation and the index are
  // what tell the cases apart. The status is checked here and mfail returned.
  static integer drop(const char* rel, const char* index) {
    Objects req = {{"COMMAND", {{"RELATIONSHIP", "REL"}, {"DOCUMENT1", "DOC1"}, {"DOCUMENT2", "DOC2"}}},
                   {"REL", {{"NHA_ID", rel}, {"MATRIX_INDEX", index}}},
                   {"DOC1", {{"CTITEM_ID", "IT1"}}},
                   {"DOC2", {{"CTITEM_ID", "IT2"}}}};
    SetOfStrings in = intaketest::request(req);
    integer mfail = -1;
    EXPECT_EQ(_x3DropSubAssMsg("x0WkBnch", 0, "x0WkBnch", in, &mfail), 0);
    low_set_destroy(&in);
    return mfail;
  }
  static std::vector<std::string> shownRelations() {
    // Read from the restored context and not from the objects SetUp built, so it shows what the
    // removal left behind. The names are copied out before the context is disposed of.
    ObjectPtr ctx = wbstate::restoredContext();
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    std::vector<std::string> out = obids(list);
    objDispose(ctx);
    return out;
  }
  // The occupied rows of the relation's occurrence table (a removed occurrence leaves its
  // row free, without index, for the next one); -1 when the relation is gone.
  static int rows(const char* obid) {
    ObjectPtr o = nullptr;
    // If the load fails, n keeps its -1: the loop does not run, and a relation that is gone stays
    // distinct from one with 0 occupied rows.
    int n = -1, used = 0;
    if (dbLoadObject(obid, &o) == 0) objGetTableSize(o, "x0TrafoList", &n);
    for (int r = 0; r < n; ++r) {
      string index = nullptr;  // the object's
      objGetTableAttribute(o, "x0TrafoList", r, "x0TrafoIndex", &index);
      if (index && *index) ++used;
    }
    objDispose(o);
    return n < 0 ? -1 : used;
  }
};

// R1 has no occurrence table, so the empty index removes the whole relation. D2 carries R1 as its
// harvoOBID and vanishes with it; D1 and D3 stay. The listener hears nothing on success.
TEST_F(SubAssDrop, TheLastOccurrenceGoesWithTheBranchesShowingIt) {
  EXPECT_EQ(drop("R1", ""), 0);
  EXPECT_EQ(stored("R1", "OBID"), "<gone>");
  EXPECT_EQ(shownRelations(), (std::vector<std::string>{"D1", "D3"}));
  EXPECT_TRUE(listener_.answers().empty());
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(SubAssDrop, OneOfThreeOccurrencesGoesAndNothingIsHidden) {
  // Replaces the status set in Queries::SetUp, which the other removals turn into "UNDEFINED".
  putVar("g0Comm", "g0CommStatus", "ASSEMBLY_MODIFY_REPLACE");
  EXPECT_EQ(drop("Q1", "2"), 0);
  // Two of the three occurrences remain, so Q1 still exists and D3, which shows it, stays in the
  // list.
  EXPECT_EQ(rows("Q1"), 2);
  EXPECT_EQ(shownRelations(), (std::vector<std::string>{"D1", "D2", "D3"}));
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_MODIFY_REPLACE") << "a pending replace stays";
}

TEST_F(SubAssDrop, ARelationNotBelowTheTopItemsIsAnsweredWithStoreFailed) {
  EXPECT_EQ(drop("NOPE", ""), 1001);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch005", "23x0WkBnch006"}));
  EXPECT_EQ(listener_.answers(), (std::vector<std::string>{"102 VYD_STORE_FAILED"}));
  // The failed request must leave the store as it was: R1 is still there and Q1 keeps its three
  // occurrences.
  EXPECT_EQ(stored("R1", "OBID"), "R1");
  EXPECT_EQ(rows("Q1"), 3);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
}

}  // namespace
