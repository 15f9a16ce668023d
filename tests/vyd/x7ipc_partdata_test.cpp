// The part data of a V5 save: removed children (parts through their relation, files by
// their class, skipped ones, a missing required slot ending the pass with the update flag
// cleared, a receiver reporting not done), and a part brought up to date (standard
// attributes handed on, the instance-name lists merged with the stored ones and stored
// again).
// After every case no frame is open.
#include "v5save_fixture.h"

namespace {

using namespace v5save;

// The database holds assembly ASM with one child C-1 and the relation between them; the node "P"
// in the tests carries the assembly's OBID.
class PartData : public V5SaveTest {
 protected:
  void SetUp() override {
    V5SaveTest::SetUp();
    parent_ = stored("Part", {{"PartNumber", "ASM"}});
    child_ = stored("Part", {{"PartNumber", "C-1"}});
    // Both parts must be stored first, because the relation is made from their OBIDs.
    rel_ = stored("AssmStrc", {{"Left", text(parent_, "OBID")}, {"Right", text(child_, "OBID")}, {"g0InstanceName", "c.1"}});
  }
  void TearDown() override {
    low_set_destroy(&stats_);
    V5SaveTest::TearDown();
  }
  // Runs the pass over "P" inside a message and leaves in open_ what expectNoOpenFrame checks
  // afterwards. updateOk_ and stats_ are members, so they carry over between calls within a test.
  PLTstatus removeAll(integer* mfail) {
    MetaPtr meta = nullptr;
    oiMetaGetDefaultMeta(&meta);
    return framecheck::runInMessage(
        [&] { return x7ProcessV5DeletedParts(mgr_, obj("P"), meta, &updateOk_, &stats_, mfail); }, &open_);
  }
  Slots parentSlots() const { return {{"OBID", text(parent_, "OBID")}, {"CLASSNAME", "Part"}}; }
  // A complete request to remove the child. Entries in more replace the slot of the same name, so
  // a table row states only the slot in which it differs.
  Slots partChild(std::initializer_list<std::pair<const std::string, std::string>> more = {}) const {
    Slots s{{"REMOVE_IN_MP", "1"}, {"OBID", text(child_, "OBID")}, {"CLASSNAME", "Part"}, {"REL_OBID", text(rel_, "OBID")}};
    for (const auto& [k, v] : more) s[k] = v;
    return s;
  }
  ObjectPtr parent_ = nullptr, child_ = nullptr, rel_ = nullptr;
  SetOfStrings stats_ = nullptr;
  int updateOk_ = 1;
  int open_ = 0;
};

TEST_F(PartData, RemovedChildrenAreRemovedAndAnswered) {
  // In the row "A C B" the list order counts, not the key order: A is answered, C ends the pass,
  // and B is left although it sorts before C. A is answered as removed even though its relation
  // "NOREL" is not stored, and the real relation survives.
  struct Case {
    const char* name;
    const char* list;
    Objects children;
    V removed;    // children answered "REMOVE_SUCCESS"
    bool relGone;
    int updateOk;
  } cases[] = {
      {"no list", "", {}, {}, false, 1},
      {"a part", "C", {{"C", partChild()}}, {"C"}, true, 1},
      {"not asked", "C", {{"C", partChild({{"REMOVE_IN_MP", "0"}})}}, {}, false, 1},
      {"a black-box member", "C", {{"C", partChild({{"PART_OF_BLACKBOX", "+"}})}}, {}, false, 1},
      {"an unsupported class", "C", {{"C", partChild({{"CLASSNAME", "ProdBI"}})}}, {}, false, 1},
      // The second lacks its class: the pass ends there and the save is not complete.
      {"a missing class ends the pass", "A C B",
       {{"A", partChild({{"REL_OBID", "NOREL"}})}, {"C", partChild({{"CLASSNAME", ""}})}, {"B", partChild()}},
       {"A"}, false, 0},
      {"a part without its relation", "C", {{"C", partChild({{"REL_OBID", ""}})}}, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pass clears the flag on an incomplete save, so without this reset one such row would
    // spoil those after it.
    updateOk_ = 1;
    ASSERT_EQ(dbStoreObject(rel_), 0);  // the relation as the case starts
    Objects objs = c.children;
    objs["P"] = parentSlots();
    // The row without a list leaves the slot out altogether instead of sending it empty.
    if (*c.list) objs["P"]["REMOVED_SUBASS"] = c.list;
    data(objs);
    integer mfail = -1;
    ASSERT_EQ(removeAll(&mfail), 0);
    // A pass that ends early still reports mfail 0; only the update flag tells that the save is
    // incomplete.
    EXPECT_EQ(mfail, 0);
    V removed;
    // The answered children are gathered in key order, so the expected keys of a row must be
    // sorted.
    for (const auto& [key, slots] : objects(mgr_))
      if (slots.count("REMOVE_SUCCESS")) removed.push_back(key);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(isStored(text(rel_, "OBID")), !c.relGone);
    EXPECT_EQ(updateOk_, c.updateOk);
    framecheck::expectNoOpenFrame(open_, c.name);
  }
}

// F names a stored model and G an OBID that is not stored. Neither sends REL_OBID, which for a
// part would end the pass; here both files are handled, and two texts are left in the statistics.
TEST_F(PartData, AFileWithoutRelationIsSentTheEmptyRelationAndAGoneOneClearsTheFlag) {
  ObjectPtr model = stored("x0CTMod", {{"x0ExMapName", "m"}});
  data({{"P", {{"OBID", text(parent_, "OBID")}, {"CLASSNAME", "Part"}, {"REMOVED_SUBASS", "F G"}}},
        {"F", {{"REMOVE_IN_MP", "1"}, {"OBID", text(model, "OBID")}, {"CLASSNAME", "x0CTMod"}}},
        {"G", {{"REMOVE_IN_MP", "1"}, {"OBID", "GONE"}, {"CLASSNAME", "x0CTMod"}}}});
  integer mfail = -1;
  ASSERT_EQ(removeAll(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Without VYD_REMOVE_GEOMETRY the model stays ("84x0WkBnch001"): no removal is answered.
  EXPECT_EQ(slots("F").count("REMOVE_SUCCESS"), 0u);
  EXPECT_EQ(slots("G").count("REMOVE_SUCCESS"), 0u);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(strings(stats_).size(), 2u);
  framecheck::expectNoOpenFrame(open_, "files");
}

TEST_F(PartData, APartTakesItsStandardAttributesAndItsChildrensInstanceNames) {
  ObjectPtr product = stored("x0CatPrd", {{"x0ExMapName", "prd"}});
  // Stored before: a sub-assembly name and a model occurrence kept for children without class.
  SetOfStrings keep = low_set_create_str(1);
  // This name comes back as S2, which is sent without a class and so can be recognised only by the
  // stored list.
  low_set_add_str(keep, "s.old");
  objSetList(product, "x0SubAssInstNames", keep);
  low_set_destroy(&keep);
  // The four model lists belong together by position: "m.old" goes with "MP0", "O0" and "N0".
  for (auto [attr, v] : {std::pair{"x0PartPartNumbers", "ASM"}, {"x0ModelInstNames", "m.old"},
                         {"x0ModelPartNumbers", "MP0"}, {"x0OldModelObids", "O0"}, {"x0NewModelObids", "N0"}})
    objListAdd(product, attr, v);
  // The lists are changed in memory until this call; it makes them the stored state that the merge
  // starts from.
  dbStoreObject(product);
  // S1 and M1 carry a class and bring new names. S2 and M2 send only an instance name already
  // stored, and must be sorted into sub-assemblies and models by it.
  data({{"P",
         {{"OBID", text(parent_, "OBID")}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "ASM"}, {"PRODUCT", "PRD"},
          {"STANDARD_ATTRS", "{CATIANomenclature}"}, {"STANDARD_VALS", "{Nom 1}"},
          {"SUBASSEMBLIES", "S1 S2 M1 M2"}}},
        {"PRD", {{"PATH", "/xmap/prd.CATProduct"}, {"CLASSNAME", "x0CatPrd"}, {"OBID", text(product, "OBID")}}},
        {"S1", {{"CLASSNAME", "Part"}, {"INSTANCENAME", "s.new"}}},
        {"S2", {{"INSTANCENAME", "s.old"}}},
        {"M1", {{"CLASSNAME", "x0CTMod"}, {"INSTANCENAME", "m.new"}, {"PARTNUMBER", "MP1"}, {"OBID", "O1"}}},
        {"M2", {{"INSTANCENAME", "m.old"}}}});
  integer mfail = -1;
  ASSERT_EQ(framecheck::runInMessage(
                [&] { return x7ProcessV5Part(mgr_, obj("P"), obj("PRD"), &stats_, &updateOk_, &mfail); }, &open_),
            0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr db = nullptr;
  // The product is loaded again by its OBID, so the checks see what was written to the database
  // and not the object the test still holds.
  ASSERT_EQ(dbLoadObject(text(product, "OBID").c_str(), &db), 0);
  auto list = [db](const char* attr) {
    SetOfStrings l = nullptr;
    objListGetList(db, attr, &l);
    V out;
    for (int i = 0; i < low_set_size(l); ++i) out.push_back(low_set_get_str(l, i));
    return out;
  };
  // Both names survive, in the order in which SUBASSEMBLIES lists the children.
  EXPECT_EQ(list("x0SubAssInstNames"), (V{"s.new", "s.old"}));
  EXPECT_EQ(list("x0ModelInstNames"), (V{"m.new", "m.old"}));
  // M1 gives its own OBID "O1". M2 sends none, so "N0" is taken from the stored entry beside
  // "m.old".
  EXPECT_EQ(list("x0NewModelObids"), (V{"O1", "N0"}));
  objDispose(db);
  EXPECT_EQ(updateOk_, 1);
  framecheck::expectNoOpenFrame(open_, "part");
}

// The rows all use the OBID "GONE", for which a lookup would fail with 1001, as the last call
// shows. An mfail of 0 therefore proves that the handler turned away before looking the part up.
TEST_F(PartData, APartThatIsNotForThisHandlerIsLeftAlone) {
  struct Case {
    const char* name;
    Slots part;
    bool withProduct;
  } cases[] = {
      {"a component", {{"ISCOMPONENT", "1"}, {"OBID", "GONE"}, {"CLASSNAME", "Part"}}, true},
      {"no product", {{"OBID", "GONE"}, {"CLASSNAME", "Part"}}, false},
      {"a model class", {{"OBID", "GONE"}, {"CLASSNAME", "x0CTMod"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data({{"P", c.part}, {"PRD", {{"PATH", "/xmap/p.CATProduct"}}}});
    integer mfail = -1;
    ASSERT_EQ(framecheck::runInMessage(
                  [&] {
                    // The node "PRD" is in the set in every row; what the row without a product
                    // changes is the argument alone.
                    return x7ProcessV5Part(mgr_, obj("P"), c.withProduct ? obj("PRD") : nullptr, &stats_, &updateOk_,
                                           &mfail);
                  },
                  &open_),
              0);
    EXPECT_EQ(mfail, 0);
  }
  // A part that is gone: the lookup's failure.
  data({{"P", {{"OBID", "GONE"}, {"CLASSNAME", "Part"}}}, {"PRD", {{"PATH", "/xmap/p.CATProduct"}}}});
  // The same OBID with a part class, a product and no component flag gets past all three exits and
  // reaches the lookup.
  integer mfail = -1;
  ASSERT_EQ(framecheck::runInMessage(
                [&] { return x7ProcessV5Part(mgr_, obj("P"), obj("PRD"), &stats_, &updateOk_, &mfail); }, &open_),
            0);
  EXPECT_EQ(mfail, 1001);
}

}  // namespace
