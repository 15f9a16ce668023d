// Fixture of the V5 save's handlers (CATIA files, design tables, sub-assemblies, part
// data): a home with the exchange hosts, the generic layer, the product and the neighbour
// table; update data built from a map; the file creation exit replaced by a site row that
// stores the file (and, as asked, a new part, a document and a relation, or fails); and
// readers of what was stored and shown.
#ifndef TESTS_VYD_V5SAVE_FIXTURE_H
#define TESTS_VYD_V5SAVE_FIXTURE_H

#include <map>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "frames_check.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7ipc.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace v5save {

using namespace exchtest;
using V = std::vector<std::string>;
using Slots = std::map<std::string, std::string>;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

inline std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

// What the site's file creation does and saw.
struct Creation {
  integer failure = 0;       // the exit's application failure (1176: the dialog cancelled)
  bool newPart = false;      // a part created with the file when none exists
  bool withDocument = false; // a document handed back with the file
  bool withRelation = false; // a relation (part to document) handed back
  std::string partAttrs, infos;  // the names the exit received, in order
  int calls = 0;
};
inline Creation& creation() {
  static Creation c;
  return c;
}

inline std::string names(NVSET set) {
  std::string out;
  for (int i = 0; i < dlow_nvs_size(set); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(set, i, &n, &v);
    out += std::string(out.empty() ? "" : ",") + n + "=" + (v ? v : "");
  }
  return out;
}

// x3CreateFileForUpdtExt as a site gives it: the file stored under its part number.
inline PLTstatus siteCreateFile(void** a) {
  Creation& c = creation();
  ++c.calls;
  ObjectPtr file = arg<ObjectPtr>(a, 0);
  PLTconstString number = arg<PLTconstString>(a, 2);
  c.infos = names(arg<NVSET>(a, 3));
  c.partAttrs = names(arg<NVSET>(a, 4));
  ObjectPtr existing = arg<ObjectPtr>(a, 6);
  ObjectPtr* part = arg<ObjectPtr*>(a, 7);
  ObjectPtr* doc = arg<ObjectPtr*>(a, 8);
  ObjectPtr* rel = arg<ObjectPtr*>(a, 9);
  integer* mfail = arg<integer*>(a, 11);
  *part = *doc = *rel = nullptr;
  *mfail = 0;
  objSetAttribute(file, "x0ExMapName", number);
  objSetAttribute(file, "WorkingRelativePath", number);  // whence its exchange-map name comes
  objSetAttribute(file, "x0ExMapFileName", arg<PLTconstString>(a, 1));
  PLTstatus st = dbStoreObject(file);
  if (st == 0 && c.newPart && !existing) {
    objNew("Part", part);
    objSetAttribute(*part, "PartNumber", number);
    st = dbStoreObject(*part);
  }
  if (st == 0 && c.withDocument) {
    objNew("ProdBI", doc);
    objSetAttribute(*doc, "DocumentName", number);
    st = dbStoreObject(*doc);
  }
  ObjectPtr owner = *part ? *part : existing;
  if (st == 0 && c.withRelation && owner && *doc) {
    objNew("PartDoc", rel);
    objSetAttribute(*rel, "Left", text(owner, "OBID").c_str());
    objSetAttribute(*rel, "Right", text(*doc, "OBID").c_str());
    st = dbStoreObject(*rel);
  }
  *mfail = c.failure;
  return st;
}

// A site's post hook of new component data that gives the file its working path and its
// format, which the platform's registration leaves unset.
inline PLTstatus siteWorkingPath(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  objSetAttribute(self, "WorkingRelativePath", text(self, "RelativePath").c_str());
  objSetAttribute(self, "WorkingPathFormat", "UNIX");
  arg<integer*>(a, 1)[0] = 0;
  return 0;
}

class V5SaveTest : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    open(config_);
    registerLookup(getMethodPtr);
    ASSERT_EQ(smSetSession(plttest::ownUser().c_str(), "ux", "local"), 0);
    creation() = Creation{};
    site_.replace("g0GenModx3CreateFileForUpdtExt", &siteCreateFile);
    putExchVar("g0Exmap", "/xmap");  // as the save stored it from its request before the walk
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    if (mgr_) sys_objset_rm(&mgr_);
    ExchTest::TearDown();
  }
  // The update data of a case.
  void data(const Objects& objs) {
    if (mgr_) sys_objset_rm(&mgr_);
    mgr_ = objset(objs);
  }
  sysObj* obj(const char* key) { return sys_objset_obj_get(mgr_, key); }
  Slots slots(const char* key) { return objects(mgr_)[key]; }
  // A stored object; the copy in memory is released at teardown.
  ObjectPtr stored(const char* cls, std::initializer_list<std::pair<const char*, std::string>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (const auto& [n, v] : attrs) EXPECT_EQ(objSetAttribute(o, n, v.c_str()), 0) << n;
    EXPECT_EQ(dbStoreObject(o), 0);
    owned_.push_back(o);
    return o;
  }
  // What the workbench's component and assembly creation read: the workbench object, the
  // user's product work location "/work" and the CATIA files in the exchange map.
  void productWorkLocation(std::initializer_list<std::pair<const char*, const char*>> xmapFiles) {
    fs::create_directories(ux_ + "/work");
    storeUxOwner("WorkSDir", "wux", "/work");
    preferProductWorkLocation("wux");
    storeWorkbenchObject();
    for (const auto& [path, content] : xmapFiles) spit(ux_ + path, content);
    site_.replace("x0CTFilex3CreateCmpDataPost", &siteWorkingPath);
  }
  static int count(const char* cls) {
    SetOfObjects all = nullptr;
    dbQueryAttr(cls, "Class", 1, "*", &all);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  static bool isStored(const std::string& obid) {
    ObjectPtr o = nullptr;
    const bool found = !obid.empty() && dbLoadObject(obid.c_str(), &o) == 0;
    objDispose(o);
    return found;
  }
  V shownIds() const {
    V out;
    for (const auto& t : shownTexts()) out.push_back(t.id);
    return out;
  }
  static V strings(SetOfStrings s) {
    V out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(low_set_get_str(s, i));
    return out;
  }

  std::string config_;
  sysObjSet* mgr_ = nullptr;
  std::vector<ObjectPtr> owned_;
  plttest::SiteTable site_;
};

}  // namespace v5save

#endif
