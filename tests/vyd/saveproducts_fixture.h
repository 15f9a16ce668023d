// Fixture of the V5 save's product, component and session-product handlers: the V5 save
// fixture with a product work location "/work" on "ux" named in the user's preferences,
// the exchange map's files under "/xmap", the open workbench object and a part "P-1"; the
// handler run as an outermost message, with its lines, its update flag and the frames it
// left open.
#ifndef TESTS_VYD_SAVEPRODUCTS_FIXTURE_H
#define TESTS_VYD_SAVEPRODUCTS_FIXTURE_H

#include <functional>
#include <set>
#include <string>

#include "v5save_fixture.h"

namespace saveproducts {

using namespace v5save;

class ProductsTest : public V5SaveTest {
 protected:
  void SetUp() override {
    V5SaveTest::SetUp();
    fs::create_directories(ux_ + "/work");
    fs::create_directories(ux_ + "/xmap");
    storeUxOwner("WorkSDir", "wux", "/work");
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    objSetAttribute(p, "x1PrdDataWorkloc", "wux");
    objSetAttribute(p, "x1TargetCATIASystem", "V5");
    objSetAttribute(p, "x1CatV5Support", "+");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
    ObjectPtr wb = nullptr;
    ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
    objSetAttribute(wb, "OBID", "WB");
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
    objDispose(wb);
    part_ = stored("Part", {{"PartNumber", "P-1"}});
  }
  void TearDown() override {
    low_set_destroy(&stats_);
    V5SaveTest::TearDown();
  }
  void xmapFile(const std::string& name, const std::string& content) { spit(ux_ + "/xmap/" + name, content); }
  // The handler's call as the body of a message: its status; the frames it left open are
  // checked, naming the case.
  PLTstatus run(const std::function<PLTstatus()>& call, const std::string& where) {
    int open = 0;
    PLTstatus st = framecheck::runInMessage(call, &open);
    framecheck::expectNoOpenFrame(open, where);
    return st;
  }
  // The statistics lines collected so far; they are emptied for the next call.
  V takeLines() {
    V out = strings(stats_);
    low_set_destroy(&stats_);
    return out;
  }
  // A catalogue text as a line shows it.
  static std::string line(const char* id, std::initializer_list<std::pair<const char*, std::string>> inserts = {}) {
    NVSET p = nullptr;
    for (const auto& [n, v] : inserts) dlow_nvs_set(&p, n, v.c_str());
    string t = nullptr;
    EXPECT_EQ(nlsGetText(id, p, &t), 0) << id;
    std::string out = t ? low_trimwr(t) : "";
    nlsStrFree(t);
    dlow_nvs_destroy(&p);
    return out;
  }
  // The files in the product work location.
  std::set<std::string> workFiles() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(ux_ + "/work")) out.insert(e.path().filename().string());
    return out;
  }
  // The stored objects of exactly the class whose attribute has the value.
  static int countWhere(const char* cls, const char* attr, const std::string& value) {
    SetOfObjects hits = nullptr;
    dbQueryAttr(cls, attr, 0, value.c_str(), &hits);
    const int n = low_set_size(hits);
    ulyObjDisposeAll(&hits);
    return n;
  }

  ObjectPtr part_ = nullptr;
  SetOfStrings stats_ = nullptr;
  int updateOk_ = 1;
};

}  // namespace saveproducts

#endif
