// Fixture of the synchronisation's node handlers: the save fixture's home (hosts, vault,
// product table), a synchronisation tree built from a map of
// nodes, stored parts, models and relations, the run cache, and after every test the
// check that no database frame is left open.
#ifndef TESTS_VYD_SYNCH_FIXTURE_H
#define TESTS_VYD_SYNCH_FIXTURE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "save_fixture.h"
#include "sysutil/sys_list.h"
#include "vyd/src/x3Synch.h"

namespace synchtest {

using namespace savetest;

// The body a test runs inside a message of its own: a synchronisation's handlers run
// inside its message, whose frames are the handlers' own.
inline std::function<PLTstatus()>*& currentBody() {
  static std::function<PLTstatus()>* body = nullptr;
  return body;
}
// A frame a handler left open would be rolled back when the message returns: the check
// runs inside the message, after the handler.
inline PLTstatus runCurrentBody(void**) {
  PLTstatus st = (*currentBody())();
  EXPECT_EQ(dbOpenFrames(), 0) << "a handler left a database frame open";
  return st;
}

// What the site's creation exit saw, and what it is to answer.
struct Created {
  std::string cls, file, partNumber;
  V infoNames, partAttrNames;
  int count = 0;
  bool cancel = false;
};
inline Created& created() {
  static Created c;
  return c;
}

inline V namesOf(NVSET set) {
  V out;
  for (int i = 0; i < dlow_nvs_size(set); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(set, i, &n, &v);
    out.push_back(n);
  }
  return out;
}

// A site's creation exit: the file object named after the exchange-map file, placed in the
// vault and stored (a dynamic object is not), one line said; or the creation cancelled.
inline PLTstatus siteCreate(void** a) {
  Created& c = created();
  ObjectPtr obj = arg<ObjectPtr>(a, 0);
  c.cls = x3synch::attr(obj, "Class");
  c.file = arg<PLTconstString>(a, 1);
  c.partNumber = arg<PLTconstString>(a, 2);
  c.infoNames = namesOf(arg<NVSET>(a, 3));
  c.partAttrNames = namesOf(arg<NVSET>(a, 4));
  for (int i : {7, 8, 9}) arg<ObjectPtr*>(a, i)[0] = nullptr;
  SetOfStrings stats = arg<SetOfStrings>(a, 10);
  string t = nullptr;
  if (c.cancel) {
    nlsGetText("87x0CTFile010", nullptr, &t);
    low_set_add_str(stats, t);
    nlsStrFree(t);
    *arg<integer*>(a, 11) = 1176;
    return 0;
  }
  ++c.count;
  const std::string tail = c.file.substr(c.file.find_last_of('/') + 1);
  const std::string stem = tail.substr(0, tail.find('.'));
  objSetAttribute(obj, "OwnerDirName", "vault1");
  objSetAttribute(obj, "RelativePath", tail.c_str());
  objSetAttribute(obj, "WorkingRelativePath", tail.c_str());
  objSetAttribute(obj, "x0ExMapName", stem.c_str());
  objSetAttribute(obj, "DataItemDesc", c.partNumber.c_str());
  low_set_add_str(stats, "created");
  *arg<integer*>(a, 11) = 0;
  int dynamic = 0;
  metaIsClassDynamic(g0tree::meta(), c.cls.c_str(), &dynamic);
  if (!dynamic) return dbStoreObject(obj);
  // A dynamic file object stands for the stored file it was made from.
  ObjectPtr file = nullptr;
  objNew("CGM", &file);
  objCopyLikeAttributes(file, obj);
  PLTstatus dstat = dbStoreObject(file);
  objSetAttribute(obj, "OBID", x3synch::attr(file, "OBID").c_str());
  objDispose(file);
  return dstat;
}

// A table carries no standard attributes of a part.
inline PLTstatus noStandardData(void** a) {
  arg<SetOfStrings*>(a, 4)[0] = low_set_create_str(1);
  arg<SetOfStrings*>(a, 5)[0] = low_set_create_str(1);
  *arg<integer*>(a, 6) = 0;
  return 0;
}

inline methodPtr_t modelDefault(const char* message) {
  std::string key = std::string("g0GenMod") + message;
  methodPtr_t entry = nullptr;
  getMethodPtr(key.data(), &entry);
  return entry;
}

class SynchTest : public SaveTest {
 public:
  void SetUp() override {
    SaveTest::SetUp();
    created() = Created{};
  }
  void TearDown() override {
    EXPECT_EQ(dbOpenFrames(), 0) << "a handler left a database frame open";
    sys_objset_rm(&tree_);
    ulyObjDisposeAll(&cache_);
    low_set_destroy(&stats_);
    SaveTest::TearDown();
  }
  // What the workbench's part creation with a CATIA file reads: the vault's owner a real
  // account, the product work location (the vault's directory, so that the vault's checks
  // see the files placed there) in the session's preferences, and the stored workbench
  // object, whose relation classes the documents take.
  void workbenchPlace() {
    SetOfObjects vaults = nullptr;
    dbQueryAttr("VaultDir", "OwnerDirName", 0, "vault1", &vaults);
    for (int i = 0; i < low_set_size(vaults); ++i) {
      auto* v = static_cast<ObjectPtr>(low_set_get(vaults, i));
      objSetAttribute(v, "OwnerName", sessionUser().c_str());
      dbStoreObject(v);
    }
    ulyObjDisposeAll(&vaults);
    storeUxOwner("WorkSDir", "pwl", "/vault");
    preferProductWorkLocation("pwl");
    storeWorkbenchObject();
  }
  // The answers still queued for the dialog go.
  static void dropAnswers(const char* dialog) {
    for (string left = nullptr; uiTakeAnswer(dialog, &left) == 0 && left; left = nullptr) nlsStrFree(left);
  }
  // The user's answers to a process creation's dialogs: the new part confirmed, its
  // CATProcess file placed in the first vault, its process document made as proposed.
  // Answers an earlier run left unused go first.
  void confirmProcessDialogs() {
    const std::pair<const char*, const char*> answers[] = {
        {"PartCre", "OKButton"}, {"x0CatPrcCre", "OKButton\nOwnerDirName=vault1"}, {"x0CatPrcPrep", "OKButton"}};
    for (const auto& [dialog, answer] : answers) {
      dropAnswers(dialog);
      ASSERT_EQ(uiQueueAnswer(dialog, answer), 0) << dialog;
    }
  }
  // The tree of the nodes; an earlier tree goes.
  void tree(const Objects& nodes) {
    sys_objset_rm(&tree_);
    tree_ = objset(nodes);
  }
  // The design-table classes stand below g0GenBin, the messages their creation needs below
  // g0GenMod: a site answers them for the tables (the model name by the models' default).
  void designTableSite() {
    site_.replace("x0GenDesx3CreateFileForUpdtExt", siteCreate);
    site_.replace("x0GenDesInflateModelname", modelDefault("InflateModelname"));
    site_.replace("x0GenDesx3GetStdDataForCADExt", noStandardData);
  }
  // The handler call run inside a message, as the synchronisation message runs it.
  PLTstatus inMessage(std::function<PLTstatus()> body) {
    currentBody() = &body;
    site_.replace("PdmSessnx7SynchTestBody", runCurrentBody);
    PLTstatus mstat = -1;
    void* args[1] = {nullptr};
    int types[1] = {0};
    EXPECT_EQ(msgSend("x7SynchTestBody", "PdmSessn", nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 0, &mstat), 0);
    currentBody() = nullptr;
    return mstat;
  }
  // A configuration line taken in (the home opened again with the session's user).
  void configure(const std::string& line) {
    addConfig(line + "\n");
    reopen();
    ASSERT_EQ(smSetSession(plttest::ownUser().c_str(), "ux", "local"), 0);
  }
  sysObj* node(const char* key) { return sys_objset_obj_get(tree_, key); }
  std::string slotOf(const char* key, const char* slot) {
    const char* v = sys_obj_slotvalue_get(node(key), slot);
    return v ? v : "<none>";
  }
  std::map<std::string, std::string> slots(const char* key) { return objects(tree_)[key]; }
  // A stored object of the class with the attributes; its OBID.
  std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (const auto& [n, v] : attrs) EXPECT_EQ(objSetAttribute(o, n, v), 0) << n;
    EXPECT_EQ(dbStoreObject(o), 0) << cls;
    std::string obid = text(o, "OBID");
    objDispose(o);
    return obid;
  }
  std::string part(const char* number) { return store("Part", {{"PartNumber", number}}); }
  // A part revision's master, where the test gave it one: structure relations end there.
  std::string endOf(const std::string& obid) {
    auto m = masters_.find(obid);
    return m == masters_.end() ? obid : m->second;
  }
  std::map<std::string, std::string> masters_;
  std::string relation(const char* cls, const std::string& left, const std::string& rightPart,
                       std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    const std::string right = std::string(cls) == "ItmRvPsm" ? rightPart : endOf(rightPart);
    std::string obid = store(cls, attrs);
    ObjectPtr o = nullptr;
    dbLoadObject(obid.c_str(), &o);
    objSetAttribute(o, "Left", left.c_str());
    objSetAttribute(o, "Right", right.c_str());
    dbStoreObject(o);
    objDispose(o);
    return obid;
  }
  std::string stored(const std::string& obid, const char* attr) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0 || !o) return "<not stored>";
    std::string v = text(o, attr);
    objDispose(o);
    return v;
  }
  bool exists(const std::string& obid) { return stored(obid, "OBID") == obid; }
  // The relations of the class from left (and to right when given) in the store.
  std::vector<std::string> relationsOf(const char* cls, const std::string& left, const std::string& rightPart = "") {
    const std::string right = rightPart.empty() ? rightPart : endOf(rightPart);
    SetOfObjects found = nullptr;
    dbQueryAttr(cls, "Left", 0, left.c_str(), &found);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(found); ++i) {
      ObjectPtr o = static_cast<ObjectPtr>(low_set_get(found, i));
      if (right.empty() || text(o, "Right") == right) out.push_back(text(o, "OBID"));
    }
    ulyObjDisposeAll(&found);
    return out;
  }
  // A copy of the stored object put into the run cache.
  void cache(const std::string& obid) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(dbLoadObject(obid.c_str(), &o), 0);
    integer mfail = -1;
    ASSERT_EQ(x7AddObjToCache(o, &cache_, &mfail), 0);
    objDispose(o);
  }
  // The statistics lines of a list slot, element by element.
  V listOf(const char* key, const char* slot) {
    V out;
    const char* v = sys_obj_slotvalue_get(node(key), slot);
    for (int i = 0, n = v ? sys_strlist_len(v) : 0; i < n; ++i) out.push_back(sys_strlist_index(v, i));
    return out;
  }
  V shownSince(size_t from) const {
    V out;
    const auto all = shownTexts();
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].id);
    return out;
  }
  // A catalogue text without inserts, trimmed as the handlers keep it.
  static std::string catalogueText(const char* id) {
    string t = nullptr;
    nlsGetText(id, nullptr, &t);
    std::string out = t ? low_trimwr(t) : "";
    nlsStrFree(t);
    return out;
  }
  static std::string matrix16(int first = 1) {
    std::string m;
    for (int i = 0; i < 16; ++i) m += (i ? " " : "") + std::to_string(first + i);
    return m;
  }

  sysObjSet* tree_ = nullptr;
  SetOfObjects cache_ = nullptr;
  int updateOk_ = 1;
  SetOfStrings stats_ = nullptr;
};

}  // namespace synchtest

#endif
