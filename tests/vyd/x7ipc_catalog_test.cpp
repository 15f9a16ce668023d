// A catalog entry placed in CATIA: the entry's part and its only product answered in the
// parent object (lists extended, an empty value kept as a blank element, the rights asked
// answered "1" or "0"), nothing found, a part without product, and CAD data lists of
// different size ending the lookup in the product handler's failure step. Nothing in the
// PDM changes and no frame is left open.
#include "saveproducts_fixture.h"

namespace {

using namespace saveproducts;

// The part's standard data as a case gives it.
V gNames, gValues;
PLTstatus stdData(void** a) {
  SetOfStrings names = low_set_create_str(2), values = low_set_create_str(2);
  for (const auto& n : gNames) low_set_add_str(names, n.c_str());
  for (const auto& v : gValues) low_set_add_str(values, v.c_str());
  *arg<SetOfStrings*>(a, 3) = names;
  *arg<SetOfStrings*>(a, 4) = values;
  *arg<integer*>(a, 5) = 0;
  return 0;
}

class Catalog : public ProductsTest {
 protected:
  void SetUp() override {
    ProductsTest::SetUp();
    gNames = {"CATIARevision", "CATIANomenclature"};
    gValues = {"", "Nom 1"};
    site_.replace("Partx3GetStdDataForCAD", &stdData);
    // The part's product: a product document related to the part, holding the product data.
    doc_ = stored("x0PrdDoc", {{"DocumentName", "P-1"}});
    product_ = stored("x0CatPrd", {{"WorkingRelativePath", "p1.CATProduct"}, {"WorkingPathFormat", "UNIX"}, {"LastUpdate", "2026/12/01 10:00:00"}});
    relate("PartDoc", part_, doc_);
    relate("Attach", doc_, product_);
  }
  void relate(const char* cls, ObjectPtr left, ObjectPtr right) {
    ObjectPtr rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_CreateRelation2(cls, 0, cls, nullptr, left, right, &rel, &mfail), 0);
    ASSERT_EQ(mfail, 0);
    objDispose(rel);
  }
  Slots parent(const std::string& handle) const {
    return {{"USE_CATALOG_IN_TC", "1"}, {"CATALOG_OBJECTHANDLE", handle}, {"STANDARD_ATTRS", "{Old}"},
            {"STANDARD_VALS", "{old}"}, {"CREATE_PRD_REL", "x"}};
  }
  PLTstatus process(integer* mfail, const std::string& where) {
    return run([&] { return x7ProcessV5CatPrd(mgr_, obj("P"), obj("PRD"), &stats_, &updateOk_, mfail); }, where);
  }
  ObjectPtr doc_ = nullptr, product_ = nullptr;
};

TEST_F(Catalog, AnEntryIsAnsweredWithItsPartAndItsOnlyProduct) {
  data({{"P", parent(text(part_, "OBID"))}, {"PRD", {{"PATH", "/xmap/p1.CATProduct"}}}});
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "entry"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  ObjectPtr db = nullptr;
  ASSERT_EQ(dbLoadObject(text(product_, "OBID").c_str(), &db), 0);
  const Slots expected{{"USE_CATALOG_IN_TC", "1"},
                       {"CATALOG_OBJECTHANDLE", text(part_, "OBID")},
                       {"ASSEMBLYOBID", text(part_, "OBID")},
                       {"ASSEMBLY_DB_NAME", text(part_, "CurDbName")},
                       {"ASSEMBLYCLASSNAME", "Part"},
                       {"ASSEMBLYCHANGEABLE", "1"},
                       {"CREATE_PRD_REL", "1"},
                       {"PARTNUMBER", "P-1"},
                       {"STANDARD_ATTRS", "{Old} {CATIARevision} {CATIANomenclature}"},
                       {"STANDARD_VALS", "{old} { } {Nom 1}"},
                       {"OBID", text(product_, "OBID")},
                       {"CHANGEABLE", "1"},
                       {"RELATIVE_PATH", "p1"},
                       {"MODIFICATION_DATE_GMT", text(db, "LastUpdate")},
                       {"CLASSNAME", "x0CatPrd"},
                       {"DB_NAME", text(product_, "CurDbName")},
                       {"USE_SUCCESS", "1"}};
  objDispose(db);
  EXPECT_EQ(slots("P"), expected);
  EXPECT_EQ(slots("PRD"), (Slots{{"PATH", "/xmap/p1.CATProduct"}})) << "the product object is not used";
  EXPECT_EQ(takeLines(), V{line("88x0CatPrd001", {{"NAME", "P-1"}})});
  EXPECT_EQ(count("x0CatPrd"), 1);
}

TEST_F(Catalog, RefusedRightsAreAnsweredNotFailed) {
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "Part", "UpdateItemDP"), 0);
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "x0CatPrd", "Edit"), 0);
  data({{"P", parent(text(part_, "OBID"))}, {"PRD", {}}});
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "rights"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  EXPECT_EQ(slots("P")["ASSEMBLYCHANGEABLE"], "0");
  EXPECT_EQ(slots("P")["CHANGEABLE"], "0");
  EXPECT_EQ(slots("P")["USE_SUCCESS"], "1");
}

TEST_F(Catalog, WhatIsNotFoundIsLeftOutAndListsOfDifferentSizeFail) {
  ObjectPtr bare = stored("Part", {{"PartNumber", "B-1"}});
  struct Case {
    const char* name;
    std::string handle;
    V names, values;
    V written;  // the answer slots written besides the request's own
    int updateOk;
    V lines;
  } cases[] = {
      {"nothing found", "NOSUCH", {}, {}, {"USE_SUCCESS"}, 1, {line("88x0CatPrd001", {{"NAME", ""}})}},
      {"a part without product", text(bare, "OBID"), {}, {},
       {"ASSEMBLYCHANGEABLE", "ASSEMBLYCLASSNAME", "ASSEMBLYOBID", "ASSEMBLY_DB_NAME", "PARTNUMBER", "USE_SUCCESS"}, 1,
       {line("88x0CatPrd001", {{"NAME", "B-1"}})}},
      // Slots written before the failure stay; the lookup gives no USE_SUCCESS.
      {"three names, two values", text(part_, "OBID"), {"a", "b", "c"}, {"1", "2"},
       {"ASSEMBLYCHANGEABLE", "ASSEMBLYCLASSNAME", "ASSEMBLYOBID", "ASSEMBLY_DB_NAME", "PARTNUMBER"}, 0,
       {line("23x0CatPrd007")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updateOk_ = 1;
    gNames = c.names;
    gValues = c.values;
    data({{"P", parent(c.handle)}, {"PRD", {}}});
    integer mfail = -1;
    ASSERT_EQ(process(&mfail, c.name), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, c.updateOk);
    V written;
    const Slots request = parent(c.handle);
    for (const auto& [k, v] : slots("P"))
      if (!request.count(k)) written.push_back(k);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(slots("P")["STANDARD_ATTRS"], "{Old}") << "an empty or failed list appends nothing";
    EXPECT_EQ(takeLines(), c.lines);
  }
}

}  // namespace
