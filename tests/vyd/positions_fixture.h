// Fixture of the assembly-position tests: stored parts with their masters, structure
// relations made as the creation exits make them, the occurrence table read row by row,
// the texts shown by identifier and the workbench's position variable.
#ifndef TESTS_VYD_POSITIONS_FIXTURE_H
#define TESTS_VYD_POSITIONS_FIXTURE_H

#include <map>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace positions {

using exits::arg;

// One row of x0TrafoList as the test reads it ("<unset>" for an unset cell).
struct Row {
  std::string index, name, m11, m44;
  bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.index << "," << r.name << "," << r.m11 << "," << r.m44 << "}";
}

class PositionsTest : public exits::ExitsTest {
 protected:
  void SetUp() override {
    exits::ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  void TearDown() override {
    cfgSetHostName(nullptr);
    exits::ExitsTest::TearDown();
  }

  // A stored object of the class with the attributes; its OBID.
  std::string stored(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, attrs);
    objSetAttribute(o, "CurDbName", "main");
    EXPECT_EQ(dbStoreObject(o), 0) << cls;
    return text(o, "OBID");
  }
  ObjectPtr load(const std::string& obid) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return nullptr;
    owned_.push_back(o);
    return o;
  }
  // A stored part revision with its stored master (of the same part number).
  ObjectPtr part(const char* number) {
    ObjectPtr rev = load(stored("Part", {{"PartNumber", number}, {"Revision", "A"}}));
    ObjectPtr master = load(stored("PartMstr", {{"PartNumber", number}}));
    stored("ItmRvPsm", {{"Left", text(rev, "OBID").c_str()}, {"Right", text(master, "OBID").c_str()}});
    masters_[text(rev, "OBID")] = master;
    return rev;
  }
  ObjectPtr masterOf(ObjectPtr rev) { return masters_[text(rev, "OBID")]; }

  // A relation of the class between the assembly and the child's master, made by the
  // platform from a creation dialog with the quantity (none: the dialog's default).
  ObjectPtr relation(const char* cls, ObjectPtr assembly, ObjectPtr child, const char* quantity, integer* mfail,
                     PLTstatus* status = nullptr) {
    ObjectPtr dialog = nullptr, rel = nullptr;
    EXPECT_EQ(_SetUpDialog(cls, 0, cls, "CreateDialogC", nullptr, nullptr, nullptr, &dialog, mfail), 0);
    owned_.push_back(dialog);
    if (dialog) objSetAttribute(dialog, "Quantity", quantity);
    PLTstatus st =
        _CreateStructRelation2(cls, 0, cls, assembly, masterOf(child), nullptr, dialog, &rel, mfail);
    if (status) *status = st;
    else EXPECT_EQ(st, 0);
    if (rel) owned_.push_back(rel);
    return rel;
  }

  static std::string cell(ObjectPtr rel, int row, const char* col) {
    string v = nullptr;
    objGetTableAttribute(rel, "x0TrafoList", row, col, &v);
    return v ? v : "<unset>";
  }
  static std::vector<Row> rows(ObjectPtr rel) {
    int n = 0;
    objGetTableSize(rel, "x0TrafoList", &n);
    std::vector<Row> out;
    for (int r = 0; r < n; ++r)
      out.push_back({cell(rel, r, "x0TrafoIndex"), cell(rel, r, "g0InstanceName"), cell(rel, r, "TMatrix11"),
                     cell(rel, r, "TMatrix44")});
    return out;
  }
  // The relation out of the store (when it is still there), so that the next case may
  // relate the same parts again.
  static void drop(ObjectPtr rel) { dbDeleteObject(text(rel, "OBID").c_str()); }
  // The relation as the store holds it now, null when it is gone.
  ObjectPtr reloaded(ObjectPtr rel) { return load(text(rel, "OBID")); }

  // Writes rows straight into the table: index, name and the first cell per row.
  static void fill(ObjectPtr rel, const std::vector<Row>& want) {
    for (size_t r = 0; r < want.size(); ++r) {
      auto put = [&](const char* col, const std::string& v) {
        ASSERT_EQ(objSetTableAttribute(rel, "x0TrafoList", static_cast<int>(r), col,
                                       v == "<unset>" ? nullptr : v.c_str()),
                  0);
      };
      put("x0TrafoIndex", want[r].index);
      put("g0InstanceName", want[r].name);
      put("TMatrix11", want[r].m11);
      put("TMatrix44", want[r].m44);
    }
  }

  // The identifiers shown since the last call, with their inserts when they have any.
  std::vector<std::string> shown() {
    std::vector<std::string> ids;
    const auto all = shownTexts();
    for (size_t i = seen_; i < all.size(); ++i)
      if (!all[i].id.empty()) ids.push_back(all[i].id + (all[i].inserts.empty() ? "" : " " + all[i].inserts));
    seen_ = all.size();
    return ids;
  }
  void forgetShown() { shown(); }

  std::string dynMat() {
    string v = nullptr;
    integer mfail = 0;
    _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0DynMat", "x0DynMatVal", &v, &mfail);
    return taken(v);
  }
  void setDynMat(const char* value) {
    integer mfail = 0;
    ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0DynMat", "x0DynMatVal", value, &mfail), 0);
  }
  static SetOfStrings trafo(const char* first = "1") {
    SetOfStrings s = low_set_create_str(16);
    const char* id[16] = {first, "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1"};
    for (const char* v : id) low_set_add_str(s, v);
    return s;
  }

  std::map<std::string, ObjectPtr> masters_;
  size_t seen_ = 0;
};

// A site answer that refuses the permission to change a structure.
inline PLTstatus refusePermission(void** a) {
  *arg<integer*>(a, 1) = 5;
  return 0;
}

}  // namespace positions

#endif
