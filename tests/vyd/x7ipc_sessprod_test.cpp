// The product of a saved workbench session in a V5 save: product data made for a new
// session (named in its dialog) or for the session the virtual root names, recorded on the
// workbench's root item, and saved by the next call; the cases that make nothing (not
// writable, the relation refused, no session named, a session or product that is gone, no
// class, no edit right); a creation that does not complete leaving nothing of it, the new
// session included. After every case no frame is open.
#include "saveproducts_fixture.h"


namespace {

using namespace saveproducts;

class SessionProduct : public ProductsTest {
 protected:
  void SetUp() override {
    ProductsTest::SetUp();
    xmapFile("s1.CATProduct", "session product");
    putRoot();
  }
  // The workbench's root item, as the workbench keeps it.
  static void putRoot() {
    ObjectPtr root = nullptr;
    ASSERT_EQ(objNew("x0CTRtIt", &root), 0);
    objSetAttribute(root, "OBID", "ROOT");
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail), 0);
    objDispose(root);
  }
  // The root item's record: session name, session, product ("-" when unset; "<none>"
  // without a root item).
  static std::string rootRecord() {
    ObjectPtr root = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "WbRootItem", &root, &mfail), 0);
    if (!root) return "<none>";
    std::string out;
    for (const char* a : {"x0SessionName", "x0WBSessOBID", "x0WBSessPrd"}) {
      const std::string v = text(root, a);
      out += (out.empty() ? "" : " ") + (v.empty() ? std::string("-") : v);
    }
    objDispose(root);
    return out;
  }
  static Slots root(std::initializer_list<std::pair<const std::string, std::string>> more = {}) {
    Slots s{{"VIRTUALROOT", "1"}, {"PARTNUMBER", "VR"}, {"CREATE_PRD_REL", "1"}, {"PRODUCT", "PRD"}};
    for (const auto& [k, v] : more) s[k] = v;
    return s;
  }
  static Slots product(std::initializer_list<std::pair<const std::string, std::string>> more = {}) {
    Slots s{{"PATH", "/xmap/s1.CATProduct"}, {"CHANGEABLE", "1"}};
    for (const auto& [k, v] : more) s[k] = v;
    return s;
  }
  PLTstatus process(integer* mfail, const std::string& where) {
    return run([&] { return x7ProcessV5CatPrdWBSess(mgr_, obj("P"), obj("PRD"), &stats_, mfail); }, where);
  }
  static std::string sessionNamed(const char* name) {
    SetOfObjects hits = nullptr;
    dbQueryAttr("x0WbSess", "x0SessionName", 0, name, &hits);
    std::string obid = low_set_size(hits) == 1 ? text(static_cast<ObjectPtr>(low_set_get(hits, 0)), "OBID") : "";
    ulyObjDisposeAll(&hits);
    return obid;
  }
};

TEST_F(SessionProduct, ANewSessionGetsItsProductAndTheRootItemRecordsBoth) {
  ASSERT_EQ(uiQueueAnswer("x1WSCre", "OKButton\nx0SessionName=Sess A"), 0);
  data({{"P", root()}, {"PRD", product()}});
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "new session"), 0);
  EXPECT_EQ(mfail, 0);
  const std::string sess = sessionNamed("Sess A");
  ASSERT_FALSE(sess.empty());
  Slots prd = slots("PRD");
  EXPECT_EQ(prd["PRODUCT_SUCCESS"], "1");
  EXPECT_EQ(prd["PARTNUMBER"], "Sess A");
  EXPECT_EQ(prd["NEWFILENAME"], "Sess A.CATProduct");
  EXPECT_EQ(prd["WBSESSOBID"], sess);
  EXPECT_EQ(prd["CLASSNAME"], "x0CatPrd");
  EXPECT_TRUE(isStored(prd["OBID"]));
  EXPECT_EQ(slurp(ux_ + "/work/Sess A.CATProduct"), "session product") << "the file takes the session's name";
  EXPECT_EQ(countWhere("Attach", "Left", sess), 1) << "the session holds the product data";
  EXPECT_EQ(rootRecord(), "Sess A " + sess + " " + prd["OBID"]);
  EXPECT_EQ(takeLines().back(), line("23x0PrdDoc001", {{"DOCNAME", "Sess A"}, {"FILENAME", "Sess A.CATProduct"}}));
}

TEST_F(SessionProduct, TheNamedSessionGetsItsProductAndTheNextCallSavesIt) {
  ObjectPtr sess = stored("x0WbSess", {{"x0SessionName", "Old"}});
  const std::string sessObid = text(sess, "OBID");
  data({{"P", root({{"VRSESSOBID", sessObid}})}, {"PRD", product()}});
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "named session"), 0);
  EXPECT_EQ(mfail, 0);
  Slots prd = slots("PRD");
  EXPECT_EQ(prd["PRODUCT_SUCCESS"], "1");
  EXPECT_EQ(prd["NEWFILENAME"], "");
  EXPECT_EQ(prd.count("PARTNUMBER"), 0u);
  EXPECT_EQ(prd["WBSESSOBID"], sessObid);
  EXPECT_EQ(slurp(ux_ + "/work/s1.CATProduct"), "session product");
  EXPECT_EQ(rootRecord(), "- - " + prd["OBID"]);
  EXPECT_EQ(count("x0WbSess"), 1);

  putRoot();
  xmapFile("s1.CATProduct", "saved again");
  sys_obj_slot_set(obj("PRD"), "PRODUCT_SUCCESS", "");
  ASSERT_EQ(process(&mfail, "save"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slots("PRD")["PRODUCT_SUCCESS"], "1");
  EXPECT_EQ(slurp(ux_ + "/work/s1.CATProduct"), "saved again");
  EXPECT_EQ(rootRecord(), "- - -") << "a save changes no root item";
  EXPECT_EQ(count("x0CatPrd"), 1);
}

TEST_F(SessionProduct, WithoutARootItemTheProductIsStillMade) {
  ObjectPtr gone = nullptr;
  ASSERT_EQ(objNew("g0RmvdOb", &gone), 0);
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", gone, &mfail), 0);
  objDispose(gone);
  ObjectPtr sess = stored("x0WbSess", {{"x0SessionName", "Old"}});
  data({{"P", root({{"VRSESSOBID", text(sess, "OBID")}})}, {"PRD", product()}});
  ASSERT_EQ(process(&mfail, "no root item"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slots("PRD")["PRODUCT_SUCCESS"], "1");
  EXPECT_EQ(rootRecord(), "<none>");
}

PLTstatus refusedRelation(void** a) {
  *arg<integer*>(a, 2) = 1001;
  return 0;
}

TEST_F(SessionProduct, CasesThatMakeNothing) {
  ObjectPtr cnt = stored("g0GenCnt", {{"RelativePath", "c.CATProduct"}});
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "g0GenCnt", "Edit"), 0);
  const std::string notFound = line("23x0CatPrd007");
  Slots notWritable = product();
  notWritable.erase("CHANGEABLE");
  struct Case {
    const char* name;
    Slots root, product;
    const char* answer;  // queued for the session's dialog, none when null
    // A site row refusing this message: the session's own relation of its product data
    // fails for no cause a real store gives, so only a refusing row shows what is undone.
    const char* refusedKey;
    V lines;
  } cases[] = {
      {"not writable", root(), notWritable, nullptr, nullptr, {}},
      {"the relation refused", root({{"CREATE_PRD_REL", "0"}}), product(), "OKButton\nx0SessionName=Refused", nullptr,
       {line("23Part011", {{"FILENAME", "s1.CATProduct"}, {"PARTNUMBER", "VR"}})}},
      {"no session named", root(), product(), "CancelButton", nullptr, {}},
      {"a session that is gone", root({{"VRSESSOBID", "GONE"}}), product(), nullptr, nullptr, {}},
      {"the data not related", root(), product(), "OKButton\nx0SessionName=Unrelated", "x0WbSessx3AddPrdData", {}},
      {"an update without class", root(), product({{"OBID", text(cnt, "OBID")}}), nullptr, nullptr, {notFound}},
      {"an update of a class that holds no products", root(), product({{"OBID", text(cnt, "OBID")}, {"CLASSNAME", "Part"}}),
       nullptr, nullptr, {notFound}},
      {"an update without the edit right", root(), product({{"OBID", text(cnt, "OBID")}, {"CLASSNAME", "g0GenCnt"}}),
       nullptr, nullptr, {line("23x0CatPrd008", {{"FILENAME", "s1.CATProduct"}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) {
      ASSERT_EQ(uiQueueAnswer("x1WSCre", c.answer), 0);
    }
    if (c.refusedKey) site_.replace(c.refusedKey, &refusedRelation);
    data({{"P", c.root}, {"PRD", c.product}});
    integer mfail = -1;
    ASSERT_EQ(process(&mfail, c.name), 0);
    if (c.refusedKey) site_.restore(c.refusedKey);
    EXPECT_EQ(mfail, 0);
    V lines = takeLines();
    // A creation that fails on its way keeps the lines of the steps before it.
    if (!c.refusedKey) {
      EXPECT_EQ(lines, c.lines);
    }
    EXPECT_EQ(slots("PRD"), c.product) << "no answer slot";
    EXPECT_EQ(count("x0WbSess"), 0) << "a session made for a refused product goes with it";
    EXPECT_EQ(count("x0CatPrd"), 0);
    EXPECT_TRUE(workFiles().empty());
    EXPECT_EQ(rootRecord(), "- - -");
  }
}

}  // namespace
