// The walk's design-table step of an item: a product without identity whose table is to
// be linked with it is made first, so the link finds it; a product that has its identity,
// or tables that ask for no link, never go to the product handler. No frame is left open.
#include "saveproducts_fixture.h"

namespace {

using namespace saveproducts;

class DesTabStep : public ProductsTest {
 protected:
  void SetUp() override {
    ProductsTest::SetUp();
    xmapFile("p1.CATProduct", "product one");
    table_ = text(stored("x0CatTxt", {{"RelativePath", "t1.txt"}}), "OBID");
  }
  Slots parent() const {
    return {{"OBID", text(part_, "OBID")}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "P-1"}, {"CREATE_PRD_REL", "1"},
            {"PRODUCT", "PRD"}};
  }
  PLTstatus step(integer* mfail, const std::string& where) {
    return run(
        [&] {
          return x7ProcessV5DesTab(mgr_, obj("P"), obj("PRD"), nullptr, nullptr, nullptr, &updateOk_, &stats_, mfail);
        },
        where);
  }
  static int linksOf(const std::string& model) {
    SetOfObjects rels = nullptr;
    dbQueryAttr("x2DepDes", "Left", 0, model.c_str(), &rels);
    const int n = low_set_size(rels);
    ulyObjDisposeAll(&rels);
    return n;
  }
  std::string table_;
};

TEST_F(DesTabStep, AProductWithoutIdentityIsMadeBeforeItsTableIsLinked) {
  data({{"P", parent()},
        {"PRD", {{"PATH", "/xmap/p1.CATProduct"}, {"CHANGEABLE", "1"}, {"TABLES", "{T0} {T1}"}}},
        {"T0", {{"OBID", table_}}},
        {"T1", {{"OBID", table_}, {"LINK_DESTAB", "1"}}}});
  integer mfail = -1;
  ASSERT_EQ(step(&mfail, "product first"), 0);
  EXPECT_EQ(mfail, 0);
  const Slots prd = slots("PRD");
  ASSERT_EQ(prd.count("OBID"), 1u);
  EXPECT_EQ(prd.at("PRODUCT_SUCCESS"), "1");
  EXPECT_EQ(slots("T1")["LINK_SUCCESS"], "1");
  EXPECT_EQ(linksOf(prd.at("OBID")), 1) << "the table is linked with the product just made";
  EXPECT_EQ(updateOk_, 1);
}

TEST_F(DesTabStep, TheProductHandlerRunsOnlyForALinkToAProductWithoutIdentity) {
  const std::string product = text(stored("x0CatPrd", {{"RelativePath", "old.CATProduct"}}), "OBID");
  struct Case {
    const char* name;
    Slots product, table;
  } cases[] = {
      {"a product with its identity", {{"CLASSNAME", "x0CatPrd"}, {"OBID", product}, {"CHANGEABLE", "1"}},
       {{"OBID", table_}, {"LINK_DESTAB", "1"}}},
      {"no table asks for a link", {{"PATH", "/xmap/p1.CATProduct"}, {"CHANGEABLE", "1"}},
       {{"OBID", table_}, {"REMOVE_IN_MP", "1"}, {"REMOVE_SUCCESS", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slots prd = c.product;
    prd["TABLES"] = "T1";
    data({{"P", parent()}, {"PRD", prd}, {"T1", c.table}});
    integer mfail = -1;
    ASSERT_EQ(step(&mfail, c.name), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(slots("PRD"), prd) << "the product handler answers nothing here";
    EXPECT_EQ(count("x0CatPrd"), 1);
  }
  EXPECT_EQ(linksOf(product), 1);
}

}  // namespace
