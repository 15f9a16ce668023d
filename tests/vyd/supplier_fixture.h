// Fixture of the supplier export and import: a launched CATIA workbench with the transfer
// directory "/data/xfer" on the work host "ux", the preferences as the user sets them,
// the create dialog answered, and readers of the stored export sessions.
#ifndef TESTS_VYD_SUPPLIER_FIXTURE_H
#define TESTS_VYD_SUPPLIER_FIXTURE_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sessn_fixture.h"
#include "support/testfiles.h"
#include "support/uievents.h"

namespace suppliertest {

using V = std::vector<std::string>;
namespace fs = std::filesystem;

class SupplierTest : public sessntest::SessnTest {
 protected:
  // The launched workbench, CATIA V4 targeted, the transfer directory `dir` on "ux".
  void start(const char* dir, const char* cache = nullptr, const std::string& hostKeys = "") {
    open("", hostKeys);
    launch();
    fs::create_directories(ux_ + "/data/xfer");
    prefer(dir, cache);
  }
  static void prefer(const char* dir, const char* cache = nullptr, const char* target = "V4") {
    setPref("x0Prefs", {{"x1sVydTransferMap", dir},
                        {"x1TargetCATIASystem", target},
                        {"x1CatV5Support", "-"},
                        {"x1UseReleaseCache", cache}});
  }
  // The user names the session in the create dialog.
  static void answer(const char* name) {
    ASSERT_EQ(uiQueueAnswer("x1EOCre", (std::string("OKButton\nx0SessionName=") + name).c_str()), 0);
  }
  struct Run {
    PLTstatus status = -1;
    integer mfail = -1;
  };
  static Run run() {
    Run r;
    r.status = _x3sVydExport("x0ExpObj", 0, "x0ExpObj", &r.mfail);
    return r;
  }
  // What was shown since the count `before`.
  V shownSince(size_t before) const {
    const V ids = shownIds();
    return V(ids.begin() + static_cast<long>(before), ids.end());
  }
  void touch(const std::string& name) { std::ofstream(ux_ + "/data/xfer/" + name) << "x"; }
  bool there(const std::string& name) const { return fs::exists(ux_ + "/data/xfer/" + name); }
  // The stored export sessions of that name.
  static std::vector<ObjectPtr> sessions(const char* name) {
    SqlPtr select = nullptr;
    oiSqlCreateSelect(&select);
    oiSqlWhereEQ(&select, "x0SessionName", name);
    SetOfObjects found = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_QueryWhere3("x0ExpObj", 0, "x0ExpObj", select, 0, 1, &found, &mfail), 0);
    oiSqlDispose(&select);
    std::vector<ObjectPtr> out;
    for (int i = 0; i < low_set_size(found); ++i) out.push_back(static_cast<ObjectPtr>(low_set_get(found, i)));
    low_set_destroy(&found);
    return out;
  }
  static size_t sessionCount(const char* name) {
    std::vector<ObjectPtr> found = sessions(name);
    for (ObjectPtr o : found) objDispose(o);
    return found.size();
  }
  static std::string text(ObjectPtr o, const char* attr) {
    string v = nullptr;
    objGetAttribute(o, attr, &v);
    return v ? v : "";
  }
};

}  // namespace suppliertest

#endif
