// The workbench brought in line after a synchronisation: which top-level parts and models
// below "ROOT" are dropped onto it (a shown one, a twice-named one and a dropped relation's
// part are not), and which relations and models below the parts are shown or taken away.
// Everything runs for real on stored parts used through their masters, as the run leaves
// them: the assembly is dropped and expanded over all its levels first, and what counts is
// the structure the stored workbench context shows afterwards.
#include "synch_fixture.h"
#include "wbstate_fixture.h"

namespace {

using namespace synchtest;

class SynchWbUpdate : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  }
  // The assembly dropped on the workbench by an update of its own, expanded over all its
  // levels as the user's preference asks.
  void dropped(const std::string& obid) {
    setPref("x0Prefs", {{"x1DropAndExpMulLevel", "+"}});
    tree({{"ROOT", {{"SUBASSRELATIONS", "r0"}}},
          {"r0", {{"SUBASSRELATIONS", "T"}}},
          {"T", {{"OBID", obid}, {"CLASSNAME", "Part"}}}});
    integer mfail = -1;
    ASSERT_EQ(update(&mfail), 0);
    ASSERT_EQ(mfail, 0);
  }
  static void setPref(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew(cls, &p), 0);
    for (const auto& [name, value] : attrs) objSetAttribute(p, name, value);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj(cls, 0, cls, "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
  V structure() const { return wbstate::structure(names_); }
  V modelsBelow(const wbstate::Revision& part) const { return wbstate::modelsBelow(part.obid, names_); }
  wbstate::Revision revision(const char* number) { return wbstate::revision(number, names_); }
  wbstate::Names names_;

  // The parts the workbench shows at its top, in order.
  static V topParts() {
    V out;
    wbstate::Shown shown;
    SetOfObjects rels = nullptr;
    objGetSetOfObjects(shown.ctx, "g2GnItDpList", &rels);
    for (int i = 0; i < low_set_size(rels); ++i) {
      auto* rel = static_cast<ObjectPtr>(low_set_get(rels, i));
      if (x3synch::attr(rel, "Left") != "ROOT") continue;
      out.push_back(wbstate::memberText(shown.member(i), "g2GIOrigObjSet", 0, "Right"));
    }
    return out;
  }
  // The part shown at the top of the workbench.
  void shownAtTop(const std::string& obid) {
    ObjectPtr rel = nullptr, item = nullptr, orig = nullptr;
    objNew("g2GnItDp", &rel);
    objNew("g0GenItm", &item);
    objNew("g2GIOrig", &orig);
    objSetAttribute(rel, "Left", "ROOT");
    objSetAttribute(orig, "Right", obid.c_str());
    SetOfObjects origs = nullptr;
    ulyCopyObjectToSet(&origs, orig);
    objSetSetOfObjects(item, "g2GIOrigObjSet", origs);
    objSetObject(rel, "RightMember", item);
    ASSERT_EQ(wbstate::storeRelations({rel}), 0);
    ulyObjDisposeAll(&origs);
    for (ObjectPtr o : {rel, item, orig}) objDispose(o);
  }
  PLTstatus update(integer* mfail) {
    return inMessage([&] { return x7UpdateWB(tree_, mfail); });
  }
};

TEST_F(SynchWbUpdate, TopLevelPartsNotShownYetAreDroppedOnce) {
  const std::string made = part("MADE"), shown = part("SHOWN"), gone = part("GONE");
  shownAtTop(shown);
  tree({{"ROOT", {{"SUBASSRELATIONS", "r1 r2 r3 r4"}}},
        {"r1", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "A"}}},
        {"r2", {{"SUBASSRELATIONS", "S"}}},
        {"r3", {{"SUBASSRELATIONS", "A2"}}},
        {"r4", {{"OPCODE", "DROP"}, {"SUBASSRELATIONS", "G"}}},
        {"A", {{"OPCODE", "CREATE"}, {"RESULT", "A_Result"}}},  // made by the run: identity in its result
        {"A_Result", {{"OBID", made}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}}},
        {"A2", {{"OBID", made}, {"CLASSNAME", "Part"}}},
        {"S", {{"OBID", shown}, {"CLASSNAME", "Part"}}},
        {"G", {{"OBID", gone}, {"CLASSNAME", "Part"}}}});
  integer mfail = -1;
  ASSERT_EQ(update(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(topParts(), (V{shown, made})) << "the made part is dropped once, beside the one shown";
}

TEST_F(SynchWbUpdate, RelationsTheRunMadeAreShownAndThoseItDroppedTakenAway) {
  const wbstate::Revision p = revision("P"), b = revision("B"), c = revision("C"), bb = revision("BB");
  const wbstate::Revision a = revision("A"), d = revision("D"), e = revision("E");
  const std::string pb = wbstate::uses(p, b);
  wbstate::uses(p, c);
  wbstate::uses(b, bb);
  dropped(p.obid);
  ASSERT_EQ(structure(), (V{"ROOT>P", "P>B", "P>C", "B>BB"}));
  // What the run left in the store: B no longer used, A and D used, and a relation to E
  // that the run did not report as made.
  ASSERT_EQ(dbDeleteObject(pb.c_str()), 0);
  const std::string pa = wbstate::uses(p, a), cd = wbstate::uses(c, d);
  wbstate::uses(p, e);
  tree({{"ROOT", {{"SUBASSRELATIONS", "r1"}}},
        {"r1", {{"SUBASSRELATIONS", "P"}}},
        {"P", {{"OBID", p.obid}, {"CLASSNAME", "Part"}, {"SUBASSRELATIONS", "ra rb rc re"}}},
        {"ra", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "A"}, {"RESULT", "ra_Result"}}},
        {"ra_Result", {{"ACTION_SUCCESS", "1"}, {"OBID", pa}}},
        {"A", {{"OBID", a.obid}, {"CLASSNAME", "Part"}}},
        {"rb", {{"OPCODE", "DROP"}, {"OBID", pb}, {"SUBASSRELATIONS", "B"}, {"RESULT", "rb_Result"}}},
        {"rb_Result", {{"ACTION_SUCCESS", "1"}}},
        {"B", {{"OBID", b.obid}, {"CLASSNAME", "Part"}}},
        {"rc", {{"OPCODE", "UPDATE"}, {"SUBASSRELATIONS", "C"}}},
        {"C", {{"OBID", c.obid}, {"CLASSNAME", "Part"}, {"SUBASSRELATIONS", "rd"}}},
        {"rd", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "D"}, {"RESULT", "rd_Result"}}},
        {"rd_Result", {{"ACTION_SUCCESS", "1"}, {"OBID", cd}}},
        {"D", {{"OPCODE", "CREATE"}, {"RESULT", "D_Result"}}},  // made by the run: identity in its result
        {"D_Result", {{"OBID", d.obid}}},
        {"re", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "E"}, {"RESULT", "re_Result"}}},
        {"re_Result", {{"ACTION_SUCCESS", "0"}}},
        {"E", {{"OBID", e.obid}, {"CLASSNAME", "Part"}}}});
  integer mfail = -1;
  ASSERT_EQ(update(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(structure(), (V{"ROOT>P", "P>C", "P>A", "C>D"}))
      << "B goes with its own structure; E waits for a relation the run reports as made";
}

TEST_F(SynchWbUpdate, ModelsTheRunPlacedAreShownAndThoseItDroppedTakenAway) {
  ASSERT_EQ(wbstate::showModels(), 0);
  const wbstate::Revision p = revision("P");
  const std::string doc = wbstate::document(p);
  const auto [gone, goneAttach] = wbstate::model("gone.model", doc, names_);
  wbstate::model("kept.model", doc, names_);
  dropped(p.obid);
  ASSERT_EQ(modelsBelow(p), (V{"gone.model", "kept.model"}));
  ASSERT_EQ(dbDeleteObject(goneAttach.c_str()), 0);
  const auto [placed, placedAttach] = wbstate::model("placed.model", doc, names_);
  tree({{"ROOT", {{"SUBASSRELATIONS", "r1"}}},
        {"r1", {{"SUBASSRELATIONS", "P"}}},
        {"P", {{"OBID", p.obid}, {"CLASSNAME", "Part"}, {"GEO_REL", "g1 g2"}}},
        {"g1", {{"OPCODE", "CREATE"}, {"GEOMETRY", "M1"}, {"RESULT", "g1_Result"}}},
        {"g1_Result", {{"OBID", placedAttach}}},
        {"M1", {{"OPCODE", "CREATE"}, {"RESULT", "M1_Result"}}},
        {"M1_Result", {{"ACTION_SUCCESS", "1"}, {"OBID", placed}}},
        {"g2", {{"GEOMETRY", "M2"}}},  // no position: every representation of the model goes
        {"M2", {{"OPCODE", "DROP"}, {"OBID", gone}, {"RESULT", "M2_Result"}}},
        {"M2_Result", {{"ACTION_SUCCESS", "1"}}}});
  integer mfail = -1;
  ASSERT_EQ(update(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(modelsBelow(p), (V{"kept.model", "placed.model"}));
}

TEST_F(SynchWbUpdate, ACycleEndsTheUpdateQuietly) {
  tree({{"ROOT", {{"SUBASSRELATIONS", "r1"}}},
        {"r1", {{"SUBASSRELATIONS", "P"}}},
        {"P", {{"OBID", "p"}, {"SUBASSRELATIONS", "rp"}}},
        {"rp", {{"SUBASSRELATIONS", "P"}}}});
  integer mfail = -1;
  ASSERT_EQ(update(&mfail), 0);
  EXPECT_EQ(mfail, 0);
}

}  // namespace

