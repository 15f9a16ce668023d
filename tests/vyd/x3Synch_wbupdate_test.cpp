// The workbench brought in line after a synchronisation: which top-level parts and models
// below "ROOT" are dropped onto it (a shown one, a twice-named one and a dropped relation's
// part are not), and which relations and models below the parts are expanded or removed,
// with the identities they are sent with. The drop is the workbench's own, seen in the
// parts it shows at its top; the expansions are still recorded by rows in place of the
// workbench's own, whose effects their own tests check.
#include "synch_fixture.h"
#include "wbstate_fixture.h"

namespace {

using namespace synchtest;

V& sent() {
  static V s;
  return s;
}
template <int kKind>
PLTstatus recordExpand(void** a) {
  static const char* const kinds[] = {"expand", "deexpand", "expand model", "deexpand model"};
  std::string line = kinds[kKind];
  for (int i = 2; i <= 7; ++i) line += std::string(" ") + arg<PLTconstString>(a, i);
  line += " " + std::to_string(arg<int>(a, 8));
  sent().push_back(line);
  *arg<integer*>(a, 9) = 0;
  return 0;
}

class SynchWbUpdate : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    sent().clear();
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    site_.replace("x0WkBnchx3ExpandInstance", recordExpand<0>);
    site_.replace("x0WkBnchx3DeexpandInstance", recordExpand<1>);
    site_.replace("x0WkBnchx3ExpandModelInst", recordExpand<2>);
    site_.replace("x0WkBnchx3DeexpandModelInst", recordExpand<3>);
  }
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

TEST_F(SynchWbUpdate, RelationsAndModelsTheRunChangedAreExpandedOrRemoved) {
  tree({{"ROOT", {{"SUBASSRELATIONS", "r1"}}},
        {"r1", {{"SUBASSRELATIONS", "P"}}},
        {"P", {{"OBID", "p"}, {"DB_NAME", "db"}, {"SUBASSRELATIONS", "ra rb rc rd"}, {"GEO_REL", "g1 g2"}}},
        {"ra", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "A"}, {"RESULT", "ra_Result"}}},
        {"ra_Result", {{"ACTION_SUCCESS", "1"}, {"OBID", "rela"}, {"DB_NAME", "db"}, {"MATRIX_INDEX", "2"}}},
        {"A", {{"OPCODE", "CREATE"}, {"RESULT", "A_Result"}}},
        {"A_Result", {{"OBID", "a"}, {"DB_NAME", "db"}}},
        {"rb", {{"OPCODE", "DROP"}, {"OBID", "relb"}, {"SUBASSRELATIONS", "B"}, {"RESULT", "rb_Result"}}},
        {"rb_Result", {{"ACTION_SUCCESS", "1"}}},
        {"B", {{"OBID", "b"}, {"DB_NAME", "db"}, {"SUBASSRELATIONS", "rbb"}}},
        {"rbb", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "BB"}, {"RESULT", "rbb_Result"}}},
        {"rbb_Result", {{"ACTION_SUCCESS", "1"}, {"OBID", "relbb"}}},
        {"BB", {{"OBID", "bb"}}},
        {"rc", {{"OPCODE", "UPDATE"}, {"SUBASSRELATIONS", "C"}}},
        {"C", {{"OBID", "c"}}},
        {"rd", {{"OPCODE", "CREATE"}, {"SUBASSRELATIONS", "D"}, {"RESULT", "rd_Result"}}},
        {"rd_Result", {{"ACTION_SUCCESS", "0"}}},
        {"D", {{"OBID", "d"}}},
        {"g1", {{"OPCODE", "CREATE"}, {"GEOMETRY", "M1"}, {"RESULT", "g1_Result"}}},
        {"g1_Result", {{"OBID", "geo1"}, {"DB_NAME", "db"}}},
        {"M1", {{"OPCODE", "CREATE"}, {"RESULT", "M1_Result"}}},
        {"M1_Result", {{"ACTION_SUCCESS", "1"}, {"OBID", "m1"}, {"DB_NAME", "db"}}},
        {"g2", {{"GEOMETRY", "M2"}}},
        {"M2", {{"OPCODE", "DROP"}, {"OBID", "m2"}, {"DB_NAME", "db"}, {"RESULT", "M2_Result"}}},
        {"M2_Result", {{"ACTION_SUCCESS", "1"}}}});
  integer mfail = -1;
  ASSERT_EQ(update(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  // P names no class: nothing is fetched to drop for it.
  EXPECT_EQ(sent(), (V{"expand model p db geo1 db m1 db 0",
                       "deexpand model p db   m2 db 0",
                       "expand p db rela db a db 1",
                       "deexpand p db relb  b db 0",
                       "expand b db relbb  bb  0"}));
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

