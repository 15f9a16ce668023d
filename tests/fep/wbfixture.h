// Fixture of the generic workbench tests: a fresh home with the generic layer's table
// registered, and small readers of what the home store and the recorded desktop hold.
#ifndef TESTS_FEP_WBFIXTURE_H
#define TESTS_FEP_WBFIXTURE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/plthome.h"
#include "support/uievents.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace wbtest {

// The library's own process cache handle (the library is linked -Bsymbolic, so the
// program's copy of the symbol is not the one the library uses).
inline PLTcache libraryCache() {
  void* lib = dlopen(VYD_LIB_DIR "/libsfep.so", RTLD_NOW | RTLD_NOLOAD);
  auto* handle = lib ? static_cast<PLTcache*>(dlsym(lib, "g0CtxObjCache")) : nullptr;
  PLTcache c = handle ? *handle : nullptr;
  if (lib) dlclose(lib);
  return c;
}

class WbTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    if (!schema_.empty()) addSchema(schema_);
    if (!config().empty()) addConfig(config());
    openHome();
    registerLookup(getMethodPtr);
  }
  // A schema addition of the test, set in the test's constructor.
  std::string schema_;
  // Configuration lines of the test, asked for once the home's directory exists.
  virtual std::string config() const { return ""; }

  // A string attribute of a variable object, or "<none>".
  static std::string var(const char* obj, const char* attr) {
    string v = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", obj, attr, &v, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::string out = v ? v : "<none>";
    nlsStrFree(v);
    return out;
  }
  static std::string attr(ObjectPtr o, const char* name) {
    string v = nullptr;
    EXPECT_EQ(objGetAttribute(o, name, &v), 0) << name;
    return v ? v : "<none>";
  }
  // The class of what the home store itself holds under a name, "<none>" when nothing.
  static std::string storedClass(const char* name) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(uiGetMethodObjectFromHome(name, &o), 0);
    std::string out = "<none>";
    if (o) {
      string c = nullptr;
      objGetClass(o, &c);
      out = c;
    }
    objDispose(o);
    return out;
  }
  // The recorded window events of the session, "event" each.
  static std::vector<std::string> events() { return plttest::windowEvents(); }
  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    for (const auto& t : shownTexts()) ids.push_back(t.id);
    return ids;
  }
};

}  // namespace wbtest

#endif
