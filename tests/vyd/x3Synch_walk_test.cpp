// The walk of a synchronisation tree: children before their parent in list order, a part
// below two assemblies processed twice with its product made once, a component's relations
// left alone while the nodes below them are processed, a cycle and a tree too deep ending
// the walk cleanly, and the results a part node gets by its opcode.
#include "synch_fixture.h"

namespace {

using namespace synchtest;

// The part numbers of the parts that received CATIA's user-defined properties, in order:
// the walk finds each stored part by its node's identity, then hands the properties to the
// part's exit, which a site replaces (its default keeps nothing).
std::vector<std::string>& visited() {
  static std::vector<std::string> v;
  return v;
}
PLTstatus recordProperties(void** a) {
  string number = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 0), "PartNumber", &number);
  visited().push_back(number ? number : "<none>");
  *arg<integer*>(a, 4) = 0;
  return 0;
}

class SynchWalk : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    visited().clear();
    putExchVar("g0Exmap", "/xmap");
    site_.replace("Partx3ReceiveUserDefProps", recordProperties);
  }
  // A part node of a stored part numbered `number`, which tells the walk's order through
  // its properties.
  Objects::mapped_type traced(const char* number, const std::string& rels = "") {
    const std::string obid = store("Part", {{"PartNumber", number}, {"CurDbName", "db"}});
    return {{"OPCODE", "UPDATE"}, {"OBID", obid}, {"DB_NAME", "db"}, {"CLASSNAME", "Part"},
            {"USER_DEF_VALS", ""}, {"SUBASSRELATIONS", rels}};
  }
  PLTstatus walk(integer* mfail) {
    return inMessage([&] { return x7ProcessSynchTree(tree_, "ROOT", &cache_, &updateOk_, &stats_, mfail); });
  }
};

TEST_F(SynchWalk, ChildrenComeBeforeTheirParentInListOrder) {
  tree({{"ROOT", traced("ROOT", "r1 r2")},
        {"r1", {{"SUBASSRELATIONS", "P"}}},
        {"r2", {{"SUBASSRELATIONS", "Q"}}},
        {"r3", {{"SUBASSRELATIONS", "R"}}},
        {"P", traced("P", "r3")},
        {"Q", traced("Q")},
        {"R", traced("R")}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(visited(), (V{"R", "P", "Q", "ROOT"}));
  for (const char* key : {"ROOT", "P", "Q", "R"}) {
    EXPECT_EQ(slotOf((std::string(key) + "_Result").c_str(), "ACTION_SUCCESS"), "1") << key;
    EXPECT_EQ(slotOf(key, "RESULT"), std::string(key) + "_Result") << key;
  }
}

TEST_F(SynchWalk, APartBelowTwoAssembliesIsProcessedTwiceWithItsProductMadeOnce) {
  workbenchPlace();
  const std::string file = exchangeFile("s.CATProduct", "product");
  tree({{"ROOT", {{"OPCODE", "UPDATE"}, {"SUBASSRELATIONS", "r1 r2"}}},
        {"r1", {{"SUBASSRELATIONS", "A"}}},
        {"r2", {{"SUBASSRELATIONS", "B"}}},
        {"A", traced("A", "ra")},
        {"B", traced("B", "rb")},
        {"ra", {{"SUBASSRELATIONS", "S"}}},
        {"rb", {{"SUBASSRELATIONS", "S"}}},
        {"S", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "S-1"}, {"PRODUCT", "SP"}}},
        {"SP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", file}}}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(visited(), (V{"A", "B"}));
  SetOfObjects made = nullptr;
  dbQueryAttr("Part", "PartNumber", 0, "S-1", &made);
  EXPECT_EQ(low_set_size(made), 1);
  ulyObjDisposeAll(&made);
  EXPECT_EQ(slotOf("S", "RESULT"), "S_Result");
  EXPECT_EQ(slotOf("S_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("SP_Result", "ACTION_SUCCESS"), "1");
}

TEST_F(SynchWalk, AComponentsRelationsAreLeftToItWhileTheNodesBelowAreProcessed) {
  workbenchPlace();
  const std::string file = exchangeFile("k.CATProduct", "product");
  const std::string top = part("TOP");
  tree({{"ROOT", {{"OPCODE", "UPDATE"}, {"SUBASSRELATIONS", "r1"}}},
        {"r1", {{"SUBASSRELATIONS", "C"}}},
        {"C", {{"OPCODE", "UPDATE"}, {"OBID", top}, {"CLASSNAME", "Part"}, {"ISCOMPONENT", "1"},
               {"SUBASSRELATIONS", "rc"}}},
        {"rc", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "K"}}},
        {"K", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "K-1"}, {"PRODUCT", "KP"}}},
        {"KP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", file}}}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf("K_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("KP_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("rc_Result", "ACTION_SUCCESS"), "<none>");  // the relation was not applied
  EXPECT_TRUE(relationsOf("AssmStrc", top).empty());
  EXPECT_EQ(slotOf("C_Result", "ACTION_SUCCESS"), "1");
}

TEST_F(SynchWalk, ACycleOrATreeTooDeepEndsTheWalkWithTheNodesBeforeKept) {
  tree({{"ROOT", traced("ROOT", "r1 r2")},
        {"r1", {{"SUBASSRELATIONS", "F"}}},
        {"r2", {{"SUBASSRELATIONS", "A"}}},
        {"F", traced("F")},
        {"A", traced("A", "ra")},
        {"ra", {{"SUBASSRELATIONS", "B"}}},
        {"B", traced("B", "rb")},
        {"rb", {{"SUBASSRELATIONS", "A"}}}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(visited(), V{"F"});
  EXPECT_EQ(slotOf("F_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("A_Result", "ACTION_SUCCESS"), "<none>");

  // A chain one level deeper than the walk goes.
  Objects deep{{"ROOT", {{"SUBASSRELATIONS", "r0"}}}};
  for (int i = 0; i <= x3synch::kMaxDepth; ++i) {
    const std::string n = "n" + std::to_string(i), next = "r" + std::to_string(i + 1);
    deep["r" + std::to_string(i)] = {{"SUBASSRELATIONS", n}};
    deep[n] = {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", i < x3synch::kMaxDepth ? next : ""}};
  }
  tree(deep);
  mfail = -1;
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(slotOf("n0_Result", "ACTION_SUCCESS"), "<none>");
  // One level less is walked whole.
  deep.erase("r" + std::to_string(x3synch::kMaxDepth));
  deep.erase("n" + std::to_string(x3synch::kMaxDepth));
  deep["n" + std::to_string(x3synch::kMaxDepth - 1)]["SUBASSRELATIONS"] = "";
  tree(deep);
  mfail = -1;
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf("n0_Result", "ACTION_SUCCESS"), "1");
}

TEST_F(SynchWalk, APartNodesOutcomeFollowsItsOpcode) {
  const struct {
    const char* op;
    const char* outcome;
  } cases[] = {{"CREATE", "1"}, {"UPDATE", "1"}, {"DROP", "<none>"}, {"", "<none>"}};
  for (const auto& c : cases) {
    tree({{"ROOT", {{"OPCODE", c.op}}}});
    integer mfail = -1;
    ASSERT_EQ(walk(&mfail), 0) << c.op;
    EXPECT_EQ(mfail, 0) << c.op;
    EXPECT_EQ(slotOf("ROOT", "RESULT"), "ROOT_Result") << c.op;
    EXPECT_EQ(slotOf("ROOT_Result", "ACTION_SUCCESS"), c.outcome) << c.op;
    EXPECT_EQ(slotOf("ROOT_Result", "STATS"), "<none>") << c.op;
  }
}

// A relation or geometry link CATIA asked for, whose other end is not in the tree, is not
// made: the run is told (updateOk cleared), the relation node answers "0", and the part's
// statistics name the node and the key; the walk goes on and the part itself is applied.
TEST_F(SynchWalk, ARelationToANodeTheTreeLacksIsAnsweredAsNotMade) {
  tree({{"ROOT", {{"OPCODE", "UPDATE"}, {"SUBASSRELATIONS", "r1 r9"}, {"GEO_REL", "g1"}}},
        {"r1", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "NOPART"}}},
        {"g1", {{"OPCODE", "CREATE"}, {"GEOMETRY", "NOMODEL"}}}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(slotOf("r1_Result", "ACTION_SUCCESS"), "0");
  EXPECT_EQ(slotOf("g1_Result", "ACTION_SUCCESS"), "0");
  EXPECT_EQ(slotOf("g1", "RESULT"), "g1_Result");
  auto line = [](const char* node, const char* key) {
    NVSET p = nullptr;
    dlow_nvs_set(&p, "NODE", node);
    dlow_nvs_set(&p, "KEY", key);
    string t = nullptr;
    EXPECT_EQ(nlsGetText("97Synch14", p, &t), 0);
    dlow_nvs_destroy(&p);
    std::string out = t ? low_trimwr(t) : "";
    nlsStrFree(t);
    return out;
  };
  EXPECT_EQ(listOf("ROOT_Result", "STATS"), (V{line("g1", "NOMODEL"), line("r1", "NOPART"), line("ROOT", "r9")}));
  EXPECT_EQ(slotOf("ROOT_Result", "ACTION_SUCCESS"), "1");

  // Processed again (a part below two assemblies), the part tells nothing twice.
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(listOf("ROOT_Result", "STATS").size(), 4u) << "only the relation node that has no node of its own";
}

TEST_F(SynchWalk, APropertyLookupSentToAClassThatIsNoPartIsRefused) {
  Objects::mapped_type root = traced("ROOT");
  root["CLASSNAME"] = "PdmSessn";
  tree({{"ROOT", root}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_TRUE(visited().empty());
  EXPECT_EQ(listOf("ROOT_Result", "STATS").size(), 1u);
}

}  // namespace

namespace {

using namespace synchtest;

TEST(SynchKeys, AKeyIsFoundForEveryNodeTheTreeHoldsAndNoneForOthers) {
  sysObjSet* t = objset({{"A", {{"X", "1"}}}, {"B", {}}});
  sysObj* a = sys_objset_obj_get(t, "A");
  EXPECT_EQ(x3synch::keyOf(t, a), "A");
  sysObj* late = nullptr;  // added behind the index's back
  sys_objset_obj_create(t, "C", &late);
  EXPECT_EQ(x3synch::keyOf(t, late), "C");
  sysObj* removed = sys_objset_obj_rm(t, "B", 0);
  EXPECT_EQ(x3synch::keyOf(t, removed), "");
  sys_obj_rm(&removed);
  sysObjSet* other = objset({{"Z", {}}});
  EXPECT_EQ(x3synch::keyOf(t, sys_objset_obj_get(other, "Z")), "");
  EXPECT_EQ(x3synch::keyOf(t, nullptr), "");
  sys_objset_rm(&other);
  sys_objset_rm(&t);
}

}  // namespace
