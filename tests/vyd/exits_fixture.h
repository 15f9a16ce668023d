// Fixture of the replaceable exits' tests: a fresh home with the product's table, the
// session's preferences set as a test needs them, and small readers of the answers.
#ifndef TESTS_VYD_EXITS_FIXTURE_H
#define TESTS_VYD_EXITS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/plthome.h"
#include "support/sitetable.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace exits {

// The i-th argument of a site entry, read as a method entry reads it.
template <typename T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

class ExitsTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    if (!config_.empty()) addConfig(config_);
    if (!schema_.empty()) addSchema(schema_);
    openHome();
    registerLookup(getMethodPtr);
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    plttest::PltHomeTest::TearDown();
  }
  // Lines of plt.cfg and of a test schema, set in the test's constructor.
  std::string config_;
  std::string schema_;

  // An object in memory, released at teardown.
  ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (const auto& [name, value] : attrs) EXPECT_EQ(objSetAttribute(o, name, value), 0) << name;
    owned_.push_back(o);
    return o;
  }
  // The session's preference object of a class with the attributes given (a null value
  // leaves the attribute unset).
  void setPref(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr p = make(cls, {});
    for (const auto& [name, value] : attrs)
      if (value) objSetAttribute(p, name, value);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj(cls, 0, cls, "OmfSesWin", p, &mfail), 0);
    ASSERT_EQ(mfail, 0);
  }
  static std::string text(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "<none>";
  }
  // A string answer as the test reads it, released: "<null>" for no string.
  static std::string taken(string s) {
    std::string out = s ? s : "<null>";
    nlsStrFree(s);
    return out;
  }
  // A new string set of the texts, in order, for the caller to destroy.
  static SetOfStrings stringSet(const std::vector<std::string>& texts) {
    SetOfStrings s = low_set_create_str(static_cast<int>(texts.size()) + 1);
    for (const std::string& t : texts) low_set_add_str(s, t.c_str());
    return s;
  }
  static std::vector<std::string> strings(SetOfStrings s) {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(low_set_get_str(s, i));
    return out;
  }

  std::vector<ObjectPtr> owned_;
  plttest::SiteTable site_;
};

}  // namespace exits

#endif
