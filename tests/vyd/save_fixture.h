// Fixture of the model, component and container saves: a home with the hosts of the
// exchange fixture, the product's table, a vault directory "/vault" on "ux" of the
// session's own user (the test process's account), stored CATIA file objects in it,
// exchange files on "ux" and the shown texts.
#ifndef TESTS_VYD_SAVE_FIXTURE_H
#define TESTS_VYD_SAVE_FIXTURE_H

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace savetest {

using namespace exchtest;
using V = std::vector<std::string>;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

class SaveTest : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    open();
    registerLookup(getMethodPtr);
    ASSERT_EQ(smSetSession(plttest::ownUser().c_str(), "ux", "local"), 0);
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("VaultDir", &o), 0);
    objSetAttribute(o, "OwnerDirName", "vault1");
    objSetAttribute(o, "OwnerName", "vault1");
    objSetAttribute(o, "HostName", "ux");
    objSetAttribute(o, "FullPath", "/vault");
    objSetAttribute(o, "UsrName", plttest::ownUser().c_str());
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
    fs::create_directories(ux_ + "/vault");
    fs::create_directories(ux_ + "/xmap");
    putExchVar("g0Exmap", "/xmap");  // as the request that brought the component list stored it
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    for (SetOfStrings& s : sets_) low_set_destroy(&s);
    ExchTest::TearDown();
  }
  // A stored file object of the class in the vault, named `file` there; the copy in
  // memory is released at teardown.
  ObjectPtr stored(const char* cls, const char* file, std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OwnerDirName", "vault1");
    objSetAttribute(o, "RelativePath", file);
    for (const auto& [n, v] : attrs) EXPECT_EQ(objSetAttribute(o, n, v), 0) << n;
    EXPECT_EQ(dbStoreObject(o), 0);
    owned_.push_back(o);
    return o;
  }
  // The object as the database holds it now.
  std::string storedText(ObjectPtr o, const char* attr) {
    ObjectPtr db = nullptr;
    if (dbLoadObject(text(o, "OBID").c_str(), &db) != 0 || !db) return "<not stored>";
    std::string v = text(db, attr);
    objDispose(db);
    return v;
  }
  static std::string text(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "<none>";
  }
  SetOfStrings set(const V& items) {
    SetOfStrings s = low_set_create_str(static_cast<int>(items.size()) + 1);
    for (const std::string& i : items) low_set_add_str(s, i.c_str());
    sets_.push_back(s);
    return s;
  }
  // A string answer, released: "<null>" for none.
  static std::string taken(string s) {
    std::string out = s ? s : "<null>";
    nlsStrFree(s);
    return out;
  }
  static V strings(SetOfStrings s) {
    V out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(low_set_get_str(s, i));
    return out;
  }
  // An exchange file on "ux" with the content.
  std::string exchangeFile(const std::string& name, const std::string& content, int mode = 0644) {
    const std::string local = ux_ + "/xmap/" + name;
    spit(local, content);
    chmod(local.c_str(), mode);
    return "/xmap/" + name;
  }
  // The names in the vault directory, sorted.
  std::set<std::string> vaultFiles() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(ux_ + "/vault")) out.insert(e.path().filename().string());
    return out;
  }
  std::string vaultFile(const std::string& name) const { return slurp(ux_ + "/vault/" + name); }
  V shownIds() const {
    V out;
    for (const auto& t : shownTexts()) out.push_back(t.id);
    return out;
  }
  void backups(bool on) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    objSetAttribute(p, "x1CreateBackupFile", on ? "+" : "-");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }

  std::vector<ObjectPtr> owned_;
  std::vector<SetOfStrings> sets_;
  plttest::SiteTable site_;
};

}  // namespace savetest

#endif
