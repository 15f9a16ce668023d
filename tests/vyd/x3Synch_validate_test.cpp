// The validation pre-pass of a synchronisation: which exit each node and relation with an
// operation is offered to, with what it is given, the refusals marked at their nodes, and a
// cycle that ends the pass.
#include "synch_fixture.h"

namespace {

using namespace synchtest;

// One call of an exit, copied into strings and maps so that it can be checked after the argument
// sets of the call are gone.
struct Offer {
  std::string exit, action, node;  // node: the first set's "NAME"
  std::map<std::string, std::string> first, parent;
};
// The exits are plain functions without access to the fixture, so what they record and whom they
// refuse lives in function statics, which SetUp clears before each test.
std::vector<Offer>& offers() {
  static std::vector<Offer> o;
  return o;
}
// Holds values of the "NAME" slot, not keys of the tree: node "B" below is refused as "quietB".
std::set<std::string>& refused() {
  static std::set<std::string> r;
  return r;
}
// A null value becomes an empty string, so count() on the map still tells a slot that is absent
// from one that is empty.
std::map<std::string, std::string> entries(NVSET set) {
  std::map<std::string, std::string> out;
  for (int i = 0; i < dlow_nvs_size(set); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(set, i, &n, &v);
    out[n] = v ? v : "";
  }
  return out;
}

// An exit that records its offer and refuses the nodes named in refused(), without text
// for those whose name starts with "quiet".
const char* const kExitNames[] = {"Part", "Model", "Product", "DesTbl", "PartInst", "ModelInst", "DesTblInst"};

// kSuccess is the position of the success output in the argument array; the message and mfail
// follow it directly, so recorder<4, 0> writes to 4, 5 and 6. The exits take different numbers of
// arguments before their outputs, hence the parameter. As template arguments, both numbers leave a
// plain function that fits a method row.
template <int kSuccess, int kExit>
PLTstatus recorder(void** a) {
  Offer o;
  o.exit = kExitNames[kExit];
  o.action = arg<PLTconstString>(a, 1);
  o.first = entries(arg<NVSET>(a, 2));
  o.parent = entries(arg<NVSET>(a, 3));
  // Tested with count first, because the index operator alone would add an empty "NAME" to the
  // recorded set.
  o.node = o.first.count("NAME") ? o.first["NAME"] : "";
  // A refusal is success 0 with mfail and the return status still 0, so it does not look like a
  // broken exit. Node "A" gets the text "no A"; a name starting with "quiet" gets a null text.
  const bool no = refused().count(o.node) > 0;
  *arg<int*>(a, kSuccess) = no ? 0 : 1;
  *arg<string*>(a, kSuccess + 1) = no && o.node.rfind("quiet", 0) != 0 ? nlsStrDup(("no " + o.node).c_str()) : nullptr;
  *arg<integer*>(a, kSuccess + 2) = 0;
  // Recorded whether accepted or refused, so the number of offers also shows that the pass went on
  // after a refusal.
  offers().push_back(o);
  return 0;
}

// The first template number has to match the argument list of the exit in that row, and the second
// its place in kExitNames.
const struct {
  const char* key;
  methodPtr_t row;
} kExits[] = {
    {"x0WkBnchx3ValV5Part", recorder<4, 0>},     {"x0WkBnchx3ValV5Model", recorder<5, 1>},
    {"x0WkBnchx3ValV5Product", recorder<5, 2>},  {"x0WkBnchx3ValV5DesTbl", recorder<5, 3>},
    {"x0WkBnchx3ValV5PartInst", recorder<7, 4>}, {"x0WkBnchx3ValV5ModelInst", recorder<6, 5>},
    {"x0WkBnchx3ValV5DesTblInst", recorder<6, 6>},
};

class SynchValidate : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    offers().clear();
    refused().clear();
    // Replaces the exits after the base set-up, so that the recorders are the ones in force.
    for (const auto& e : kExits) site_.replace(e.key, e.row);
  }
  // failed tells whether a node was refused, while mfail tells whether the pass itself broke off.
  PLTstatus validate(int* failed, integer* mfail) {
    return inMessage([&] { return x7ValidatePartLevel(tree_, node("ROOT"), failed, mfail); });
  }
};

TEST_F(SynchValidate, EachNodeAndRelationWithAnOperationGoesToTheExitOfItsKind) {
  tree({{"COMMAND", {{"CATIA_RELEASE", "5"}, {"CATIA_HOTFIX", "1"}, {"CATIA_SERVICE_PACK", "2"}}},
        {"ROOT", {{"NAME", "root"}, {"SUBASSRELATIONS", "r1 r2 r3"}, {"GEO_REL", "g1"}}},
        {"r1", {{"NAME", "r1"}, {"SUBASSRELATIONS", "P"}}},                        // no operation
        {"P", {{"NAME", "P"}, {"OPCODE", "CREATE"}, {"TABLE", "t"}, {"INFO", "i"}}},  // offered
        {"r2", {{"NAME", "r2"}, {"OPCODE", "DROP"}, {"SUBASSRELATIONS", "Q"}}},       // offered
        {"Q", {{"NAME", "Q"}, {"OPCODE", ""}}},
        {"r3", {{"NAME", "r3"}, {"SUBASSRELATIONS", "C"}}},
        {"C", {{"NAME", "C"}, {"ISCOMPONENT", "1"}, {"OPCODE", "UPDATE"}, {"PRODUCT", "CP"}}},
        {"CP", {{"NAME", "CP"}, {"OPCODE", "UPDATE"}}},
        {"g1", {{"NAME", "g1"}, {"OPCODE", "CREATE"}, {"GEOMETRY", "M"}}},
        {"M", {{"NAME", "M"}, {"DES_TABLES", "d1"}}},
        {"d1", {{"NAME", "d1"}, {"OPCODE", "CREATE"}, {"DES_TABLE", "T"}}},
        {"T", {{"NAME", "T"}, {"OPCODE", "CREATE"}}}});
  int failed = 0;
  integer mfail = -1;
  ASSERT_EQ(validate(&failed, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(failed, 0);
  // The offers are grouped by kind and not by place in the tree: "r2" comes after "T", although it
  // hangs directly below the root. Nodes without an operation, such as "r1" and "M", get no offer
  // but are still walked through to "P" and "d1".
  V seen;
  for (const Offer& o : offers()) seen.push_back(o.exit + " " + o.node + ":" + o.action);
  // Parts, models, products, design tables; then part, model and design-table relations.
  // The product of a component is offered as a model.
  EXPECT_EQ(seen, (V{"Part P:CREATE", "Part C:UPDATE", "Model CP:UPDATE", "DesTbl T:CREATE", "PartInst r2:DROP",
                     "ModelInst g1:CREATE", "DesTblInst d1:CREATE"}));
  // The indices used here rest on the order compared just above.
  const Offer& p = offers()[0];
  EXPECT_EQ(p.first.count("TABLE"), 0u);  // inside the ignored slots' text
  EXPECT_EQ(p.first.count("INFO"), 0u);
  // The operation is left out of the node's own set because the exit gets it as the separate
  // action argument.
  EXPECT_EQ(p.first.count("OPCODE"), 0u);
  // Taken from the "COMMAND" node, as "P" has no such slot.
  EXPECT_EQ(p.first.at("CATIA_RELEASE"), "5");
  // The parent is the part above, not the relation "r1" that leads to the node.
  EXPECT_EQ(p.parent.at("NAME"), "root");
  EXPECT_EQ(offers()[2].parent.at("OPCODE"), "UPDATE");  // the parent's operation is passed
  EXPECT_EQ(slotOf("P_Result", "VALIDATE_SUCCESS"), "<none>");  // accepted: no result object
}

TEST_F(SynchValidate, RefusalsAreMarkedAtTheirNodesAndThePassRunsToTheEnd) {
  refused() = {"A", "quietB"};
  tree({{"ROOT", {{"SUBASSRELATIONS", "r1 r2"}}},
        {"r1", {{"SUBASSRELATIONS", "A"}}},
        {"r2", {{"SUBASSRELATIONS", "B"}}},
        {"A", {{"NAME", "A"}, {"OPCODE", "CREATE"}}},
        {"B", {{"NAME", "quietB"}, {"OPCODE", "UPDATE"}}}});
  int failed = 0;
  integer mfail = -1;
  ASSERT_EQ(validate(&failed, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Two nodes are refused and the value is still 1, so it is a flag and not a count.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(offers().size(), 2u);
  EXPECT_EQ(slotOf("A", "RESULT"), "A_Result");
  EXPECT_EQ(slotOf("A_Result", "VALIDATE_SUCCESS"), "0");
  EXPECT_EQ(slotOf("A_Result", "VAL_VSTATS"), "no A");
  // Stands in when an exit refuses without a text of its own.
  EXPECT_EQ(slotOf("B_Result", "VAL_VSTATS"), "Action failed");
}

TEST_F(SynchValidate, APartReachedTwiceIsOfferedOnceWithItsLastParent) {
  tree({{"ROOT", {{"SUBASSRELATIONS", "r1 r2"}}},
        {"r1", {{"SUBASSRELATIONS", "X"}}},
        {"r2", {{"SUBASSRELATIONS", "Y"}}},
        {"X", {{"NAME", "X"}, {"SUBASSRELATIONS", "rx"}}},
        {"Y", {{"NAME", "Y"}, {"SUBASSRELATIONS", "ry"}}},
        {"rx", {{"SUBASSRELATIONS", "S"}}},
        {"ry", {{"SUBASSRELATIONS", "S"}}},
        {"S", {{"NAME", "S"}, {"OPCODE", "UPDATE"}}}});
  int failed = 0;
  integer mfail = -1;
  ASSERT_EQ(validate(&failed, &mfail), 0);
  // Both paths lead to "S", first through "X" and then through "Y"; the later one replaces the
  // parent and adds no second offer.
  ASSERT_EQ(offers().size(), 1u);
  EXPECT_EQ(offers()[0].parent.at("NAME"), "Y");
}

TEST_F(SynchValidate, ACycleEndsThePassWithoutOffers) {
  tree({{"ROOT", {{"SUBASSRELATIONS", "r1"}}},
        {"r1", {{"SUBASSRELATIONS", "A"}}},
        {"A", {{"NAME", "A"}, {"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "ra"}}},
        {"ra", {{"SUBASSRELATIONS", "A"}}}});
  int failed = 0;
  integer mfail = -1;
  ASSERT_EQ(validate(&failed, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // "A" has an operation and is reached before the cycle closes, yet it is not offered, so the
  // exits are called only once the whole tree has been walked.
  EXPECT_TRUE(offers().empty());
}

}  // namespace
