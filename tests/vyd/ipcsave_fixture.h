// Fixture of the CAD side's saves, queries and document requests: the request intake's
// home, stored parts, models and relations made in one line each, and readers of what a
// save left in the store.
#ifndef TESTS_VYD_IPCSAVE_FIXTURE_H
#define TESTS_VYD_IPCSAVE_FIXTURE_H

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fep/feputil/g7trafo.h"
#include "intake_fixture.h"
#include "support/sitetable.h"
#include "vyd/vydutil/x7ipc.h"

namespace ipcsave {

using intaketest::Objects;
using Attrs = std::initializer_list<std::pair<const char*, const char*>>;

// Sixteen numbers of a matrix as the CAD side writes them, with `t` as its x translation.
inline std::string matrix(const char* t) { return std::string("1 0 0 ") + t + " 0 1 0 0 0 0 1 0 0 0 0 1"; }

class IpcSaveTest : public intaketest::IntakeTest {
 protected:
  void open(const std::string& config = "") {
    IntakeTest::open(config);
  }
  // A stored object of `cls` with these attributes; its OBID.
  static std::string store(const char* cls, Attrs attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (const auto& [name, value] : attrs) EXPECT_EQ(objSetAttribute(o, name, value), 0) << name;
    EXPECT_EQ(dbStoreObject(o), 0) << cls;
    std::string obid = text(o, "OBID");
    objDispose(o);
    return obid;
  }
  static std::string text(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "<none>";
  }
  // An attribute of a stored object as the store holds it, "<gone>" without the object.
  static std::string stored(const std::string& obid, const char* a) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "<gone>";
    std::string v = text(o, a);
    objDispose(o);
    return v;
  }
  // The stored relation's transformation as text, "<gone>" without the relation.
  static std::string trafo(const std::string& obid) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "<gone>";
    SetOfStrings cells = nullptr;
    integer mfail = -1;
    string t = nullptr;
    std::string out = "<none>";
    if (_g3GetTrafoAtClass(nullptr, 0, o, &cells, &mfail) == 0 && mfail == 0 && g7TrafoToString(cells, &t, &mfail) == 0)
      out = t ? t : "<none>";
    nlsStrFree(t);
    low_set_destroy(&cells);
    objDispose(o);
    return out;
  }
  static std::vector<std::string> strings(SetOfStrings s) {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(s); ++i) out.emplace_back(low_set_get_str(s, i) ? low_set_get_str(s, i) : "<null>");
    return out;
  }
  static std::vector<std::string> obids(SetOfObjects s) {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(s, i)), "OBID"));
    return out;
  }
  // The model information of an information item as "name=value" in name order.
  static std::string infos(ObjectPtr item) {
    NVSET nvs = nullptr;
    objGetNameValueSet(item, "x0ModelInfos", &nvs);
    std::map<std::string, std::string> sorted;
    for (int i = 0; i < dlow_nvs_size(nvs); ++i) {
      string n = nullptr, v = nullptr;
      dlow_nvs_get_byi(nvs, i, &n, &v);
      sorted[n ? n : ""] = v ? v : "";
    }
    dlow_nvs_destroy(&nvs);
    std::string out;
    for (const auto& [n, v] : sorted) out += (out.empty() ? "" : " ") + n + "=" + v;
    return out;
  }
  plttest::SiteTable site_;
};

}  // namespace ipcsave

#endif
