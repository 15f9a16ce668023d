// Fixture of the output exits' tests: the exchange tests' hosts with the product's table,
// objects released at teardown, one preference of the session set at a time, and string
// answers read as the tests compare them; the arguments of a stand-in entry, the account
// of the test run and an attribute's text.
#ifndef TESTS_VYD_OUTFILES_FIXTURE_H
#define TESTS_VYD_OUTFILES_FIXTURE_H

#include <unistd.h>

#include <string>
#include <vector>

#include "exch_fixture.h"
#include "platform/msg/pltmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace outfiles {

// The i-th argument of a test table's or a site's entry, read as a method entry reads it.
template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// The account the tests run under: a real account that may read the test's files.
inline std::string me() { return plttest::ownUser(); }

// An attribute's text, empty when it has none.
inline std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  objGetAttribute(o, attr, &v);
  return v ? v : "";
}

class OutFilesTest : public exchtest::ExchTest {
 protected:
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    exchtest::ExchTest::TearDown();
  }
  // Opens the home with the global keys and host sections given, and the product's table.
  void start(const std::string& keys = "") {
    open(keys);
    registerLookup(getMethodPtr);
  }
  ObjectPtr make(const char* cls) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    owned_.push_back(o);
    return o;
  }
  // The session's x0Prefs object with the one attribute given (null: unset).
  void setPref(const char* attr, const char* value) {
    ObjectPtr p = make("x0Prefs");
    if (value) objSetAttribute(p, attr, value);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
  }
  static std::string taken(string s) {
    std::string out = s ? s : "<null>";
    nlsStrFree(s);
    return out;
  }
  std::vector<ObjectPtr> owned_;
};

}  // namespace outfiles

#endif
