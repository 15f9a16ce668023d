// Replacing an occurrence of a sub-assembly by a dropped part: the structure in the
// database (the old occurrence gone, one new relation from the parent to the dropped
// part's master with the removed occurrence's matrix) and the workbench tree (the old
// branch hidden, the display relations re-pointed or given a sibling); and every refusal,
// including one after the removal, leaving the database as it was.
#include <string>
#include <vector>

#include "positions_fixture.h"
#include "wbstate_fixture.h"

namespace {

using positions::arg;
using V = std::vector<std::string>;

// A site's subassembly exit that finds no relation class between the two parts.
PLTstatus noNewRelation(void** a) {
  *arg<ObjectPtr*>(a, 2) = nullptr;
  *arg<integer*>(a, 3) = 0;
  return 0;
}

class SubAssReplace : public positions::PositionsTest {
 protected:
  void SetUp() override {
    PositionsTest::SetUp();
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    ASSERT_EQ(uiOpenBrowserWindow(bg_, nullptr), 0);
    parent_ = part("ASM");
    sub_ = part("SUB");
    dropped_ = load(stored("Part", {{"PartNumber", "NEW"}, {"Revision", "A"}}));
    newMaster_ = stored("PartMstr", {{"PartNumber", "NEW"}});
    stored("ItmRvPsm", {{"Left", text(dropped_, "OBID").c_str()}, {"Right", newMaster_.c_str()}});
  }

  // A workbench item of a part, tied to it as the generic layer ties its items.
  ObjectPtr item(const char* obid, ObjectPtr part) {
    ObjectPtr it = make("x0CTItem", {{"OBID", obid}});
    ObjectPtr orig = make("x2CIOrig", {{"Left", obid}, {"Right", text(part, "OBID").c_str()}});
    objSetObject(orig, "RightMember", part);
    SetOfObjects origs = nullptr;
    ulyCopyObjectToSet(&origs, orig);
    objSetSetOfObjects(it, "g2GIOrigObjSet", origs);
    ulyObjDisposeAll(&origs);
    return it;
  }
  ObjectPtr display(const char* obid, const char* left, ObjectPtr right, const std::string& shows) {
    ObjectPtr r = make("x2CTItDp", {{"OBID", obid}, {"Left", left}, {"Right", text(right, "OBID").c_str()},
                                    {"harvoOBID", shows.c_str()}});
    objSetObject(r, "RightMember", right);
    return r;
  }
  // ROOT > IP (the assembly) > IS (the sub-assembly, over `rel`) > IC (a part below it).
  void showTree(const std::string& rel) {
    ASSERT_EQ(wbstate::storeRelations({display("E0", "ROOT", item("IP", parent_), "top"),
                                       display("E1", "IP", item("IS", sub_), rel),
                                       display("E2", "IS", item("IC", sub_), "below")}),
              0);
  }
  void request(const std::string& rel, const char* index) {
    putVar("g0SubItemString", rel.c_str());
    putVar("x0MatrixIndex", index);
  }
  void putVar(const char* name, const char* value) {
    integer mfail = -1;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0WBInfo", name, value, &mfail), 0);
  }
  integer replace() {
    integer mfail = -1;
    EXPECT_EQ(_x3RepSubAssAtClass(nullptr, 0, dropped_, wb_, nullptr, bg_, &mfail), 0);
    return mfail;
  }
  // The stored structure relations from the assembly to the dropped part's master.
  std::vector<ObjectPtr> newRelations() {
    SetOfObjects all = nullptr;
    dbQueryAttr("AssmStrc", "Right", 0, newMaster_.c_str(), &all);
    std::vector<ObjectPtr> out;
    for (int i = 0; i < low_set_size(all); ++i) out.push_back(load(text(static_cast<ObjectPtr>(low_set_get(all, i)), "OBID")));
    ulyObjDisposeAll(&all);
    return out;
  }
  // Each stored display relation as "OBID:Left>Right(harvoOBID)".
  static V tree() {
    wbstate::Shown shown;
    SetOfObjects rels = nullptr;
    objGetSetOfObjects(shown.ctx, "g2GnItDpList", &rels);
    V out;
    for (int i = 0; i < low_set_size(rels); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(rels, i));
      out.push_back(text(r, "OBID") + ":" + text(r, "Left") + ">" + text(r, "Right") + "(" + text(r, "harvoOBID") + ")");
    }
    return out;
  }
  // A structure relation of one occurrence placed at a matrix whose first cell is 3.
  std::string plainRelation() {
    integer mfail = -1;
    ObjectPtr rel = relation("AssmStrc", parent_, sub_, "1", &mfail);
    EXPECT_EQ(mfail, 0);
    const char* cells[] = {"11", "12", "13", "14", "21", "22", "23", "24", "31", "32", "33", "34", "41", "42", "43", "44"};
    for (int i = 0; i < 16; ++i)
      objSetAttribute(rel, ("TMatrix" + std::string(cells[i])).c_str(), i == 0 ? "3" : i % 5 == 0 ? "1" : "0");
    EXPECT_EQ(dbStoreObject(rel), 0);
    return text(rel, "OBID");
  }

  ObjectPtr wb_ = nullptr, bg_ = nullptr, parent_ = nullptr, sub_ = nullptr, dropped_ = nullptr;
  std::string newMaster_;
};

// The structure relation's exit: the relation goes whole, the new one takes its matrix.
TEST_F(SubAssReplace, TheOnlyOccurrenceIsReplacedAndItsItemRePointed) {
  const std::string rel = plainRelation();
  showTree(rel);
  request(rel, "");
  EXPECT_EQ(replace(), 0);
  EXPECT_EQ(shown(), V{});
  EXPECT_EQ(load(rel), nullptr) << "the old relation is gone";
  const auto made = newRelations();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(text(made[0], "Left"), text(parent_, "OBID"));
  EXPECT_EQ(text(made[0], "TMatrix11"), "3");
  EXPECT_EQ(text(made[0], "TMatrix12"), "0");
  EXPECT_EQ(text(made[0], "TMatrix44"), "1");
  const V after = tree();
  ASSERT_EQ(after.size(), 2u) << "the branch below the old item is gone";
  EXPECT_EQ(after[0], "E0:ROOT>IP(top)");
  wbstate::Shown shown;
  ObjectPtr newItem = shown.member(1);
  ASSERT_NE(newItem, nullptr);
  EXPECT_NE(text(newItem, "OBID"), "IS");
  EXPECT_EQ(after[1], "E1:IP>" + text(newItem, "OBID") + "(" + text(made[0], "OBID") + ")");
}

// A position-and-quantity relation keeps its other occurrences; the removed one's matrix
// goes to the new relation, shown by a sibling of the old display relation.
TEST_F(SubAssReplace, OneOfSeveralOccurrencesGetsASiblingWithItsMatrix) {
  integer mfail = -1;
  ObjectPtr rel = relation("x2AsmPoQ", parent_, sub_, "2", &mfail);
  ASSERT_EQ(mfail, 0);
  SetOfStrings m = trafo("7");
  ASSERT_EQ(_x3UpdateTrafoAtClass(nullptr, 0, rel, "1", m, "mm", &mfail), 0);
  low_set_destroy(&m);
  const std::string relObid = text(rel, "OBID");
  showTree(relObid);
  request(relObid, "1");
  EXPECT_EQ(replace(), 0);
  ASSERT_NE(reloaded(rel), nullptr);
  EXPECT_EQ(text(reloaded(rel), "Quantity"), "1");
  const auto made = newRelations();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(text(made[0], "TMatrix11"), "7");
  const V after = tree();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[1], "E1:IP>IS(" + relObid + ")") << "the old display relation stays for the other occurrence";
  EXPECT_EQ(after[2], "E2:IS>IC(below)");
  wbstate::Shown shown;
  EXPECT_EQ(after[3].substr(after[3].find(':')), ":IP>" + text(shown.member(3), "OBID") + "(" + text(made[0], "OBID") + ")");
}

TEST_F(SubAssReplace, ASubAssemblyUnderTwoParentsGetsOneNewRelationShownUnderBoth) {
  const std::string rel = plainRelation();
  ASSERT_EQ(wbstate::storeRelations({display("E0", "ROOT", item("IP", parent_), "top"),
                                     display("E1", "IP", item("IS", sub_), rel),
                                     display("F0", "ROOT", item("IP2", parent_), "top"),
                                     display("F1", "IP2", item("IS2", sub_), rel),
                                     display("G1", "GONE", item("IS3", sub_), rel)}),
            0);
  request(rel, "");
  EXPECT_EQ(replace(), 0);
  const auto made = newRelations();
  ASSERT_EQ(made.size(), 1u);
  const std::string now = "(" + text(made[0], "OBID") + ")";
  const V after = tree();
  ASSERT_EQ(after.size(), 5u);
  EXPECT_NE(after[1].find(now), std::string::npos) << after[1];
  EXPECT_NE(after[3].find(now), std::string::npos) << after[3];
  EXPECT_EQ(after[4], "G1:GONE>IS3(" + rel + ")") << "a display relation whose parent is not found is skipped";
}

// Every structure relation class the lookup finds by OBID is removed through its own exit
// or, when its class has none, the generic relations' one; the stored relation goes and
// the replacement stands at the removed occurrence's matrix or at the identity. (The
// position-and-quantity relation's own exit is the one of the test above.)
struct Removal {
  const char* cls;
  const char* matrix11;  // first cell of the new relation's matrix
};

class SubAssRemoval : public SubAssReplace, public ::testing::WithParamInterface<Removal> {};

TEST_P(SubAssRemoval, TheStoredRelationGoes) {
  const Removal& r = GetParam();
  const std::string cls = r.cls;
  const std::string rel =
      cls == "AssmStrc"
          ? plainRelation()
          : stored(r.cls, {{"Left", text(parent_, "OBID").c_str()}, {"Right", text(masterOf(sub_), "OBID").c_str()}});
  showTree(rel);
  request(rel, "");
  setDynMat("before");
  EXPECT_EQ(replace(), 0);
  EXPECT_EQ(shown(), V{});
  EXPECT_EQ(load(rel), nullptr) << "the old relation is gone";
  const auto made = newRelations();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(text(made[0], "TMatrix11"), r.matrix11);
  EXPECT_EQ(tree().size(), 2u) << "the branch below the old item is gone";
}

INSTANTIATE_TEST_SUITE_P(Classes, SubAssRemoval,
                         ::testing::Values(Removal{"AssmStrc", "3"}, Removal{"g2PEStrc", "1"},
                                           Removal{"x2RefStrc", "1"}),
                         [](const auto& info) { return std::string(info.param.cls); });

// Every refusal leaves the old occurrence, the workbench and the matrix variable as they were.
struct Refusal {
  const char* name;
  const char* shown;
};

class SubAssRefusal : public SubAssReplace, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SubAssRefusal, NothingChanges) {
  const Refusal& r = GetParam();
  const std::string rel = plainRelation();
  const std::string which = r.name;
  showTree(which == "no parent item" ? "elsewhere" : rel);
  request(which == "no relation named" ? "" : which == "unknown relation" ? "NOSUCH" : rel, "");
  if (which == "no single master")
    stored("ItmRvPsm", {{"Left", text(dropped_, "OBID").c_str()}, {"Right", stored("PartMstr", {}).c_str()}});
  if (which == "no relation class") site_.replace("Partx3CreateNewSubAssRel", &noNewRelation);
  setDynMat("before");
  const V before = tree();
  EXPECT_EQ(replace(), 1001);
  EXPECT_EQ(shown(), V{r.shown});
  EXPECT_NE(load(rel), nullptr);
  EXPECT_TRUE(newRelations().empty());
  EXPECT_EQ(tree(), before);
  EXPECT_EQ(dbOpenFrames(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubAssRefusal,
                         ::testing::Values(Refusal{"no relation named", "23x0WkBnch005"},
                                           Refusal{"unknown relation", "23x0WkBnch005"},
                                           Refusal{"no single master", "23Part005"},
                                           Refusal{"no parent item", "23x0WkBnch005"},
                                           Refusal{"no relation class", "23Part006"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
