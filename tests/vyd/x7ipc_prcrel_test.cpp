// The relations of a process part in a V5 save: product, resource and multi-quantity
// relations created and answered on their nodes, an occurrence deleted in CATIA marked
// processed, and the first node that cannot be applied ending the pass with the nodes
// before it applied and those after it untouched. After every case no frame is open.
#include "v5save_fixture.h"

namespace {

using namespace v5save;

const char kMatrix[] = "{1} {0} {0} {0} {0} {1} {0} {0} {0} {0} {1} {0} {5} {6} {7} {1}";

class PrcRel : public V5SaveTest {
 protected:
  void SetUp() override {
    V5SaveTest::SetUp();
    process_ = text(stored("Part", {{"PartNumber", "LINE1"}}), "OBID");
    for (const char* number : {"PRD-1", "RES-1"}) {
      const std::string rev = text(stored("Part", {{"PartNumber", number}}), "OBID");
      parts_.push_back(rev);
      masters_[rev] = text(stored("PartMstr", {}), "OBID");
      stored("ItmRvPsm", {{"Left", rev}, {"Right", masters_[rev]}});
    }
  }
  void TearDown() override {
    low_set_destroy(&stats_);
    V5SaveTest::TearDown();
  }
  // Runs the pass on "P" with the given relation and child nodes.
  PLTstatus run(const Objects& nodes, integer* mfail, ObjectPtr processPart = nullptr) {
    data(nodes);
    return framecheck::runInMessage(
        [&] { return x7ProcessPrcRelations(mgr_, obj("P"), processPart, &stats_, mfail); }, &open_);
  }
  static int relationsOf(const char* cls, const std::string& left) {
    SetOfObjects rels = nullptr;
    dbQueryAttr(cls, "Left", 0, left.c_str(), &rels);
    const int n = low_set_size(rels);
    ulyObjDisposeAll(&rels);
    return n;
  }
  Slots parent(const std::string& list) const {
    return {{"OBID", process_}, {"CLASSNAME", "Part"}, {"SUBASSRELATIONS", list}};
  }
  Slots child(int i) const { return {{"OBID", parts_[i]}}; }

  std::string process_;
  std::vector<std::string> parts_;
  std::map<std::string, std::string> masters_;
  SetOfStrings stats_ = nullptr;
  int open_ = 0;
};

TEST_F(PrcRel, EachKindOfRelationIsCreatedAndAnsweredOnItsNode) {
  integer mfail = -1;
  ASSERT_EQ(run({{"P", parent("{R1} {R2} {R3}")},
                 {"R1", {{"SUBASSRELATIONS", "C1"}, {"PROCESSLIST", "PRODUCT"}, {"INSTANCENAME", "p.1"}}},
                 {"R2", {{"SUBASSRELATIONS", "C2"}, {"PROCESSLIST", "RESOURCE"}}},
                 // A multi-quantity relation whatever the process list says.
                 {"R3",
                  {{"SUBASSRELATIONS", "C1"}, {"PROCESSLIST", "RESOURCE"}, {"MATRIX_INDEX", "-1"}, {"MATRIX", kMatrix}}},
                 {"C1", child(0)},
                 {"C2", child(1)}},
                &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  const struct {
    const char* node;
    const char* cls;
    std::string right;
  } want[] = {{"R1", "g2PEStrc", masters_[parts_[0]]}, {"R2", "g2PEStrc", masters_[parts_[1]]},
              {"R3", "x2AsmPoQ", masters_[parts_[0]]}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.node);
    const Slots got = slots(w.node);
    ASSERT_TRUE(got.count("OBID"));
    EXPECT_EQ(got.at("ASS_ITEM_ID"), got.at("OBID"));
    EXPECT_EQ(got.at("CLASSNAME"), w.cls);
    EXPECT_EQ(got.at("CREATED_IN_MP"), "1");
    EXPECT_EQ(got.at("REL_DB_NAME"), got.at("DB_NAME"));
    ObjectPtr rel = nullptr;
    ASSERT_EQ(dbLoadObject(got.at("OBID").c_str(), &rel), 0);
    EXPECT_EQ(text(rel, "Left"), process_);
    EXPECT_EQ(text(rel, "Right"), w.right);
    EXPECT_EQ(got.at("INSTANCE_NAME"), text(rel, "g0InstanceName"));
    objDispose(rel);
  }
  EXPECT_EQ(slots("R1").at("INSTANCE_NAME"), "p.1");
  // The multi-quantity relation answers the index of the occurrence it added.
  EXPECT_NE(slots("R3").at("MATRIX_INDEX"), "-1");
  EXPECT_FALSE(slots("R3").at("MATRIX_INDEX").empty());
  framecheck::expectNoOpenFrame(open_, "three relations");
}

TEST_F(PrcRel, TheProcessPartTheCallerHandsOverNeedsNoIdentityOnTheNode) {
  ObjectPtr part = nullptr;
  ASSERT_EQ(dbLoadObject(process_.c_str(), &part), 0);
  owned_.push_back(part);
  integer mfail = -1;
  ASSERT_EQ(run({{"P", {{"SUBASSRELATIONS", "R1"}}},
                 {"R1", {{"SUBASSRELATIONS", "C1"}, {"PROCESSLIST", "PRODUCT"}}},
                 {"C1", {{"OBID", parts_[0]}, {"CLASSNAME", ""}}}},
                &mfail, part),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slots("R1").at("CREATED_IN_MP"), "1");
  EXPECT_EQ(relationsOf("g2PEStrc", process_), 1);
}

TEST_F(PrcRel, TheFirstNodeThatCannotBeAppliedEndsThePass) {
  const Slots good{{"SUBASSRELATIONS", "C1"}, {"PROCESSLIST", "PRODUCT"}};
  struct Case {
    const char* name;
    Objects nodes;  // beside "P" ({R1} {BAD} {R3}), "R1", "R3" and "C1"
  } cases[] = {
      {"no relation class", {{"BAD", {{"SUBASSRELATIONS", "C1"}, {"PROCESSLIST", "TOOL"}}}}},
      {"no relation node", {}},
      {"a relation node without child key", {{"BAD", {{"PROCESSLIST", "PRODUCT"}}}}},
      {"a child key naming nothing", {{"BAD", {{"SUBASSRELATIONS", "NONE"}, {"PROCESSLIST", "PRODUCT"}}}}},
      {"a child without OBID", {{"BAD", {{"SUBASSRELATIONS", "C0"}, {"PROCESSLIST", "PRODUCT"}}}, {"C0", {{"X", "1"}}}}},
      {"a child part that is gone",
       {{"BAD", {{"SUBASSRELATIONS", "C0"}, {"PROCESSLIST", "PRODUCT"}}}, {"C0", {{"OBID", "GONE"}}}}},
      // A class from the file that is no part class is never sent a lookup.
      {"a child class that is no part",
       {{"BAD", {{"SUBASSRELATIONS", "C0"}, {"PROCESSLIST", "PRODUCT"}}},
        {"C0", {{"OBID", parts_[1]}, {"CLASSNAME", "x0WkBnch"}}}}},
      // The quantity relation refuses an occurrence without position: its frame is cleared.
      {"a creation failing in its frame",
       {{"BAD", {{"SUBASSRELATIONS", "C1"}, {"PROCESSLIST", "PRODUCT"}, {"MATRIX_INDEX", "-1"}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh process part per case, so the relations counted are the case's own.
    process_ = text(stored("Part", {{"PartNumber", c.name}}), "OBID");
    Objects nodes = c.nodes;
    nodes["P"] = parent("{R1} {BAD} {R3}");
    nodes["R1"] = good;
    nodes["R3"] = good;
    nodes["C1"] = child(0);
    integer mfail = -1;
    ASSERT_EQ(run(nodes, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(slots("R1")["CREATED_IN_MP"], "1");
    EXPECT_FALSE(slots("R3").count("CREATED_IN_MP"));
    EXPECT_FALSE(slots("BAD").count("CREATED_IN_MP"));
    EXPECT_EQ(relationsOf("g2PEStrc", process_) + relationsOf("x2AsmPoQ", process_), 1);
    framecheck::expectNoOpenFrame(open_, c.name);
  }
}

TEST_F(PrcRel, TheProcessPartMustBeFoundBeforeAnyNode) {
  const Slots node{{"SUBASSRELATIONS", "C1"}, {"PROCESSLIST", "PRODUCT"}};
  struct Case {
    const char* name;
    Slots parent;
    integer mfail;
  } cases[] = {
      // Nothing to do asks for no process part at all.
      {"no relations", {{"CLASSNAME", "Part"}}, 0},
      {"no OBID", {{"SUBASSRELATIONS", "R1"}}, 1001},
      {"a part that is gone", {{"OBID", "GONE"}, {"SUBASSRELATIONS", "R1"}}, 1001},
      {"a class that is no part", {{"OBID", process_}, {"CLASSNAME", "x0CatPrd"}, {"SUBASSRELATIONS", "R1"}}, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    integer mfail = -1;
    ASSERT_EQ(run({{"P", c.parent}, {"R1", node}, {"C1", child(0)}}, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_FALSE(slots("R1").count("CREATED_IN_MP"));
    EXPECT_EQ(relationsOf("g2PEStrc", process_), 0);
  }
}

TEST_F(PrcRel, AnOccurrenceDeletedInCatiaIsOnlyRemoved) {
  // A structure relation: the deletion removes occurrences of those.
  const std::string rel =
      text(stored("AssmStrc", {{"Left", process_}, {"Right", masters_[parts_[0]]}, {"g0InstanceName", "p.1"}}), "OBID");
  integer mfail = -1;
  ASSERT_EQ(run({{"P", parent("{D1} {D2}")},
                 {"D1", {{"SUBASSRELATIONS", "C1"}, {"OBID", rel}, {"PROCESSLIST", "PRODUCT"}}},
                 // One that is gone already: processed all the same, the pass goes on.
                 {"D2", {{"SUBASSRELATIONS", "C1"}, {"OBID", "GONE"}, {"PROCESSLIST", "PRODUCT"}}},
                 {"C1", child(0)}},
                &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  for (const char* node : {"D1", "D2"}) {
    SCOPED_TRACE(node);
    EXPECT_EQ(slots(node)["REMOVE_IN_CATIA"], "1");
    EXPECT_FALSE(slots(node).count("CREATED_IN_MP"));
  }
  EXPECT_FALSE(isStored(rel));
  EXPECT_EQ(relationsOf("g2PEStrc", process_) + relationsOf("AssmStrc", process_), 0);
  EXPECT_FALSE(strings(stats_).empty());  // the deletion's texts
  framecheck::expectNoOpenFrame(open_, "deletions");
}

}  // namespace
