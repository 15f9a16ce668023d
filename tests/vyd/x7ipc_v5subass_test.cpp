// A sub-assembly occurrence of a V5 save: the creation of an assembly with its product
// file, the instantiation under the parent part (new, already there, a further
// occurrence, a standard part, a reference, a part that is gone), the position update
// (done, not asked at the top, a relation that is gone, a standard part), and a failing
// relation step and position update leaving nothing of their step while the occurrences
// before stay. After every case no frame is open.
#include "v5save_fixture.h"

namespace {

using namespace v5save;

const char kMatrix[] = "{1} {0} {0} {0} {0} {1} {0} {0} {0} {0} {1} {0} {5} {6} {7} {1}";

class SubAss : public V5SaveTest {
 protected:
  void SetUp() override {
    V5SaveTest::SetUp();
    productWorkLocation({{"/xmap/new.CATProduct", "product"}});
    asm_ = text(stored("Part", {{"PartNumber", "ASM"}}), "OBID");
    part_ = text(stored("Part", {{"PartNumber", "C-1"}}), "OBID");
    std_ = text(stored("Part", {{"PartNumber", "STD-1"}}), "OBID");
    // A part revision is used through its master: the structure relations end at it.
    for (const std::string& rev : {part_, std_}) {
      masters_[rev] = text(stored("PartMstr", {}), "OBID");
      stored("ItmRvPsm", {{"Left", rev}, {"Right", masters_[rev]}});
    }
  }
  void TearDown() override {
    low_set_destroy(&stats_);
    V5SaveTest::TearDown();
  }
  std::string relation(const char* cls, const std::string& right, const char* inst, const char* qty = "1") {
    const std::string end = masters_.count(right) ? masters_[right] : right;
    return text(stored(cls, {{"Left", asm_}, {"Right", end}, {"g0InstanceName", inst}, {"Quantity", qty}}), "OBID");
  }
  std::map<std::string, std::string> masters_;  // part revision OBID: its master's
  PLTstatus run(const Slots& parent, const Slots& child, integer* mfail, const Slots& product = {}) {
    data({{"P", parent}, {"C", child}, {"PRD", product}});
    return framecheck::runInMessage(
        [&] { return x7ProcessV5SubAss(mgr_, obj("P"), obj("C"), &updateOk_, &stats_, mfail); }, &open_);
  }
  static std::string stored(const std::string& obid, const char* attr) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "<gone>";
    std::string v = text(o, attr);
    objDispose(o);
    return v;
  }
  using V5SaveTest::stored;
  std::string asm_, part_, std_;
  SetOfStrings stats_ = nullptr;
  int updateOk_ = 1;
  int open_ = 0;
};

TEST_F(SubAss, EachRequestAnswersInItsSlots) {
  const std::string existing = relation("AssmStrc", part_, "c.1");
  const std::string stdRel = relation("AssmStrc", std_, "std.1", "2");
  const Slots parent{{"OBID", asm_}, {"PARTNUMBER", "ASM"}};
  struct Case {
    const char* name;
    Slots parent, child;
    integer mfail;
    Slots has;     // "*" any value, "-" missing
    int updateOk;
    const char* lastShown;
  } cases[] = {
      {"a new assembly", parent, {{"CREATE_PROD_IN_MP", "1"}, {"PRODUCT", "PRD"}, {"PARTNUMBER", "NEW-1"}}, 0,
       {{"CREATE_PROD_SUCCESS", "1"}, {"ASSEMBLYOBID", "*"}, {"CLASSNAME", "x0CatPrd"},
        {"EXTERNAL_LOCATION", "/work/NEW-1.CATProduct"}},  // the product file's full path
       1, nullptr},
      {"a creation of what is there", parent, {{"CREATE_PROD_IN_MP", "1"}, {"OBID", part_}, {"PARTNUMBER", "C-1"}}, 0,
       {{"CREATE_PROD_SUCCESS", "0"}}, 0, "85x0WkBnch031"},
      {"a creation without product", parent, {{"CREATE_PROD_IN_MP", "1"}, {"PARTNUMBER", "NEW-2"}}, 1001,
       {{"CREATE_PROD_SUCCESS", "-"}}, 1, nullptr},
      {"an instance", parent, {{"INSTANTIATE_IN_MP", "1"}, {"OBID", part_}, {"INSTANCENAME", "c.2"}}, 0,
       {{"INSTANTIATE_SUCCESS", "1"}, {"REL_OBID", "*"}, {"INSTANCENAME", "c.2"}, {"HAS_TRAFO", "-"}}, 1,
       "85AssmStrc001"},
      {"an instance already there", parent, {{"INSTANTIATE_IN_MP", "1"}, {"OBID", part_}, {"INSTANCENAME", "c.1"}}, 0,
       {{"INSTANTIATE_SUCCESS", "0"}, {"REL_OBID", "-"}}, 0, "85x0WkBnch033"},
      // A plain relation holds one occurrence: a further one is refused by the
      // quantity relation's creation check, the component being used already.
      {"a further occurrence", parent,
       {{"INSTANTIATE_IN_MP", "1"}, {"OBID", part_}, {"INSTANCENAME", "c.1"}, {"MATRIX_INDEX", "-1"}, {"MATRIX", kMatrix}},
       0, {{"INSTANTIATE_SUCCESS", "-"}, {"REL_OBID", "-"}}, 0, "23x2AsmPoQ010"},
      {"a standard part counted again", parent, {{"INSTANTIATE_IN_MP", "1"}, {"OBID", std_}, {"IS_STD_PART", "1"}}, 0,
       {{"INSTANTIATE_SUCCESS", "1"}, {"REL_OBID", stdRel}}, 1, "40AssmStrc001"},
      {"a reference", parent,
       {{"INSTANTIATE_IN_MP", "1"}, {"OBID", part_}, {"REFERENCE", "1"}, {"IS_STD_PART", "1"}, {"INSTANCENAME", "r.1"}},
       0, {{"INSTANTIATE_SUCCESS", "1"}, {"HAS_TRAFO", "0"}, {"MATRIX_INDEX", "-"}}, 1, "85AssmStrc001"},
      {"an instance of a part that is gone", parent, {{"INSTANTIATE_IN_MP", "1"}, {"OBID", "GONE"}}, 1001,
       {{"INSTANTIATE_SUCCESS", "0"}}, 0, "85x0WkBnch032"},
      {"a position", parent, {{"REL_OBID", existing}, {"UPD_MATRIX", "1"}, {"MATRIX", kMatrix}, {"UNIT", "mm"}}, 0,
       {{"UPD_MATRIX_SUCCESS", "1"}}, 1, "23x0WkBnch025"},
      {"a position at the top", {{"OBID", "ROOT"}}, {{"REL_OBID", existing}, {"UPD_MATRIX", "1"}, {"MATRIX", kMatrix}},
       0, {{"UPD_MATRIX_SUCCESS", "-"}}, 1, nullptr},
      {"a position of a relation that is gone", parent, {{"REL_OBID", "GONE"}, {"UPD_MATRIX", "1"}, {"MATRIX", kMatrix}},
       0, {{"UPD_MATRIX_SUCCESS", "0"}}, 0, "23g0GenItm006"},
      {"a position of a standard part", parent,
       {{"REL_OBID", stdRel}, {"UPD_MATRIX", "1"}, {"MATRIX", kMatrix}, {"IS_STD_PART", "1"}}, 0,
       {{"UPD_MATRIX_SUCCESS", "1"}}, 1, "40AssmStrc002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updateOk_ = 1;
    const size_t before = shownIds().size();
    integer mfail = -1;
    ASSERT_EQ(run(c.parent, c.child, &mfail, {{"PATH", "/xmap/new.CATProduct"}}), 0);
    EXPECT_EQ(mfail, c.mfail);
    const Slots got = slots("C");
    for (const auto& [k, v] : c.has) {
      if (v == "-") {
        EXPECT_FALSE(got.count(k)) << k;
      } else {
        ASSERT_TRUE(got.count(k)) << k;
        if (v != "*") {
          EXPECT_EQ(got.at(k), v) << k;
        }
      }
    }
    if (got.count("REL_OBID") && !c.child.count("REL_OBID")) {
      EXPECT_NE(stored(got.at("REL_OBID"), "Left"), "<gone>");
    }
    EXPECT_EQ(updateOk_, c.updateOk);
    const V ids = shownIds();
    if (c.lastShown) {
      ASSERT_GT(ids.size(), before);
      EXPECT_EQ(ids.back(), c.lastShown);
    }
    framecheck::expectNoOpenFrame(open_, c.name);
  }
  EXPECT_EQ(stored(stdRel, "Quantity"), "3");
  EXPECT_EQ(stored(existing, "g0TUnit"), "mm");
}

// The relation step and the position update as a site answers them when they fail
// after writing.
PLTstatus failingUsesRel(void** a) {
  ObjectPtr rel = nullptr;
  objNew(arg<PLTconstString>(a, 0), &rel);
  objSetAttribute(rel, "Left", text(arg<ObjectPtr>(a, 1), "OBID").c_str());
  objSetAttribute(rel, "Right", text(arg<ObjectPtr>(a, 2), "OBID").c_str());
  dbStoreObject(rel);
  *arg<ObjectPtr*>(a, 4) = rel;
  *arg<string*>(a, 5) = nullptr;
  *arg<integer*>(a, 6) = 1001;
  return uiShowText("85x0WkBnch032", nullptr, 1, 1001, "site", "x3CreateUsesRel", 0);
}
PLTstatus failingTrafo(void** a) {
  ObjectPtr rel = arg<ObjectPtr>(a, 0);
  objSetAttribute(rel, "g0TUnit", "inch");
  dbStoreObject(rel);
  *arg<integer*>(a, 7) = 1001;
  return 0;
}

TEST_F(SubAss, AFailingStepLeavesNothingOfItsStepAndTheOccurrencesBeforeStay) {
  const Slots parent{{"OBID", asm_}, {"PARTNUMBER", "ASM"}};
  integer mfail = -1;
  ASSERT_EQ(run(parent, {{"INSTANTIATE_IN_MP", "1"}, {"OBID", part_}, {"INSTANCENAME", "c.1"}}, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  const std::string first = slots("C").at("REL_OBID");
  SetOfObjects rels = nullptr;
  dbQueryAttr("AssmStrc", "Left", 0, asm_.c_str(), &rels);
  const int before = low_set_size(rels);
  ulyObjDisposeAll(&rels);

  site_.replace("AssmStrcx3CreateUsesRel", &failingUsesRel);
  ASSERT_EQ(run(parent, {{"INSTANTIATE_IN_MP", "1"}, {"OBID", std_}, {"INSTANCENAME", "s.1"}}, &mfail), 0);
  EXPECT_EQ(mfail, 0);  // the walk goes on
  EXPECT_EQ(updateOk_, 0);
  EXPECT_FALSE(slots("C").count("REL_OBID"));
  EXPECT_FALSE(slots("C").count("INSTANTIATE_SUCCESS"));
  dbQueryAttr("AssmStrc", "Left", 0, asm_.c_str(), &rels);
  EXPECT_EQ(low_set_size(rels), before);  // the failed relation is gone
  ulyObjDisposeAll(&rels);
  EXPECT_NE(stored(first, "Left"), "<gone>");
  framecheck::expectNoOpenFrame(open_, "failed relation step");

  updateOk_ = 1;
  site_.replace("AssmStrcx3UpdateTrafoExt", &failingTrafo);
  ASSERT_EQ(run(parent, {{"REL_OBID", first}, {"UPD_MATRIX", "1"}, {"MATRIX", kMatrix}, {"UNIT", "mm"}}, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_FALSE(slots("C").count("UPD_MATRIX_SUCCESS"));
  EXPECT_EQ(stored(first, "g0TUnit"), "");  // the frame was cleared
  framecheck::expectNoOpenFrame(open_, "failed position update");
}

}  // namespace
