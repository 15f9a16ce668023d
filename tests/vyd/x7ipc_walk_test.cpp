// The walk over a V5 save's update data and its post pass: each kind of child goes to its
// handler and is walked or not as its row says; the first failure ends the whole walk with
// what came before applied and nothing after it; a key met again on its own path ends it
// as a failure; the post pass gives a further occurrence of a file made in the same save
// the file's identity and links the parent part with its document. No frame is left open.
#include "saveproducts_fixture.h"

namespace {

using namespace saveproducts;

const char kMatrix[] = "{1} {0} {0} {0} {0} {1} {0} {0} {0} {0} {1} {0} {5} {6} {7} {1}";

class V5Walk : public ProductsTest {
 protected:
  void SetUp() override {
    // A model's document is made silently, named after the model's exchange-map name.
    config_ += "VYD_SINGLE_PART_DOCUMENT=SINGLE_FILE\n";
    ProductsTest::SetUp();
    asm_ = text(part_, "OBID");
    for (const char* number : {"C-1", "G-1", "A-1", "B-1", "D-1", "E-1"}) {
      const std::string rev = text(stored("Part", {{"PartNumber", number}}), "OBID");
      parts_[number] = rev;
      stored("ItmRvPsm", {{"Left", rev}, {"Right", text(stored("PartMstr", {}), "OBID")}});
    }
    file_ = text(stored("x0CTMod", {{"x0ExMapName", "m1"}, {"WorkingRelativePath", "m1"}}), "OBID");
    xmapFile("p1.CATProduct", "product one");
  }
  void TearDown() override {
    ulyObjDisposeAll(&models_);
    ulyObjDisposeAll(&infos_);
    low_set_destroy(&locs_);
    ProductsTest::TearDown();
  }
  PLTstatus walk(integer* mfail, const std::string& where, const char* root = "ROOT") {
    return run(
        [&] {
          return x7ProcessV5UpdateFile(mgr_, root, &models_, &infos_, &locs_, &updateOk_, &stats_, mfail);
        },
        where);
  }
  PLTstatus post(integer* mfail, const std::string& where) {
    return run([&] { return x7ProcessV5UpdateFilePost(mgr_, "ROOT", &updateOk_, &stats_, mfail); }, where);
  }
  Slots instance(const char* number) const {
    return {{"CLASSNAME", "Part"}, {"OBID", parts_.at(number)}, {"INSTANTIATE_IN_MP", "1"}, {"INSTANCENAME", number}};
  }
  // A standard part's occurrence is answered done also when the part is there already.
  Slots standard(const char* number) const {
    Slots s = instance(number);
    s["IS_STD_PART"] = "1";
    return s;
  }
  std::string asm_, file_;
  std::map<std::string, std::string> parts_;
  SetOfObjects models_ = nullptr, infos_ = nullptr;
  SetOfStrings locs_ = nullptr;
};

TEST_F(V5Walk, EachChildGoesToItsHandlerAndIsWalkedAsItsRowSays) {
  struct Case {
    const char* name;
    Slots child;
    Slots has;      // "*" any value, "-" missing
    bool walked;    // the grandchild instantiated under the child
  } cases[] = {
      {"no class", {}, {}, true},
      {"a root below the top", {{"CLASSNAME", "ROOT"}}, {{"PRDSUPPORT", "-"}}, true},
      {"an embedded black box", {{"CLASSNAME", "EMBEDDED_BB"}}, {}, true},
      {"a part: its occurrence, then its children",
       {{"CLASSNAME", "Part"}, {"INSTANTIATE_IN_MP", "1"}, {"INSTANCENAME", "c.1"}},
       {{"INSTANTIATE_SUCCESS", "1"}},
       true},
      {"a CATIA file is never walked", {{"CLASSNAME", "x0CTMod"}, {"OBID", "$FILE"}, {"PREPARE_IN_MP", "1"}},
       {{"PREPARE_SUCCESS", "1"}, {"DOC_OBID", "*"}},
       false},
      {"a black-box product", {{"CLASSNAME", "x0CatPrd"}, {"PART_OF_BLACKBOX", "+"}, {"UPD_PRODUCT", "1"}},
       {{"PRODUCT_SUCCESS", "1"}},
       false},
      {"a product not to update", {{"CLASSNAME", "x0CatPrd"}, {"PART_OF_BLACKBOX", "+"}}, {{"PRODUCT_SUCCESS", "-"}},
       false},
      {"an unknown class", {{"CLASSNAME", "x0WkBnch"}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slots child = c.child;
    if (!child.count("OBID")) child["OBID"] = parts_["C-1"];
    if (child["OBID"] == "$FILE") child["OBID"] = file_;
    if (child["CLASSNAME"] == "x0CatPrd") {
      child = {{"CLASSNAME", "x0CatPrd"}, {"PATH", "/xmap/p1.CATProduct"}, {"CHANGEABLE", "1"}};
      for (const auto& [k, v] : c.child) child[k] = v;
    } else {
      child["SUBASSEMBLIES"] = "G";
    }
    data({{"ROOT", {{"OBID", asm_}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "P-1"}, {"SUBASSEMBLIES", "{NOKEY} {C}"},
                    {"CREATE_PRD_REL", "1"}}},
          {"C", child},
          {"G", standard("G-1")}});
    updateOk_ = 1;
    integer mfail = -1;
    ASSERT_EQ(walk(&mfail, c.name), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(slots("ROOT")["PRDSUPPORT"], "1");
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
    EXPECT_EQ(slots("G")["INSTANTIATE_SUCCESS"], c.walked ? "1" : "");
  }
}

TEST_F(V5Walk, TheFirstFailureEndsTheWholeWalk) {
  // The third of five children names a part that is gone.
  Slots gone = instance("D-1");
  gone["OBID"] = "GONE";
  data({{"ROOT", {{"OBID", asm_}, {"CLASSNAME", "Part"}, {"SUBASSEMBLIES", "{A} {B} {X} {D} {E}"}}},
        {"A", instance("A-1")},
        {"B", instance("B-1")},
        {"X", gone},
        {"D", instance("D-1")},
        {"E", instance("E-1")}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail, "third child fails"), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(slots("A")["INSTANTIATE_SUCCESS"], "1");
  EXPECT_EQ(slots("B")["INSTANTIATE_SUCCESS"], "1");
  EXPECT_EQ(slots("X")["INSTANTIATE_SUCCESS"], "0");
  EXPECT_FALSE(slots("D").count("INSTANTIATE_SUCCESS"));
  EXPECT_FALSE(slots("E").count("INSTANTIATE_SUCCESS"));
  EXPECT_TRUE(isStored(slots("B")["REL_OBID"])) << "what was applied before stays";
}

TEST_F(V5Walk, AKeyMetAgainOnItsOwnPathEndsTheWalk) {
  // A lists itself through B: the occurrence before the loop stays, the walk ends.
  data({{"ROOT", {{"OBID", asm_}, {"CLASSNAME", "Part"}, {"SUBASSEMBLIES", "{A1} {LOOP} {E}"}}},
        {"A1", instance("A-1")},
        {"LOOP", {{"SUBASSEMBLIES", "B"}}},
        {"B", {{"SUBASSEMBLIES", "LOOP"}}},
        {"E", instance("E-1")}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail, "cycle"), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(slots("A1")["INSTANTIATE_SUCCESS"], "1");
  EXPECT_FALSE(slots("E").count("INSTANTIATE_SUCCESS"));

  // The same object under two parents is no cycle: it is handled once per listing.
  data({{"ROOT", {{"OBID", asm_}, {"CLASSNAME", "Part"}, {"SUBASSEMBLIES", "{S} {T}"}}},
        {"S", {{"SUBASSEMBLIES", "SHARED"}}},
        {"T", {{"SUBASSEMBLIES", "SHARED"}}},
        {"SHARED", {}}});
  ASSERT_EQ(walk(&mfail, "shared"), 0);
  EXPECT_EQ(mfail, 0);
}

// The session's product handler reports its failures by a missing "PRODUCT_SUCCESS" alone:
// a writable product left without it clears the flag, so the save does not read as done.
TEST_F(V5Walk, ASavedSessionsProductLeftUnsavedClearsTheFlag) {
  struct Case {
    const char* name;
    const char* changeable;
    int updateOk;
  } cases[] = {{"writable, not saved", "1", 0}, {"not writable", "0", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data({{"ROOT", {{"VIRTUALROOT", "1"}, {"PRODUCT", "PRD"}, {"PARTNUMBER", "SESSION"}}},
          {"PRD",
           {{"CHANGEABLE", c.changeable}, {"OBID", "GONE"}, {"CLASSNAME", "x0CatPrd"}, {"PATH", "/xmap/p1.CATProduct"}}}});
    updateOk_ = 1;
    integer mfail = -1;
    ASSERT_EQ(walk(&mfail, c.name), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_FALSE(slots("PRD").count("PRODUCT_SUCCESS"));
    EXPECT_EQ(updateOk_, c.updateOk);
  }
}

class V5WalkNoSupport : public V5Walk {
 protected:
  void SetUp() override {
    config_ = "VYD_V5_PRD_SUPPORT=OFF\n";
    V5Walk::SetUp();
  }
};

TEST_F(V5WalkNoSupport, OnlyComponentsAndBlackBoxesGoToTheProductHandlers) {
  data({{"ROOT", {{"OBID", asm_}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "P-1"}, {"PRODUCT", "PRD"},
                  {"SUBASSEMBLIES", "BB"}, {"CREATE_PRD_REL", "1"}}},
        {"PRD", {{"PATH", "/xmap/p1.CATProduct"}, {"CHANGEABLE", "1"}}},
        {"BB", {{"CLASSNAME", "x0CatPrd"}, {"PART_OF_BLACKBOX", "+"}, {"UPD_PRODUCT", "1"}, {"PATH", "/xmap/p1.CATProduct"},
                {"CHANGEABLE", "1"}}}});
  integer mfail = -1;
  ASSERT_EQ(walk(&mfail, "support off"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_FALSE(slots("ROOT").count("PRDSUPPORT"));
  EXPECT_FALSE(slots("PRD").count("PRODUCT_SUCCESS"));
  EXPECT_EQ(slots("BB")["PRODUCT_SUCCESS"], "1");
}

class V5Post : public V5Walk {
 protected:
  void SetUp() override {
    V5Walk::SetUp();
    doc_ = text(stored("ProdBI", {{"DocumentName", "F-1"}}), "OBID");
  }
  // The creating object of a file, with its document or without.
  Slots creator(bool withDoc, const char* obid) const {
    Slots s{{"CREATE_PART_IN_MP", "1"}, {"ORIG_PARTNUMBER", "F-1"}, {"OBID", obid}, {"CLASSNAME", "x0CatPrt"},
            {"DESCRIPTION", "the file"}, {"EXTERNAL_LOCATION", "F-1.CATPart"}};
    if (withDoc) {
      s["DOC_OBID"] = doc_;
      s["DOC_CLASSNAME"] = "ProdBI";
    }
    return s;
  }
  void tree(const std::string& parentObid) {
    // The object manager iterates in key order: "A..." before "B...".
    data({{"ROOT", {{"SUBASSEMBLIES", "{A0} {B1} {ITEM}"}}},
          {"A0", creator(false, "F-NODOC")},
          {"B1", creator(true, "F-DOC")},
          {"ITEM", {{"OBID", parentObid}, {"SUBASSEMBLIES", "OCC"}}},
          {"OCC", {{"CREATE_PART_IN_MP", "2"}, {"PARTNUMBER", "F-1"}, {"MATRIX", kMatrix}}}});
  }
  int docLinks(const std::string& part) {
    SetOfObjects rels = nullptr;
    dbQueryAttr("PartDoc", "Left", 0, part.c_str(), &rels);
    const int n = low_set_size(rels);
    ulyObjDisposeAll(&rels);
    return n;
  }
  std::string doc_;
};

TEST_F(V5Post, AFurtherOccurrenceTakesTheIdentityOfTheFileAndLinksItsPart) {
  const std::string part = parts_["C-1"];
  for (const char* round : {"first", "linked already"}) {
    SCOPED_TRACE(round);
    tree(part);
    integer mfail = -1;
    ASSERT_EQ(post(&mfail, round), 0);
    EXPECT_EQ(mfail, 0);
    const Slots occ = slots("OCC");
    // The first creator with a document wins.
    EXPECT_EQ(occ.at("OBID"), "F-DOC");
    EXPECT_EQ(occ.at("CLASSNAME"), "x0CatPrt");
    EXPECT_EQ(occ.at("CHANGEABLE"), "1");
    EXPECT_EQ(occ.at("DESCRIPTION"), "the file");
    EXPECT_EQ(occ.at("EXTERNAL_LOCATION"), "F-1.CATPart");
    EXPECT_EQ(docLinks(part), 1);
  }
}

TEST_F(V5Post, AnOccurrenceWithoutItsPartOrItsCreatorStaysUnresolved) {
  struct Case {
    const char* name;
    std::string parent;
    bool withCreator;
  } cases[] = {{"the parent part is gone", "GONE", true}, {"no creator with a document", parts_["C-1"], false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree(c.parent);
    if (!c.withCreator) sys_obj_slot_set(obj("B1"), "DOC_OBID", "");
    integer mfail = -1;
    ASSERT_EQ(post(&mfail, c.name), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_FALSE(slots("OCC").count("OBID"));
    EXPECT_EQ(docLinks(parts_["C-1"]), 0);
  }
}

}  // namespace
