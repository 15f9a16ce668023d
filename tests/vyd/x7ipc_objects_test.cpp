// The exchange objects of a transfer to CATIA as the CAD side reads them: the slots each
// builder writes (always, when given, by flag), the braced lists with blank elements, the
// links between item, component, product, process and relation objects, and the two
// lookups that climb the links back (a cycle of fathers included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exch_fixture.h"
#include "plt/nls.h"
#include "plt/set.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"

namespace {

using exchtest::Objects;
using exchtest::objects;
using exchtest::objset;
using Slots = std::map<std::string, std::string>;

// The caller owns the returned set. An empty list still yields a created set with no elements, not
// a null one, and the tests that tell null from empty rely on that.
SetOfStrings strs(std::initializer_list<const char*> elements) {
  SetOfStrings s = low_set_create_str(4);
  for (const char* e : elements) low_set_add_str(s, e);
  return s;
}

// Keeps each set it hands out and destroys them all when the test ends, so a test can write its
// lists inline as arguments. The caller gets the same handle that is kept here and must not
// destroy it.
struct Sets {
  std::vector<SetOfStrings> all;
  SetOfStrings operator()(std::initializer_list<const char*> e) {
    all.push_back(strs(e));
    return all.back();
  }
  ~Sets() {
    for (auto& s : all) low_set_destroy(&s);
  }
};

// The arguments of a document component that the tests vary; the rest are fixed.
struct Cmp {
  // The defaults stay off the product path: with component 0 and system "V4" the component is
  // linked under DOCCOMS.
  const char* classname = "x0CTMod";
  const char* cadSystem = "V4";
  int component = 0;
  const char* project = "P";
  const char* dbName = nullptr;
  // By position: container ids, client ids, feature types, feature attributes, feature values. The
  // struct only borrows these sets; a Sets object in the test owns them.
  SetOfStrings features[5] = {};
  SetOfStrings cusAttrs = nullptr, cusVals = nullptr;
};

// Each test gets its own object set. The tests free none of the objects the builders hand back;
// TearDown removes only the set.
class TransferObjects : public plttest::PltHomeTest {
 protected:
  void SetUp() override {
    PltHomeTest::SetUp();
    set_ = sys_objset_create();
  }
  void TearDown() override {
    sys_objset_rm(&set_);
    PltHomeTest::TearDown();
  }
  // Builds a plain item to hang other objects on. mfail starts at -1, so a 0 afterwards must have
  // been written by the call. EXPECT is used because ASSERT needs a void function; on a failure
  // the test therefore runs on, possibly with a null item.
  sysObj* item(const char* key) {
    sysObj* obj = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7CreateDocument(set_, "x0CTItem", key, "P1", nullptr, nullptr, &obj, nullptr, nullptr, nullptr,
                               nullptr, nullptr, 0, 0, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    return obj;
  }
  // Leaves status and mfail to the caller, so that failing lists can be tested too. No object
  // comes back, so a test finds the component through the parent's DOCCOMS or PRODUCT slot, or as
  // the other key in the set.
  PLTstatus component(sysObj* parent, const Cmp& c, integer* mfail) {
    return x7InsertDocCmpnt(set_, parent, "doc", "comp", "M1", c.dbName, "/x/m.model", "model one", "CATIA",
                            "/x/m.model", nullptr, c.project, "CATIA 4.1.5", "0", "1", "1", "1", nullptr, nullptr,
                            nullptr, nullptr, nullptr, c.classname, nullptr, nullptr, nullptr, c.cusAttrs, c.cusVals,
                            c.features[0], c.features[1], c.features[2], c.features[3], c.features[4], c.cadSystem,
                            c.component, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr,
                            nullptr, 0, nullptr, nullptr, 0, mfail);
  }
  // rel is passed twice, which is why ASS_ITEM_ID and NHA_ID hold the same value in the expected
  // slots.
  PLTstatus relation(sysObj* parent, const char* rel, const char* child, const char* index, const char* archive,
                     int hasTrafo, const char* inst, const char* multi, integer* mfail, sysObj** out) {
    return x7InsertSubAssRelInd(set_, parent, rel, rel, index, "1 0 0 0", nullptr, "A", child, "db", inst, "1",
                                archive, hasTrafo, 0, multi, nullptr, nullptr, out, mfail);
  }
  // An unknown key gives an empty map instead of an error, so a count of 0 alone does not show
  // that the object exists.
  Slots slots(const char* key) { return objects(set_)[key]; }
  sysObjSet* set_ = nullptr;
};

TEST_F(TransferObjects, AnItemKeyIsBuiltOnceAndItsSlotsFollowWhatWasGiven) {
  Sets s;
  sysObj* obj = nullptr;
  integer mfail = -1;
  // An empty description is written as an empty slot, while the null after it leaves no slot. The
  // closing 1 and 2 give ISCOMPONENT "1" and no CATALOG_READ_TYPE; the next test passes 0 and 1
  // and gets the opposite.
  ASSERT_EQ(x7CreateDocument(set_, "x0CTItem", "I1", "P1", "", nullptr, &obj, nullptr, nullptr, s({"A", "B"}),
                             s({"a", ""}), "2026", 1, 2, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(obj, nullptr);
  // The blank second value is written as "{ }", so CUSTOM_VALS keeps as many braces as
  // CUSTOM_ATTRS and the two can still be paired by position.
  const Slots want{{"CTITEM_ID", "I1"},        {"EDESC_ID", "P1"},        {"DESCRIPTION", ""},
                   {"MODIFICATION_DATE_GMT", "2026"}, {"CLASSNAME", "x0CTItem"}, {"ISCOMPONENT", "1"},
                   {"CUSTOM_ATTRS", "{A} {B}"}, {"CUSTOM_VALS", "{a} { }"}};
  // The whole map is compared, so a slot too many fails just as a missing one does.
  EXPECT_EQ(slots("I1"), want);

  // A key already in the set is not an error: status and mfail are 0, but the object stays null
  // and the new class, "P2" and description are dropped. A caller therefore has to test the object
  // as well as mfail.
  sysObj* again = nullptr;
  mfail = -1;
  ASSERT_EQ(x7CreateDocument(set_, "x0CTOther", "I1", "P2", "d", "i", &again, nullptr, nullptr, nullptr, nullptr,
                             nullptr, 0, 0, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(slots("I1"), want);
}

// The custom lists have one name against no values. The failure shows in mfail alone, since the
// call still returns 0. The first pair, {S} and {s}, is of equal length and yet is not written
// either.
TEST_F(TransferObjects, UnequalCustomListsFailAndLeaveTheStandardListsUnwritten) {
  Sets s;
  sysObj* obj = nullptr;
  integer mfail = 0;
  ASSERT_EQ(x7CreateDocument(set_, "x0CTItem", "I1", "P1", nullptr, nullptr, &obj, s({"S"}), s({"s"}), s({"A"}),
                             s({}), nullptr, 0, 1, &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  // The item is not taken back on failure: it stays in the set with the slots written before the
  // lists were checked.
  const Slots want{{"CTITEM_ID", "I1"}, {"EDESC_ID", "P1"}, {"CLASSNAME", "x0CTItem"}, {"CATALOG_READ_TYPE", "1"}};
  EXPECT_EQ(slots("I1"), want);
}

TEST_F(TransferObjects, NullAndEmptyListsBothLeaveTheListSlotsAbsent) {
  Sets s;
  sysObj* a = item("A");
  Cmp c;
  integer mfail = -1;
  ASSERT_EQ(component(a, c, &mfail), 0);
  // The second call differs from the first only in passing created but empty sets instead of null.
  c.cusAttrs = s({});
  c.cusVals = s({});
  ASSERT_EQ(component(a, c, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  for (const auto& [key, slots] : objects(set_)) {
    EXPECT_EQ(slots.count("CUSTOM_ATTRS"), 0u) << key;
    EXPECT_EQ(slots.count("FEATURE_EXTENTIONS"), 0u) << key;
  }
  // Two calls with the same document arguments give two components; unlike an item, a component is
  // not looked up by what was given.
  EXPECT_EQ(objects(set_).size(), 3u);  // the item and two components, no feature object
}

// Three things must hold together for the product path: the component flag, the system "V5" and
// one of four classes. The false rows each break one of them, and the last shows that a null
// system counts as not V5.
TEST_F(TransferObjects, AV5ComponentPartBecomesTheItemsProductInsteadOfADocumentComponent) {
  struct Case {
    int component;
    const char* system;
    const char* cls;
    bool product;
  } cases[] = {
      {1, "V5", "x0CatPrt", true},  {1, "V5", "x0CTMod", true},   {1, "V5", "x0CatCgr", true},
      {1, "V5", "x0CatRep", true},  {1, "V4", "x0CatPrt", false}, {0, "V5", "x0CatPrt", false},
      {1, "V5", "x0CatDrw", false}, {1, "V5", "x0CT4Fle", false}, {1, nullptr, "x0CatPrt", false},
  };
  for (const Case& k : cases) {
    // Without the clearing, item("A") would find the key of the previous row taken and return a
    // null parent.
    sys_objset_clear(set_);
    sysObj* a = item("A");
    Cmp c;
    c.component = k.component;
    c.cadSystem = k.system;
    c.classname = k.cls;
    integer mfail = -1;
    ASSERT_EQ(component(a, c, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    const Slots got = slots("A");
    std::string cmpKey;
    // The set holds just the item and the new object, so the key that is not "A" is the
    // component's.
    for (const auto& [key, sl] : objects(set_))
      if (key != "A") cmpKey = key;
    const std::string what = std::string(k.system ? k.system : "null") + " " + k.cls;
    if (k.product) {
      EXPECT_EQ(got.at("PRODUCT"), cmpKey) << what;
      EXPECT_EQ(got.at("IGNORE_V5_COMPONENT"), "0") << what;
      EXPECT_EQ(got.count("DOCCOMS"), 0u) << what;
    } else {
      // DOCCOMS is a braced list even with one element, whereas PRODUCT holds the bare key.
      EXPECT_EQ(got.at("DOCCOMS"), "{" + cmpKey + "}") << what;
      EXPECT_EQ(got.count("PRODUCT"), 0u) << what;
    }
  }
}

// Empty strings are treated differently by slot: an empty project leaves PROJECT out, an empty
// database name is written as an empty DB_NAME.
TEST_F(TransferObjects, ComponentSlotsAndItsFeatureExtensionObject) {
  Sets s;
  sysObj* a = item("A");
  Cmp c;
  c.project = "";
  c.dbName = "";
  c.features[0] = s({"c1", "c2"});
  c.features[1] = s({"k1", "k2"});
  c.features[2] = s({"t1", ""});
  c.features[3] = s({"a1", "a2"});
  c.features[4] = s({"v1", "v2"});
  integer mfail = -1;
  ASSERT_EQ(component(a, c, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  Objects all = objects(set_);
  // Strips the braces of a list with a single element: "{ab}" has size 4, and substr(1, 2) gives
  // "ab". With a second component the result would not be a key.
  const std::string cmpKey = all["A"].at("DOCCOMS").substr(1, all["A"].at("DOCCOMS").size() - 2);
  Slots cmp = all[cmpKey];
  EXPECT_EQ(cmp.count("PROJECT"), 0u);
  EXPECT_EQ(cmp.at("DB_NAME"), "");
  // The component names its feature object by bare key, and the five lists live on that object,
  // not on the component.
  const Slots ext = all[cmp.at("FEATURE_EXTENTIONS")];
  const Slots wantExt{{"CONTAINER_IDS", "{c1} {c2}"},
                      {"CLIENT_IDS", "{k1} {k2}"},
                      {"FEATURE_TYPES", "{t1} { }"},
                      {"FEATURE_ATTRS", "{a1} {a2}"},
                      {"FEATURE_VALUES", "{v1} {v2}"}};
  EXPECT_EQ(ext, wantExt);
  // This slot holds the key of the feature object, which the test does not fix in advance; it is
  // checked above and removed so that the rest can be compared as a whole.
  cmp.erase("FEATURE_EXTENTIONS");
  const Slots wantCmp{{"ID", "M1"},          {"FILENAME", "/x/m.model"},    {"EXTERNAL_LOCATION", "/x/m.model"},
                      {"DESCRIPTION", "model one"}, {"SYNTACTICAL_FORMAT", "CATIA"}, {"CREATING_SYSTEM", "CATIA 4.1.5"},
                      {"CHANGEABLE", "1"},   {"SWAP", "0"},                 {"DRAW", "1"},
                      {"ACTIVE", "1"},       {"CLASSNAME", "x0CTMod"},      {"DB_NAME", ""}};
  EXPECT_EQ(cmp, wantCmp);
}

// Four lists of two and a fifth of one. The component itself is still built, so two objects
// remain: the item and the component without features.
TEST_F(TransferObjects, FeatureListsOfUnequalLengthFail) {
  Sets s;
  sysObj* a = item("A");
  Cmp c;
  for (int k = 0; k < 4; ++k) c.features[k] = s({"x", "y"});
  c.features[4] = s({"x"});
  integer mfail = 0;
  ASSERT_EQ(component(a, c, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(objects(set_).size(), 2u);  // no feature object
}

// The two calls take opposite sides of each option. Index "" writes nothing and "3" writes
// MATRIX_INDEX; archive "-" writes nothing and "+" writes "1"; hasTrafo 1 writes nothing and 0
// writes "0". When both names are given, "multi" wins over "inst"; with neither, INSTANCE_NAME is
// empty.
TEST_F(TransferObjects, RelationSlotsFollowTheirFlagsAndLinkTheParentInOrder) {
  sysObj* a = item("A");
  sysObj* r1 = nullptr;
  sysObj* r2 = nullptr;
  integer mfail = -1;
  ASSERT_EQ(relation(a, "R1", "B", "", "-", 1, nullptr, nullptr, &mfail, &r1), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(relation(a, "R2", "C", "3", "+", 0, "inst", "multi", &mfail, &r2), 0);
  EXPECT_EQ(mfail, 0);
  const std::string k1 = sys_objset_objkey_get(set_, r1);
  const std::string k2 = sys_objset_objkey_get(set_, r2);
  // Each call appends to the parent's list, so the order of the calls is the order of the
  // relations.
  EXPECT_EQ(slots("A").at("SUBASSRELATIONS"), "{" + k1 + "} {" + k2 + "}");
  // SUBASSRELATIONS means two things: on an item it is the braced list of relation keys, on a
  // relation the bare key of the child. The lookups further down climb through both.
  const Slots want1{{"ASS_ITEM_ID", "R1"}, {"NHA_ID", "R1"},   {"ASS_NODE_ID", "A"},
                    {"SUBASSRELATIONS", "B"}, {"MATRIX", "1 0 0 0"}, {"INSTANCE_NAME", ""},
                    {"QUANTITY", "1"},    {"REL_DB_NAME", "db"}};
  EXPECT_EQ(slots(k1.c_str()), want1);
  Slots want2 = want1;
  want2["ASS_ITEM_ID"] = want2["NHA_ID"] = "R2";
  want2["SUBASSRELATIONS"] = "C";
  want2["MATRIX_INDEX"] = "3";
  want2["INSTANCE_NAME"] = "multi";
  want2["ARCHIVE_BOM_CHILD"] = "1";
  want2["HAS_TRAFO"] = "0";
  EXPECT_EQ(slots(k2.c_str()), want2);
}

// An item already holds the key "R1". Where x7CreateDocument accepts a taken key with mfail 0, the
// relation builder reports 1001, and the parent gets no link to a relation that was not built.
TEST_F(TransferObjects, ARelationOverAnExistingKeyFailsWithoutBuilding) {
  sysObj* a = item("A");
  item("R1");
  sysObj* rel = nullptr;
  integer mfail = 0;
  ASSERT_EQ(relation(a, "R1", "B", "", "", 1, "i", nullptr, &mfail, &rel), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(rel, nullptr);
  EXPECT_EQ(objects(set_).size(), 2u);
  EXPECT_EQ(slots("A").count("SUBASSRELATIONS"), 0u);
}

// PRODUCT is a single link, so the second product replaces the first on the item. The first object
// stays in the set and can still be read by its key.
TEST_F(TransferObjects, ASecondProductOverwritesTheLinkAndAProcessMarksTheItem) {
  sysObj* a = item("A");
  sysObj* p1 = nullptr;
  sysObj* p2 = nullptr;
  sysObj* pc = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7InsertProductCmpnt(set_, a, &p1, "F1", "db", "a.CATProduct", "/x/a.CATProduct", "CATIA V5", "1",
                                 "x0CatPrd", "2026", "0", nullptr, nullptr, nullptr, nullptr, nullptr, 1, &mfail),
            0);
  // The product builder writes empty slots for null arguments, where the item builder leaves the
  // slot out. The last argument is 0 here, so LINK is absent; the first product passed 1 and has
  // it.
  ASSERT_EQ(x7InsertProductCmpnt(set_, a, &p2, "F2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, "1", nullptr, nullptr, 0, &mfail),
            0);
  ASSERT_EQ(x7InsertProcessCmpnt(set_, a, &pc, "F3", "db", "p.CATProcess", "/x/p.CATProcess", "CATIA V5", "0",
                                 "x0CatPrc", "2026", nullptr, 0, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  const std::string k1 = sys_objset_objkey_get(set_, p1);
  const std::string k2 = sys_objset_objkey_get(set_, p2);
  const std::string k3 = sys_objset_objkey_get(set_, pc);
  EXPECT_EQ(slots("A").at("PRODUCT"), k2);
  EXPECT_EQ(slots("A").at("CATPROCESS"), k3);
  EXPECT_EQ(slots("A").at("IS_PROCESS"), "1");
  EXPECT_EQ(slots(k1.c_str()).at("LINK"), "1");
  const Slots want2{{"ID", "F2"},        {"DB_NAME", ""},  {"FILENAME", ""},  {"EXTERNAL_LOCATION", ""},
                    {"CREATING_SYSTEM", ""}, {"CHANGEABLE", ""}, {"CLASSNAME", ""}, {"MODIFICATION_DATE_GMT", ""},
                    {"TEMPL_PRODUCT", ""}, {"USE_FILE_IN_EXMAP", "1"}};
  EXPECT_EQ(slots(k2.c_str()), want2);
  EXPECT_EQ(slots(k3.c_str()).size(), 8u);
}

// Items G (grandfather) > F > C; relation objects rGF, rFC link them.
class ReadFathers : public ::testing::Test {
 protected:
  // Runs the climb from start and returns the product's ID, or "(null)" when there is none. Status
  // and mfail must be 0 in both outcomes, so finding nothing is not a failure. The string belongs
  // to the caller and is copied before it is freed.
  std::string product(Objects objs, const char* start) {
    sysObjSet* set = objset(objs);
    string id = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7GetProductObidFromReadFathers(set, sys_objset_obj_get(set, start), &id, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::string out = id ? id : "(null)";
    nlsStrFree(id);
    sys_objset_rm(&set);
    return out;
  }
  // Flag "1" on an item sends the climb on to its father, "0" ends it there. G carries no flag, so
  // a climb that reaches it takes its product.
  Objects chain(const char* cFlag, const char* fFlag) {
    return {{"G", {{"SUBASSRELATIONS", "{rGF}"}, {"PRODUCT", "pG"}}},
            {"F", {{"SUBASSRELATIONS", "{rFC}"}, {"PRODUCT", "pF"}, {"USE_EMBEDDED_PRODUCT", fFlag}}},
            {"C", {{"PRODUCT", "pC"}, {"USE_EMBEDDED_PRODUCT", cFlag}}},
            {"rGF", {{"SUBASSRELATIONS", "F"}}},
            {"rFC", {{"SUBASSRELATIONS", "C"}}},
            {"pG", {{"ID", "obidG"}}},
            {"pF", {{"ID", "obidF"}}},
            {"pC", {{"ID", "obidC"}}}};
  }
};

// With both flags "1" the climb passes C and F and takes obidG from G.
TEST_F(ReadFathers, TheProductOfTheFirstItemUpTheChainWithoutTheFlag) {
  EXPECT_EQ(product(chain("0", "1"), "C"), "obidC");
  EXPECT_EQ(product(chain("1", "0"), "C"), "obidF");
  EXPECT_EQ(product(chain("1", "1"), "C"), "obidG");
  Objects noId = chain("1", "0");
  // F is the item that counts here, so its product's empty ID gives no result; the climb does not
  // go on to G.
  noId["pF"]["ID"] = "";
  EXPECT_EQ(product(noId, "C"), "(null)");
  EXPECT_EQ(product(chain("0", "0"), "G"), "obidG");
  // The flag asks for a father, but no relation names C.
  EXPECT_EQ(product({{"C", {{"USE_EMBEDDED_PRODUCT", "1"}}}}, "C"), "(null)");
}

// rBA makes B the father of A and rAB makes A the father of B, both flagged, so the climb has no
// natural end. The product p has an ID, so any answer other than "(null)" would mean a flag was
// passed over.
TEST_F(ReadFathers, FathersThatNameEachOtherEndTheClimbWithoutAResult) {
  Objects cycle{{"A", {{"SUBASSRELATIONS", "{rAB}"}, {"USE_EMBEDDED_PRODUCT", "1"}, {"PRODUCT", "p"}}},
                {"B", {{"SUBASSRELATIONS", "{rBA}"}, {"USE_EMBEDDED_PRODUCT", "1"}, {"PRODUCT", "p"}}},
                {"rAB", {{"SUBASSRELATIONS", "B"}}},
                {"rBA", {{"SUBASSRELATIONS", "A"}}},
                {"p", {{"ID", "obid"}}}};
  EXPECT_EQ(product(cycle, "A"), "(null)");
}

// The link takes two steps: F lists rFC, and rFC names C. The answer is the item F, not the
// relation.
TEST_F(ReadFathers, TheFatherIsTheObjectWhoseRelationNamesTheChild) {
  sysObjSet* set = objset(chain("0", "0"));
  string father = nullptr;
  integer mfail = -1;
  EXPECT_EQ(x7GetFatherIdFromReadObjMgr(set, "C", &father, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(father, nullptr);
  EXPECT_STREQ(father, "F");
  nlsStrFree(father);
  // No relation names G. The top of the chain gives status 0 and a null string.
  EXPECT_EQ(x7GetFatherIdFromReadObjMgr(set, "G", &father, &mfail), 0);
  EXPECT_EQ(father, nullptr);
  sys_objset_rm(&set);
}

}  // namespace
