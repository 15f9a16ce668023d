// Relation nodes: creation (new, a further occurrence, a refused duplicate, a standard
// part's quantity, an archive member, a reference), the position update (instance name set
// or kept, by OBID or among the parent's relations, refused, not a whole matrix), the drop
// after an earlier clear, nodes that are skipped, and what each leaves in the store, the
// result object and the statistics lines.
#include <functional>

#include "synch_fixture.h"
#include "sysutil/sys_list.h"
#include "synch_store.h"

namespace {

using namespace synchtest;
using Slots = std::map<std::string, std::string>;

constexpr integer kFailed = 1001;

using namespace synchstore;

const char* const kCells[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14", "TMatrix21", "TMatrix22",
                              "TMatrix23", "TMatrix24", "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                              "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};

class SynchRel : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    parent_ = part("P1");
    child_ = part("C1");
    other_ = part("O1");
    // A part revision is used through its master: the structure relations end at it.
    for (const std::string& rev : {child_, other_}) {
      masters_[rev] = store("PartMstr", {{"PartNumber", "M"}});
      relation("ItmRvPsm", rev, masters_[rev]);
    }
  }
  // The tree of a parent, a child and the relation node with the given slots.
  void nodes(const Slots& rel, const Slots& child = {}, const Slots& parent = {}) {
    Slots p{{"OBID", parent_}, {"PARTNUMBER", "P1"}, {"CLASSNAME", "Part"}};
    Slots c{{"OBID", child_}, {"PARTNUMBER", "C1"}, {"CLASSNAME", "Part"}};
    for (const auto& [k, v] : parent) p[k] = v;
    for (const auto& [k, v] : child) c[k] = v;
    tree({{"PARENT", p}, {"CHILD", c}, {"REL", rel}});
  }
  PLTstatus run(integer* mfail) {
    return inMessage([&] { return x7ProcessSynchRel(tree_, node("PARENT"), node("REL"), node("CHILD"), &cache_, &updateOk_, &stats_, mfail); });
  }
  std::string parent_, child_, other_, existing_;
};

struct Case {
  const char* name;
  std::function<void(SynchRel&)> before;  // stored relations, configuration, rules
  Slots rel, child;
  Slots result;     // slots the result must hold ("<none>": must not hold)
  int updateOk;
  V shown;          // catalogue identifiers shown by the handler and the messages it sent
  std::function<void(SynchRel&)> after;  // what the store holds
};

const std::string kM = "1 0 0 0 0 1 0 0 0 0 1 0 10 20 30 1";

void existingAssm(SynchRel& t) {
  t.existing_ = t.relation("AssmStrc", t.parent_, t.child_, {{"g0InstanceName", "I1"}, {"Quantity", "1"}});
}

TEST_F(SynchRel, EachOperationLeavesStoreResultAndLinesAsItsCaseSays) {
  const Case cases[] = {
      {"create new", nullptr, {{"OPCODE", "CREATE"}, {"INSTANCENAME", "I1"}, {"MATRIX", kM}, {"UNIT", "mm"}}, {},
       {{"ACTION_SUCCESS", "1"}, {"MATRIX", kM}, {"INSTANCENAME", "I1"}, {"HAS_TRAFO", "<none>"}}, 1,
       {"85AssmStrc001"},
       [](SynchRel& t) {
         auto rels = t.relationsOf("AssmStrc", t.parent_, t.child_);
         ASSERT_EQ(rels.size(), 1u);
         EXPECT_EQ(t.slotOf("REL_Result", "OBID"), rels[0]);
         EXPECT_EQ(t.stored(rels[0], "TMatrix41"), "10");
         EXPECT_EQ(t.stored(rels[0], "g0TUnit"), "mm");
       }},
      {"create existing, index -1: a further occurrence",
       [](SynchRel& t) {
         t.existing_ = t.relation("x2AsmPoQ", t.parent_, t.child_, {{"g0InstanceName", "I1"}, {"Quantity", "1"}});
         ObjectPtr o = nullptr;
         dbLoadObject(t.existing_.c_str(), &o);
         objSetTableAttribute(o, "x0TrafoList", 0, "x0TrafoIndex", "0");
         dbStoreObject(o);
         objDispose(o);
       },
       {{"OPCODE", "CREATE"}, {"INSTANCENAME", "I1"}, {"MATRIX", kM}, {"MATRIX_INDEX", "-1"}}, {},
       {{"ACTION_SUCCESS", "1"}, {"MATRIX_INDEX", "1"}}, 1, {"85x2AsmPoQ001"},
       [](SynchRel& t) {
         EXPECT_EQ(t.slotOf("REL", "MATRIX_INDEX"), "1");
         EXPECT_EQ(t.slotOf("REL_Result", "OBID"), t.existing_);
         EXPECT_EQ(t.stored(t.existing_, "Quantity"), "2");
       }},
      {"create existing, index 0: refused", existingAssm,
       {{"OPCODE", "CREATE"}, {"INSTANCENAME", "I1"}, {"MATRIX_INDEX", "0"}}, {},
       {{"ACTION_SUCCESS", "<none>"}, {"MATRIX_INDEX", "0"}}, 0, {"85x0WkBnch033"},
       [](SynchRel& t) { EXPECT_EQ(t.relationsOf("AssmStrc", t.parent_).size(), 1u); }},
      {"create existing, empty index: refused", existingAssm,
       {{"OPCODE", "CREATE"}, {"INSTANCENAME", "I1"}, {"MATRIX_INDEX", ""}}, {},
       {{"ACTION_SUCCESS", "<none>"}}, 0, {"85x0WkBnch033"},
       [](SynchRel& t) { EXPECT_EQ(t.relationsOf("AssmStrc", t.parent_).size(), 1u); }},
      {"standard part: the quantity is raised", existingAssm, {{"OPCODE", "CREATE"}, {"MATRIX", kM}},
       {{"IS_STD_PART", "1"}}, {{"ACTION_SUCCESS", "1"}, {"MATRIX", "<none>"}}, 1, {"40AssmStrc001"},
       [](SynchRel& t) {
         EXPECT_EQ(t.stored(t.existing_, "Quantity"), "2");
         EXPECT_EQ(t.slotOf("REL_Result", "OBID"), t.existing_);
       }},
      {"archive member: created again", existingAssm, {{"OPCODE", "CREATE"}, {"INSTANCENAME", "I1"}, {"MATRIX", kM}},
       {{"ARCHIVE_BOM_CHILD", "A"}}, {{"ACTION_SUCCESS", "1"}}, 1, {"85AssmStrc001"},
       [](SynchRel& t) {
         auto rels = t.relationsOf("AssmStrc", t.parent_, t.child_);
         EXPECT_EQ(rels.size(), 2u);
       }},
      {"reference", nullptr, {{"OPCODE", "CREATE"}, {"INSTANCENAME", "R1"}, {"REFERENCE", "1"}, {"MATRIX", kM}}, {},
       {{"ACTION_SUCCESS", "1"}, {"HAS_TRAFO", "0"}, {"MATRIX_INDEX", "<none>"}, {"INSTANCENAME", "R1"}}, 1,
       {"85AssmStrc001"},
       [](SynchRel& t) { EXPECT_EQ(t.relationsOf("x2RefStrc", t.parent_, t.child_).size(), 1u); }},
      {"update: a missing instance name is set",
       [](SynchRel& t) { t.existing_ = t.relation("AssmStrc", t.parent_, t.child_); },
       {{"OPCODE", "UPDATE"}, {"INSTANCENAME", "I9"}, {"MATRIX", kM}, {"UNIT", "inch"}}, {},
       {{"ACTION_SUCCESS", "1"}, {"INSTANCENAME", "I9"}, {"HAS_TRAFO", "<none>"}}, 1, {"23x0WkBnch025"},
       [](SynchRel& t) {
         EXPECT_EQ(t.stored(t.existing_, "g0InstanceName"), "I9");
         EXPECT_EQ(t.stored(t.existing_, "TMatrix43"), "30");
         EXPECT_EQ(t.stored(t.existing_, "g0TUnit"), "inch");
       }},
      {"update: an instance name is kept", existingAssm, {{"OPCODE", "UPDATE"}, {"INSTANCENAME", "I9"}, {"MATRIX", kM}},
       {}, {{"ACTION_SUCCESS", "1"}, {"INSTANCENAME", "I1"}}, 1, {"23x0WkBnch025"},
       [](SynchRel& t) { EXPECT_EQ(t.stored(t.existing_, "g0InstanceName"), "I1"); }},
      {"update among the parent's relations",
       [](SynchRel& t) {
         existingAssm(t);
         t.configure("VYD_VIEW_NETWORK_EXPAND=ON");
       },
       {{"OPCODE", "UPDATE"}, {"MATRIX", kM}}, {}, {{"ACTION_SUCCESS", "1"}, {"HAS_TRAFO", "<none>"}}, 1,
       {"23x0WkBnch025"}, [](SynchRel& t) { EXPECT_EQ(t.stored(t.existing_, "TMatrix41"), "10"); }},
      {"update of another parent's relation, network expand on",
       [](SynchRel& t) {
         t.existing_ = t.relation("AssmStrc", t.other_, t.child_);
         t.configure("VYD_VIEW_NETWORK_EXPAND=ON");
       },
       {{"OPCODE", "UPDATE"}, {"MATRIX", kM}}, {}, {{"ACTION_SUCCESS", "<none>"}}, 0, {"23g0GenItm006"},
       [](SynchRel& t) { EXPECT_EQ(t.stored(t.existing_, "TMatrix41"), "<none>"); }},
      {"update of another parent's relation, network expand off",
       [](SynchRel& t) { t.existing_ = t.relation("AssmStrc", t.other_, t.child_); },
       {{"OPCODE", "UPDATE"}, {"MATRIX", kM}}, {}, {{"ACTION_SUCCESS", "1"}}, 1, {"23x0WkBnch025"},
       [](SynchRel& t) { EXPECT_EQ(t.stored(t.existing_, "TMatrix41"), "10"); }},
      {"update with fewer than 16 values", existingAssm, {{"OPCODE", "UPDATE"}, {"MATRIX", "1 0 0"}}, {},
       {{"ACTION_SUCCESS", "0"}, {"OBID", "<none>"}}, 0, {"23g2AsmPos010"},
       [](SynchRel& t) { EXPECT_EQ(t.stored(t.existing_, "TMatrix11"), "<none>"); }},
      {"update of a standard part's position", existingAssm, {{"OPCODE", "UPDATE"}, {"MATRIX", kM}},
       {{"IS_STD_PART", "1"}}, {{"ACTION_SUCCESS", "1"}, {"MATRIX", "<none>"}}, 1, {"40AssmStrc002"},
       [](SynchRel& t) { EXPECT_EQ(t.stored(t.existing_, "TMatrix41"), "<none>"); }},
      {"drop", existingAssm, {{"OPCODE", "DROP"}, {"MATRIX_INDEX", "0"}}, {},
       {{"ACTION_SUCCESS", "1"}, {"MATRIX_INDEX", "0"}}, 1, {"40AssmStrc004"},
       [](SynchRel& t) { EXPECT_FALSE(t.exists(t.existing_)); }},
      {"drop after an earlier clear",
       [](SynchRel& t) {
         existingAssm(t);
         t.updateOk_ = 0;
       },
       {{"OPCODE", "DROP"}}, {}, {{"ACTION_SUCCESS", "2"}}, 0, {"40AssmStrc004"},
       [](SynchRel& t) { EXPECT_FALSE(t.exists(t.existing_)); }},
      {"unsupported process list", nullptr, {{"OPCODE", "CREATE"}, {"PROCESSLIST", "TOOL"}}, {},
       {{"ACTION_SUCCESS", "0"}}, 1, {},
       [](SynchRel& t) { EXPECT_TRUE(t.relationsOf("Relation", t.parent_).empty()); }},
      {"a child without any identifier", nullptr, {{"OPCODE", "CREATE"}}, {{"OBID", ""}},
       {{"ACTION_SUCCESS", "<none>"}}, 0, {"85x0WkBnch032"},
       [](SynchRel& t) { EXPECT_TRUE(t.relationsOf("Relation", t.parent_).empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& r : relationsOf("Relation", parent_)) dbDeleteObject(r.c_str());
    for (const std::string& r : relationsOf("Relation", other_)) dbDeleteObject(r.c_str());
    updateOk_ = 1;
    existing_.clear();
    if (c.before) c.before(*this);
    Slots rel = c.rel;
    if (!rel.count("OBID") && rel["OPCODE"] != "CREATE") rel["OBID"] = existing_;
    nodes(rel, c.child);
    const size_t shown = shownTexts().size();
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, c.updateOk);
    EXPECT_EQ(slotOf("REL", "RESULT"), "REL_Result");
    for (const auto& [s, v] : c.result) EXPECT_EQ(slotOf("REL_Result", s.c_str()), v) << s;
    EXPECT_EQ(shownSince(shown), c.shown);
    if (c.after) c.after(*this);
    EXPECT_EQ(dbOpenFrames(), 0);
    low_set_destroy(&stats_);
    configure("VYD_VIEW_NETWORK_EXPAND=OFF");
  }
}

TEST_F(SynchRel, ARefusedPositionIsNotWrittenButTheNodeAnswersApplied) {
  existingAssm(*this);
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "Part", "g3UpdateTrafo"), 0);
  nodes({{"OPCODE", "UPDATE"}, {"MATRIX", kM}, {"OBID", existing_}});
  const size_t shown = shownTexts().size();
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(slotOf("REL_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("REL_Result", "OBID"), existing_);
  EXPECT_EQ(shownSince(shown), V{"23x0WkBnch026"});
  EXPECT_EQ(strings(stats_).size(), 1u);
  EXPECT_EQ(stored(existing_, "TMatrix41"), "<none>");
}

TEST_F(SynchRel, ANodeAnsweredAlreadyOrWithoutOperationIsLeftAsItIs) {
  for (const Slots& rel : {Slots{{"OPCODE", "CREATE"}, {"RESULT", "ELSEWHERE"}}, Slots{{"INSTANCENAME", "I1"}}}) {
    nodes(rel);
    integer mfail = -1;
    ASSERT_EQ(run(&mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(node("REL_Result"), nullptr);
    EXPECT_EQ(slots("REL"), rel);
    EXPECT_TRUE(relationsOf("Relation", parent_).empty());
  }
}

TEST_F(SynchRel, AFailedCreationClearsItsFrameAndLeavesNoRelation) {
  site_.replace("AssmStrcx3CreateUsesRel", [](void** a) -> PLTstatus {
    ObjectPtr rel = nullptr;
    objNew("AssmStrc", &rel);
    objSetAttribute(rel, "Left", text(arg<ObjectPtr>(a, 1), "OBID").c_str());
    dbStoreObject(rel);  // stored inside the handler's frame, then the message fails
    objDispose(rel);
    *arg<integer*>(a, 6) = 1001;
    return 0;
  });
  nodes({{"OPCODE", "CREATE"}, {"INSTANCENAME", "I1"}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(slotOf("REL_Result", "ACTION_SUCCESS"), "<none>");
  EXPECT_EQ(slotOf("REL_Result", "OBID"), "<none>");
  EXPECT_TRUE(relationsOf("AssmStrc", parent_).empty());
}

// A creation that fails fatally (the child part has no master for the relation to end at)
// gives the platform's sentence as its line, never the bare argument or unit name, and
// the node's result stays without an answer.
TEST_F(SynchRel, AFatalCreationFailureGivesASentenceAsItsLine) {
  const std::string lone = part("L1");  // stored without a master
  nodes({{"OPCODE", "CREATE"}, {"INSTANCENAME", "I1"}}, {{"OBID", lone}, {"PARTNUMBER", "L1"}});
  integer mfail = -1;
  ASSERT_EQ(run(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(slotOf("REL_Result", "ACTION_SUCCESS"), "<none>");
  const V lines = strings(stats_);
  ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("Internal error ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("the step was not carried out."), std::string::npos) << lines[0];
  EXPECT_TRUE(relationsOf("Relation", parent_).empty());
}

}  // namespace
