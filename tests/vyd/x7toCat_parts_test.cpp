// The parts pass of a transfer to CATIA over a small workbench tree: the item and relation
// objects it writes (compared slot by slot), the root's flags, the first top-level item's
// workplane, the marks, the matrix rows with their instance names, the children of a
// sending item by request, the temporary part-number prefix, and the item filter.
#include <gtest/gtest.h>

#include "transfer_fixture.h"
#include "vyd/vydutil/x7toView.h"

namespace {

using namespace transfertest;

// The placement expected of a relation that brings no matrix of its own. It ends without a blank,
// unlike a stored matrix, which comes back with a blank after every value.
const char kId[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

class PartsPass : public TransferTest {};

// The same with configuration keys set before the home opens.
template <const char* Config>
using Configured = Transfer<Config>;
// Named arrays, because a string literal cannot be a template argument of type const char*.
constexpr char kCmpModel[] = "VYDDATAMODEL=CMPONENTDATAMODEL\n";
constexpr char kMultiNames[] = "VYD_STORE_MULTI_INSTANCENAME=ON\n";
constexpr char kSending[] = "VYD_SENDING_PREFIX=SND\n";
using PartsPassCmpModel = Configured<kCmpModel>;
using PartsPassMultiNames = Configured<kMultiNames>;
using PartsPassSending = Configured<kSending>;

// The tree is ROOT over A and C, with B below A. Root links name only a display relation (DA, DC),
// while the link from A to B also has a structure relation, RB, so both ways of filling a relation
// object are compared.
TEST_F(PartsPass, ATreeOfTwoLevelsGivesItsItemAndRelationObjects) {
  ObjectPtr a = item("A", "PN-A", "x0CTItem", {{"g0ItemType", "Assy"}});
  ObjectPtr b = item("B", "PN-B");
  ObjectPtr c = item("C", "PN-C");
  link(root_, a, "DA");
  link(root_, c, "DC");
  // The matrix starts with 2 so that it cannot be mistaken for the default placement.
  link(a, b, "DB", "RB", "AssmStrc", {{"", "2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", ""}},
       {{"g0InstanceName", "b.1"}, {"Quantity", "1"}, {"g0IsArchiveChild", "+"}, {"g0TUnit", "mm"}});
  // Starts at -1 so that a zero afterwards proves that the call set it.
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V4", &mfail), 0);
  EXPECT_EQ(mfail, 0);

  const Objects got = all();
  EXPECT_EQ(got.size(), 4u + 3u);  // four items, three relation objects
  // SUBASSRELATIONS holds generated keys, so it is taken over from the result: at() throws if the
  // slot is absent, and what it points to is checked through relationsOf below. Comparing the
  // whole map also catches a slot too many.
  const Slots root{{"CTITEM_ID", "ROOT"}, {"EDESC_ID", "ROOT"}, {"CLASSNAME", "x0CTItem"}, {"VYDVER", "830"},
                   {"SUBASSRELATIONS", got.at("ROOT").at("SUBASSRELATIONS")}};
  EXPECT_EQ(got.at("ROOT"), root);
  const Slots wantA{{"CTITEM_ID", "A"},      {"EDESC_ID", "P-A"},     {"DESCRIPTION", "PN-A"},
                    {"CLASSNAME", "Part"},   {"ITEM_TYPE", "Assy"},   {"IS_STD_PART", "0"},
                    {"DB_NAME", "db1"},      {"WORKPLANE", "1"},      {"STANDARD_ATTRS", "{CATIARevision}"},
                    {"STANDARD_VALS", "{A}"}, {"SUBASSRELATIONS", got.at("A").at("SUBASSRELATIONS")}};
  EXPECT_EQ(got.at("A"), wantA);
  // C is top-level but second, and B is first but below A; neither gets the workplane that A has.
  EXPECT_EQ(got.at("C").count("WORKPLANE"), 0u);
  EXPECT_EQ(got.at("B").count("WORKPLANE"), 0u);

  const std::vector<Slots> top = relationsOf("ROOT");
  // Stops the test here on a wrong count, because the lines below index into the vector.
  ASSERT_EQ(top.size(), 2u);
  // Without a structure relation the display relation's OBID serves as the relation's ID, and
  // name, quantity and database are empty slots rather than absent ones.
  const Slots wantTopA{{"ASS_ITEM_ID", "DA"}, {"NHA_ID", "DA"}, {"ASS_NODE_ID", "ROOT"}, {"SUBASSRELATIONS", "A"},
                       {"MATRIX", kId},      {"INSTANCE_NAME", ""}, {"QUANTITY", ""},     {"REL_DB_NAME", ""}};
  EXPECT_EQ(top[0], wantTopA);
  EXPECT_EQ(top[1].at("SUBASSRELATIONS"), "C");
  const std::vector<Slots> belowA = relationsOf("A");
  ASSERT_EQ(belowA.size(), 1u);
  // With a structure relation its OBID, RB, takes the place of DB, and the relation's attributes
  // fill the slots: g0TUnit gives UNIT, and the "+" of g0IsArchiveChild becomes "1".
  const Slots wantB{{"ASS_ITEM_ID", "RB"},
                    {"NHA_ID", "RB"},
                    {"ASS_NODE_ID", "A"},
                    {"SUBASSRELATIONS", "B"},
                    {"MATRIX", "2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 "},
                    {"UNIT", "mm"},
                    {"INSTANCE_NAME", "b.1"},
                    {"QUANTITY", "1"},
                    {"REL_DB_NAME", "db1"},
                    {"ARCHIVE_BOM_CHILD", "1"}};
  EXPECT_EQ(belowA[0], wantB);
  // The order is depth first: B, below A, comes before A's sibling C.
  EXPECT_EQ(collected(), (std::vector<std::string>{"ROOT", "A", "B", "C"}));
  // The filter is asked once for each set of children, so the leaves B and C add no call.
  EXPECT_EQ(tree().filtered, (std::vector<std::string>{"V4", "V4"}));  // below the root and below A
}

// The root has no children here, so SUBASSRELATIONS is absent and the workplane is on the root
// itself.
TEST_F(PartsPassCmpModel, TheRootsFlagsFollowTheCallAndTheDataModel) {
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V5", &mfail, 1, "-", 1), 0);
  const Slots want{{"CTITEM_ID", "ROOT"}, {"EDESC_ID", "ROOT"}, {"CLASSNAME", "x0CTItem"},       {"VYDVER", "830"},
                   {"PRDSUPPORT", "1"},   {"WORKPLANE", "1"},   {"CMPONENTDATAMODEL", "1"}};
  EXPECT_EQ(slots("ROOT"), want);
}

// Only K1 is both a component item and unmarked. I3 has no mark either, but its class is not
// subject to marks, and I4 goes only because it hangs below K1.
TEST_F(PartsPass, UnmarkedComponentItemsAreDroppedWhenMarksDecide) {
  ObjectPtr cmpOff = item("K1", "PN-K1", "x0CTCmIt");
  ObjectPtr cmpOn = item("K2", "PN-K2", "x0CTCmIt", {{"x0MarkInWorkbench", "x4MarkOn"}});
  ObjectPtr plain = item("I3", "PN-I3");
  ObjectPtr under = item("I4", "PN-I4");
  link(root_, cmpOff, "D1");
  link(root_, cmpOn, "D2");
  link(root_, plain, "D3");
  link(cmpOff, under, "D4", "R4");
  for (int useMarks : {1, 0}) {
    // The same tree is sent twice, so the objects of the first pass must go before the second is
    // counted.
    sys_objset_clear(mgr_);
    integer mfail = -1;
    ASSERT_EQ(parts("ASSEMBLY_READ", useMarks, "V4", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    const Objects got = all();
    EXPECT_EQ(got.count("K1"), useMarks ? 0u : 1u);
    EXPECT_EQ(got.count("I4"), useMarks ? 0u : 1u);
    EXPECT_EQ(got.count("K2"), 1u);
    EXPECT_EQ(got.count("I3"), 1u);
    // With marks K2 and I3 remain; without them K1 is there as well.
    EXPECT_EQ(relationsOf("ROOT").size(), useMarks ? 2u : 3u);
  }
}

TEST_F(PartsPassMultiNames, EachMatrixRowIsARelationObjectWithItsOwnInstanceName) {
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr b = item("B", "PN-B");
  ObjectPtr r = item("R", "PN-R");
  link(root_, a, "DA");
  // Each row is index, matrix and instance name.
  const std::vector<Row> rows{{"1", "m1", "b.1"}, {"2", "m2", "b.2"}, {"3", "m3", "b.3"}};
  // The relation's own name "b" differs from every row's name, so it would show up if it were used
  // in place of them.
  link(a, b, "DB", "RB", "x2AsmPoQ", rows, {{"g0InstanceName", "b"}});
  // A reference relation carries no placement: one occurrence, no index, an empty matrix.
  link(a, r, "DR", "RR", "x2RefStrc", {}, {{"g0InstanceName", "ref"}});
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V4", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  const std::vector<Slots> rels = relationsOf("A");
  // Three rows of RB and one reference make four; the count also keeps the index into want within
  // its four rows.
  ASSERT_EQ(rels.size(), 4u);
  // A stored matrix comes as its trafo string, every value followed by a blank.
  const char* want[][4] = {{"1", "m1 ", "b.1", "B"}, {"2", "m2 ", "b.2", "B"}, {"3", "m3 ", "b.3", "B"},
                           {"<none>", "", "ref", "R"}};
  // Tells an absent slot from an empty one: the reference relation has no MATRIX_INDEX at all, but
  // a MATRIX that is empty.
  auto slot = [](const Slots& r, const char* name) {
    auto it = r.find(name);
    return it == r.end() ? std::string("<none>") : it->second;
  };
  for (size_t i = 0; i < rels.size(); ++i) {
    EXPECT_EQ(slot(rels[i], "MATRIX_INDEX"), want[i][0]) << i;
    EXPECT_EQ(slot(rels[i], "MATRIX"), want[i][1]) << i;
    EXPECT_EQ(slot(rels[i], "INSTANCE_NAME"), want[i][2]) << i;
    EXPECT_EQ(slot(rels[i], "SUBASSRELATIONS"), want[i][3]) << i;
    EXPECT_EQ(rels[i].count("REFERENCE"), i >= 3 ? 1u : 0u) << i;
  }
  // Three relation objects point to B, yet there is one item object for it.
  EXPECT_EQ(all().count("B"), 1u);
}

// The counterpart of the test above: the rows still hold b.1 and b.2, but without the setting both
// relation objects must say "b".
TEST_F(PartsPass, WithoutTheSettingEveryRowCarriesTheRelationsInstanceName) {
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr b = item("B", "PN-B");
  link(root_, a, "DA");
  link(a, b, "DB", "RB", "x2AsmPoQ", {{"1", "m1", "b.1"}, {"2", "m2", "b.2"}}, {{"g0InstanceName", "b"}});
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V4", &mfail), 0);
  for (const Slots& r : relationsOf("A")) EXPECT_EQ(r.at("INSTANCE_NAME"), "b");
}

// S counts as a sending item by its part number, SND-1, which starts with the configured prefix. S
// itself is described on every request; only its child K depends on the kind of read.
TEST_F(PartsPassSending, TheChildrenOfASendingItemAreDescribedOnlyOnATemporaryRead) {
  ObjectPtr s = item("S", "SND-1");
  ObjectPtr k = item("K", "PN-K");
  link(root_, s, "DS");
  link(s, k, "DK", "RK");
  for (const char* request : {"ASSEMBLY_READ", "ASSEMBLY_TMP_READ", "ASSEMBLY_TMP_READ_V5", "ASSEMBLY_REREAD"}) {
    sys_objset_clear(mgr_);
    integer mfail = -1;
    ASSERT_EQ(parts(request, 0, "V4", &mfail), 0);
    // True for the two requests with TMP in their name, which are the ones that must bring K.
    const bool tmp = std::string(request).find("TMP") != std::string::npos;
    EXPECT_EQ(all().count("K"), tmp ? 1u : 0u) << request;
    EXPECT_EQ(all().count("S"), 1u) << request;
  }
}

// The prefix needs three things together: a temporary request, the system V5 and a COMMAND object
// that holds it. The last three cases each take one of them away and expect the plain part number.
TEST_F(PartsPass, ATemporaryReadIntoV5PrefixesEveryDescriptionButTheRoots) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  struct Case {
    const char* request;
    const char* system;
    // Put in front as it stands, with no separator added: "X" and "PN-A" give "XPN-A".
    const char* prefix;  // null: no COMMAND object
    const char* want;
  } cases[] = {
      {"ASSEMBLY_TMP_READ", "V5", "TMP_", "TMP_PN-A"}, {"ASSEMBLY_TMP_READ_V5", "V5", "X", "XPN-A"},
      {"ASSEMBLY_TMP_READ", "V4", "TMP_", "PN-A"},     {"ASSEMBLY_READ", "V5", "TMP_", "PN-A"},
      {"ASSEMBLY_TMP_READ", "V5", nullptr, "PN-A"},
  };
  for (const Case& k : cases) {
    // Also removes the COMMAND object of the case before, on which the last case, without one,
    // depends.
    sys_objset_clear(mgr_);
    if (k.prefix) {
      sysObj* cmd = nullptr;
      sys_objset_obj_create(mgr_, "COMMAND", &cmd);
      sys_obj_slot_set(cmd, "TMP_PRAEFIX", k.prefix);
    }
    integer mfail = -1;
    ASSERT_EQ(parts(k.request, 0, k.system, &mfail), 0);
    EXPECT_EQ(slots("A").at("DESCRIPTION"), k.want) << k.request << " " << k.system;
    // The root has no DESCRIPTION slot, so there is nothing to prefix.
    EXPECT_EQ(slots("ROOT").count("DESCRIPTION"), 0u);
  }
}

// B hangs below A and directly below the root. L is linked to A without a relation, so it must be
// left out while the pass goes on and still reports success.
TEST_F(PartsPass, AChildWithoutItsRelationIsSkippedWithAMessageAndAnItemMetTwiceIsDescribedOnce) {
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr b = item("B", "PN-B");
  ObjectPtr lost = item("L", "PN-L");
  link(root_, a, "DA");
  link(root_, b, "DB");
  link(a, b, "DAB", "RAB");
  link(a, lost, "DL", "RL", nullptr);
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V4", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(all().count("L"), 0u);
  // The message has to name the skipped child by its part number, so that the user can tell which
  // one is absent.
  bool shown = false;
  for (const auto& t : shownTexts())
    if (t.id == "85x0WkBnch030") shown = t.inserts.find("PN-L") != std::string::npos && t.kind == 6;
  EXPECT_TRUE(shown);
  // B is collected at each place where it is met, first below A and then below the root; L is not
  // collected.
  EXPECT_EQ(collected(), (std::vector<std::string>{"ROOT", "A", "B", "B"}));
  EXPECT_EQ(relationsOf("A").size(), 1u);
}

TEST_F(PartsPass, TheSitesFilterDropsAPartWithAllItsItems) {
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr b = item("B", "PN-B");
  link(root_, a, "DA");
  link(root_, b, "DB");
  // The filter works on parts, so the entry is the part's OBID, P-A, and not the item's.
  tree().dropParts = {"P-A"};
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V5", &mfail), 0);
  EXPECT_EQ(all().count("A"), 0u);
  EXPECT_EQ(all().count("B"), 1u);
  EXPECT_EQ(relationsOf("ROOT").size(), 1u);
  EXPECT_EQ(tree().filtered, (std::vector<std::string>{"V5"}));  // the children have none
}

// Calls the filter directly on prepared sets, without a parts pass around it.
class ItemFilter : public TransferTest {
 protected:
  // The two parallel sets of copies, as the transfer hands them over.
  void sets(std::initializer_list<ObjectPtr> its, SetOfObjects* items, SetOfObjects* rels) {
    *items = low_set_create(4);
    *rels = low_set_create(4);
    // Relations are numbered by position, D0, D1 and so on, so the OBIDs that remain show which
    // pairs survived.
    int n = 0;
    for (ObjectPtr it : its) {
      low_set_add(*items, copyOf(it));
      low_set_add(*rels, copyOf(make("x2CTItDp", {{"OBID", ("D" + std::to_string(n++)).c_str()}})));
    }
  }
  static std::vector<std::string> ids(SetOfObjects s) {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(obidOf(static_cast<ObjectPtr>(low_set_get(s, i))));
    return out;
  }
};

TEST_F(ItemFilter, ItemsOfADroppedPartLeaveWithTheirRelationsAndTheRestKeepsItsOrder) {
  ObjectPtr a1 = item("A1", "PN-A");
  ObjectPtr b = item("B", "PN-B");
  ObjectPtr a2 = item("A2", "PN-A");
  // Two items of one part: A2 stands for A1's part.
  SetOfObjects orig = nullptr;
  // The part is read from the item's origin relation. This must change before sets() is called,
  // because the sets get copies of the items.
  objGetSetOfObjects(a2, "g2GIOrigObjSet", &orig);
  objSetAttribute(static_cast<ObjectPtr>(low_set_get(orig, 0)), "Right", "P-A1");
  SetOfObjects items = nullptr, rels = nullptr;
  sets({a1, b, a2}, &items, &rels);
  integer mfail = -1;
  // Nothing is dropped yet: the site is asked, but the set stays whole and in order.
  ASSERT_EQ(x7FilterItemsToSend("Viewer", &items, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ids(items), (std::vector<std::string>{"A1", "B", "A2"}));
  tree().dropParts = {"P-A1"};
  ASSERT_EQ(x7FilterItemsToSend("V5", &items, &rels, &mfail), 0);
  // A1 and A2 leave together as items of P-A1. B was at index 1, so the relation that remains must
  // be D1.
  EXPECT_EQ(ids(items), (std::vector<std::string>{"B"}));
  EXPECT_EQ(ids(rels), (std::vector<std::string>{"D1"}));
  EXPECT_EQ(tree().filtered, (std::vector<std::string>{"Viewer", "V5"}));
  objDisposeAll(items);
  objDisposeAll(rels);
}

// Null sets succeed without asking the site. An item without an origin relation and sets of
// unequal size are refused.
TEST_F(ItemFilter, NothingToFilterAndTheRefusedSets) {
  integer mfail = -1;
  SetOfObjects none = nullptr;
  EXPECT_EQ(x7FilterItemsToSend("V5", &none, &none, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(tree().filtered.empty());

  SetOfObjects items = nullptr, rels = nullptr;
  sets({item("A", "PN-A"), root_}, &items, &rels);  // the root has no origin relation
  // A refusal is reported in mfail; the returned status stays 0.
  ASSERT_EQ(x7FilterItemsToSend("V5", &items, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  low_set_add(rels, copyOf(root_));
  ASSERT_EQ(x7FilterItemsToSend("V5", &items, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // Refused sets keep their contents, two items and three relations, and remain the caller's to
  // dispose of.
  EXPECT_EQ(low_set_size(items), 2);
  EXPECT_EQ(low_set_size(rels), 3);
  objDisposeAll(items);
  objDisposeAll(rels);
}

}  // namespace
