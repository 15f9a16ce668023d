// The product object of a V5 save: a new product made whole (product data holding the
// exchange map's file, a product document related to the part) and saved by the next call;
// the cases left alone, refused or failing before anything is made; the relation right
// decided and written back; a creation that does not complete leaving nothing of it, with
// the count of what was undone. After every case no frame is open.
#include "saveproducts_fixture.h"

// The container's own entries (the product library's table).

namespace {

using namespace saveproducts;

// Each test fills a request with a part object P and a product object PRD, runs the handler on the
// pair, and compares the answered slots, the reported lines and the store. The product file is in
// the exchange map before every test, so a case that makes nothing does so for its own reason and
// not for want of a file.
class Product : public ProductsTest {
 protected:
  void SetUp() override {
    ProductsTest::SetUp();
    xmapFile("p1.CATProduct", "product one");
  }
  // The extra slots are applied last and replace a default of the same name. They cannot take a
  // slot away, so a test that needs CREATE_PRD_REL missing erases it from the result.
  Slots parent(std::initializer_list<std::pair<const std::string, std::string>> more = {}) const {
    Slots s{{"OBID", text(part_, "OBID")}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "P-1"}, {"CREATE_PRD_REL", "1"},
            {"PRODUCT", "PRD"}};
    for (const auto& [k, v] : more) s[k] = v;
    return s;
  }
  // Without OBID and CLASSNAME the handler sees a product still to be made; a case that adds both
  // asks for a save of an existing one.
  static Slots product(std::initializer_list<std::pair<const std::string, std::string>> more = {}) {
    Slots s{{"PATH", "/xmap/p1.CATProduct"}, {"CHANGEABLE", "1"}};
    for (const auto& [k, v] : more) s[k] = v;
    return s;
  }
  // P and PRD are looked up when the lambda runs, so data() must have filled the request before.
  // stats_ and updateOk_ belong to the fixture and outlive the call: a loop that checks the flag
  // has to set it back to 1 first.
  PLTstatus process(integer* mfail, const std::string& where) {
    return run([&] { return x7ProcessV5CatPrd(mgr_, obj("P"), obj("PRD"), &stats_, &updateOk_, mfail); }, where);
  }
  // The product data objects the part holds, as the real lookup finds them.
  V productFilesOfPart() {
    ObjectPtr wb = nullptr;
    SetOfObjects files = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &wb, &mfail), 0);
    EXPECT_EQ(_g3GetAllProductFilesAtClass(nullptr, 0, part_, wb, &files, &mfail), 0);
    V out;
    // The OBIDs are copied into strings here because the objects are disposed of right after the
    // loop.
    for (int i = 0; i < low_set_size(files); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(files, i)), "OBID"));
    ulyObjDisposeAll(&files);
    objDispose(wb);
    return out;
  }
};

const std::string kFile = "p1.CATProduct";

TEST_F(Product, ANewProductIsMadeWholeAndTheNextCallSavesIt) {
  data({{"P", parent()}, {"PRD", product()}});
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "creation"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  Slots prd = slots("PRD");
  EXPECT_EQ(prd["CLASSNAME"], "x0CatPrd");
  EXPECT_EQ(prd["PRODUCT_SUCCESS"], "1");
  ObjectPtr made = nullptr;
  // The product is loaded again so that the answered slots are checked against what the store
  // holds and not against each other.
  ASSERT_EQ(dbLoadObject(prd["OBID"].c_str(), &made), 0);
  EXPECT_EQ(prd["DB_NAME"], text(made, "CurDbName"));
  EXPECT_EQ(prd["MODIFICATION_DATE_GMT"], text(made, "LastUpdate"));
  EXPECT_EQ(productFilesOfPart(), V{prd["OBID"]}) << "the part holds the product through its document";
  EXPECT_EQ(slurp(ux_ + "/work/" + kFile), "product one");
  SetOfObjects docs = nullptr;
  ASSERT_EQ(dbQueryAttr("x0PrdDoc", "Class", 1, "*", &docs), 0);
  ASSERT_EQ(low_set_size(docs), 1) << "one product document";
  const std::string docName = text(static_cast<ObjectPtr>(low_set_get(docs, 0)), "DocumentName");
  ulyObjDisposeAll(&docs);
  // Earlier steps of the creation may report lines too, so only the last one is compared, the line
  // naming document and file.
  V lines = takeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), line("23x0PrdDoc001", {{"DOCNAME", docName}, {"FILENAME", text(made, "RelativePath")}}));
  objDispose(made);

  // The same product object again, as after the design tables: the product is saved, not
  // made a second time.
  xmapFile(kFile, "product two");
  // Clearing the slot shows that the 1 checked below comes from the second call. The OBID and
  // CLASSNAME answered by the first call stay in PRD, and they turn this call into a save.
  sys_obj_slot_set(obj("PRD"), "PRODUCT_SUCCESS", "");
  ASSERT_EQ(process(&mfail, "second call"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  EXPECT_EQ(slots("PRD")["PRODUCT_SUCCESS"], "1");
  EXPECT_EQ(slurp(ux_ + "/work/" + kFile), "product two");
  EXPECT_EQ(count("x0CatPrd"), 1);
  EXPECT_EQ(takeLines(), V{line("23x0CatPrd006", {{"FILENAME", kFile}})});
}

TEST_F(Product, CasesLeftAloneOrRefusedMakeNothing) {
  // A container that really exists lets the cases with a missing or unknown class fail on the
  // class alone, not on the OBID.
  ObjectPtr cnt = stored("g0GenCnt", {{"RelativePath", "c.CATProduct"}});
  const std::string cntObid = text(cnt, "OBID");
  const std::string notFound = line("23x0CatPrd007");
  struct Case {
    const char* name;
    Slots parent, product;
    // Stays 1 where there is simply nothing to do, and becomes 0 where a requested save is refused
    // or fails.
    int updateOk;
    V lines;
  } cases[] = {
      {"made in the PDM already", parent({{"CREATE_PROD_IN_MP", "1"}}), product(), 1, {}},
      {"no product file", parent(), product({{"PATH", ""}}), 1, {}},
      {"not writable", parent(), product({{"CHANGEABLE", "0"}}), 0, {}},
      {"writable not said", parent(), {{"PATH", "/xmap/p1.CATProduct"}}, 0, {}},
      {"an OBID without class", parent(), product({{"OBID", cntObid}}), 0, {notFound}},
      {"a class that holds no products", parent(), product({{"OBID", text(part_, "OBID")}, {"CLASSNAME", "Part"}}), 0,
       {notFound}},
      {"an unknown class", parent(), product({{"OBID", cntObid}, {"CLASSNAME", "NoSuchClass"}}), 0, {notFound}},
      {"a product that is gone", parent(), product({{"OBID", "GONE"}, {"CLASSNAME", "g0GenCnt"}}), 0, {notFound}},
      {"a part that is gone", parent({{"OBID", "GONE"}}), product(), 0, {notFound}},
      {"no product relation", parent({{"CREATE_PRD_REL", "0"}}), product(), 0,
       {line("23Part011", {{"FILENAME", kFile}, {"PARTNUMBER", "P-1"}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updateOk_ = 1;
    data({{"P", c.parent}, {"PRD", c.product}});
    integer mfail = -1;
    ASSERT_EQ(process(&mfail, c.name), 0);
    // A refusal is told by the flag and the lines only; mfail stays 0.
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, c.updateOk);
    EXPECT_EQ(takeLines(), c.lines);
    EXPECT_EQ(slots("PRD"), c.product) << "no answer slot";
    EXPECT_EQ(slots("P"), c.parent);
    EXPECT_EQ(count("x0CatPrd"), 0);
    EXPECT_TRUE(workFiles().empty());
  }
}

TEST_F(Product, WithoutTheEditRightOrTheWorkbenchNothingIsSavedOrMade) {
  ObjectPtr cnt = stored("g0GenCnt", {{"RelativePath", "c.CATProduct"}});
  // The rule takes the Edit right on g0GenCnt away from the test's own user, so the existing
  // container is found but may not be saved. That gives message 008 with the file name instead of
  // the 007 of a failed lookup.
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "g0GenCnt", "Edit"), 0);
  data({{"P", parent()}, {"PRD", product({{"OBID", text(cnt, "OBID")}, {"CLASSNAME", "g0GenCnt"}})}});
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "edit refused"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(takeLines(), V{line("23x0CatPrd008", {{"FILENAME", kFile}})});
  EXPECT_EQ(slots("PRD").count("PRODUCT_SUCCESS"), 0u);

  // A g0RmvdOb object put in the workbench's place makes the handler act as if there were no
  // workbench. The access rule above still stands but does not matter here, since this PRD names
  // no existing product.
  ObjectPtr gone = nullptr;
  ASSERT_EQ(objNew("g0RmvdOb", &gone), 0);
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", gone, &mfail), 0);
  objDispose(gone);
  updateOk_ = 1;
  data({{"P", parent()}, {"PRD", product()}});
  ASSERT_EQ(process(&mfail, "no workbench"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(takeLines(), V{line("23x0CatPrd007")});
  EXPECT_EQ(count("x0CatPrd"), 0);
}

TEST_F(Product, APartHoldingAProductGetsNoSecondOne) {
  data({{"P", parent()}, {"PRD", product()}});
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "first"), 0);
  // Drops the lines of the first creation, so the comparison below sees those of the second call
  // alone.
  takeLines();
  // CATIA names no product for the part now.
  data({{"P", parent()}, {"PRD", product()}});
  // The fresh PRD carries no OBID, so this is a creation again, but the part already holds the
  // product made by the first call. It is refused, and the count stays at 1.
  ASSERT_EQ(process(&mfail, "second"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(takeLines(), V{line("23x0CatPrd007")});
  EXPECT_EQ(count("x0CatPrd"), 1);
  EXPECT_EQ(slots("PRD").count("OBID"), 0u);
}

class ProductRelation : public Product {
 protected:
  // gtest constructs the fixture before it calls SetUp, so the setting is in place when SetUp
  // runs.
  ProductRelation() { config_ = "VYD_TEMPLATE_PREFIX=TPL"; }
};

TEST_F(ProductRelation, AnUndecidedRelationIsDecidedAndWrittenBack) {
  ObjectPtr tpl = stored("Part", {{"PartNumber", "TPL-9"}});
  struct Case {
    const char* name;
    ObjectPtr part;
    const char* decided;
    bool made;
  } cases[] = {{"an ordinary part", part_, "1", true}, {"a template part", tpl, "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slots p = parent({{"OBID", text(c.part, "OBID")}, {"PARTNUMBER", text(c.part, "PartNumber")}});
    // With the slot missing the handler has to decide for itself. TPL-9 begins with the configured
    // prefix TPL and gets "0", so nothing is made; P-1 does not and gets "1", so its product is
    // made.
    p.erase("CREATE_PRD_REL");
    data({{"P", p}, {"PRD", product()}});
    integer mfail = -1;
    ASSERT_EQ(process(&mfail, c.name), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(slots("P")["CREATE_PRD_REL"], c.decided);
    EXPECT_EQ(slots("PRD").count("PRODUCT_SUCCESS"), c.made ? 1u : 0u);
  }
  EXPECT_EQ(takeLines().back(), line("23Part011", {{"FILENAME", kFile}, {"PARTNUMBER", "TPL-9"}}));
}

// The steps after the product data that a case makes fail.
PLTstatus refusedDocument(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 5) = 1001;
  // The status stays 0 and the refusal is told through mfail alone, so the handler has to look at
  // both.
  return 0;
}
// Reports success but hands back no document. The handler must test the pointer as well as mfail,
// or it would go on with null.
PLTstatus noDocument(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 5) = 0;
  return 0;
}
// Refuses without calling the real method, so no relation is written and everything made before it
// has to be undone.
PLTstatus refusedRelation(void** a) {
  *arg<integer*>(a, 2) = 1001;
  return 0;
}

TEST_F(Product, ACreationThatDoesNotCompleteLeavesNothingOfItAndSaysWhatWasUndone) {
  struct Case {
    const char* name;
    const char* key;
    methodPtr_t row;
    // With the document step replaced the count is 1. In the last case the real document step has
    // run before the relation is refused, and the count is 3.
    const char* count;
  } cases[] = {{"the document refused", "ProdBIx3CreateAndLinkPrdDoc", &refusedDocument, "1"},
               {"no document made", "ProdBIx3CreateAndLinkPrdDoc", &noDocument, "1"},
               {"the data not related", "ProdBIx3AddPrdData", &refusedRelation, "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updateOk_ = 1;
    site_.replace(c.key, c.row);
    Slots p = parent();
    p.erase("CREATE_PRD_REL");
    data({{"P", p}, {"PRD", product()}});
    integer mfail = -1;
    ASSERT_EQ(process(&mfail, c.name), 0);
    // The real step must be back before the next case: the last one needs a working document step
    // to get as far as the relation.
    site_.restore(c.key);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, 0);
    V lines = takeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), line("23Part013", {{"FILENAME", kFile}, {"COUNT", c.count}}));
    EXPECT_EQ(slots("PRD"), product()) << "no identity of what was undone";
    // The slot was erased before the call, so the "1" is the handler's own decision. It remains in
    // the request although the objects made after it are undone.
    EXPECT_EQ(slots("P")["CREATE_PRD_REL"], "1") << "the decision stays";
    EXPECT_EQ(count("x0CatPrd"), 0);
    EXPECT_EQ(count("x0PrdDoc"), 0);
    EXPECT_TRUE(workFiles().empty()) << "the vault file is removed";
    EXPECT_TRUE(productFilesOfPart().empty());
  }
}


class ProductByDatabase : public Product {
 protected:
  ProductByDatabase() { config_ = "VYD_USE_DB_NAME=ON"; }
};

TEST_F(ProductByDatabase, ThePartIsLookedUpInTheDatabaseTheUpdateDataNames) {
  struct Case {
    const char* name;
    const char* db;  // the parent's DB_NAME, none when null
    bool made;
  } cases[] = {{"no database named", nullptr, true}, {"another database", "elsewhere", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slots p = parent();
    // A null name leaves the slot out altogether, which is not the same as an empty DB_NAME.
    if (c.db) p["DB_NAME"] = c.db;
    data({{"P", p}, {"PRD", product()}});
    integer mfail = -1;
    ASSERT_EQ(process(&mfail, c.name), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(slots("PRD").count("PRODUCT_SUCCESS"), c.made ? 1u : 0u);
  }
}

}  // namespace
