// Saving the workbench as a session: the snapshot a real store of the workbench tree
// writes (item, model and relation objects, marks and flags, a shared item written once,
// a gone structure relation reported and left out), and the creation through the dialog,
// which files only the session it stored itself. A site's own store of an item still gets
// the whole snapshot at every item, and the snapshot comes out the same with it or without.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plt/objlist.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "wbtree_fixture.h"

extern "C" PLTstatus vydx0WbSessx3StoreWBSubtree(PLTconstString ClassName, ObjectPtr catiaItem,
                                                PLTconstString partOBID, SetOfStrings* vObjMgrSet, integer* mfail);

namespace {

using Slots = std::map<std::string, std::string>;

// What a site's store of one item was given: the item and the keys of the snapshot so far.
struct Received {
  std::string item;
  std::set<std::string> keys;
};
std::vector<Received>& received() {
  static std::vector<Received> r;
  return r;
}
bool& siteMarks() {
  static bool b = false;
  return b;
}

// A site's x3StoreWBSubtree that reads the snapshot it is given, marks the root item's
// object with the item (when siteMarks() is set) and leaves the item to the default store.
PLTstatus siteStore(void** a) {
  ObjectPtr item = exits::arg<ObjectPtr>(a, 1);
  SetOfStrings* set = exits::arg<SetOfStrings*>(a, 3);
  string obid = nullptr;
  objGetAttribute(item, "OBID", &obid);
  Received r{obid ? obid : "", {}};
  sysObjSet* mgr = vydut_conv_strlist_to_objmgr(*set);
  sysHTabGenCursor* c = nullptr;
  while (sys_objset_cursor_next(mgr, &c)) r.keys.insert(sys_objset_key_cget(c));
  if (sysObj* root = sys_objset_obj_get(mgr, "ROOT"); root && siteMarks())
    sys_obj_slot_set(root, ("SITE_" + r.item).c_str(), "seen");
  vydut_strset_destroy(set);
  *set = vydut_conv_objmgr_to_strlist(mgr);
  sys_objset_rm(&mgr);
  received().push_back(r);
  return vydx0WbSessx3StoreWBSubtree(exits::arg<PLTconstString>(a, 0), item, exits::arg<PLTconstString>(a, 2), set,
                                     exits::arg<integer*>(a, 4));
}

// A site's x3GetRelAttrForSaveSes that refuses every relation.
PLTstatus relAttrsRefused(void** a) {
  *exits::arg<integer*>(a, 4) = 1001;
  return 0;
}

class StoreSession : public wbtree::TreeTest {
 protected:
  // A stored structure relation of the OBID, as the workbench relation names it.
  void storeStructure(const char* obid) {
    ObjectPtr rel = make("AssmStrc", {{"OBID", obid}});
    ASSERT_EQ(dbStoreObject(rel), 0);
  }
  // Root model r0 (swap, active, marked; no description, no database), A below the root
  // with m1, B below A (structure relation dB1) and below the root as well.
  void layOut() {
    storeRoot({{"r0", "root-m", "x4MarkOn", "x0ModRep", "x4Act"}});
    ObjectPtr root = storedRoot();
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(root, "g0ModRepObjSet", &reps);
    objSetAttribute(static_cast<ObjectPtr>(low_set_get(reps, 0)), "x0SwapFlag", "x4SwapOn");
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail), 0);
    storeShownTree({{"dA", "ROOT", "A", "x4MarkOn", {{"ra", "m1"}}},
                    {"dB1", "A", "B", nullptr, {{"rb", "m2"}}},
                    {"dB2", "ROOT", "B", nullptr, {{"rb", "m2"}}}});
    storeStructure("dB1");
  }
  // The snapshot kept in the session, by key.
  std::map<std::string, Slots> snapshot(ObjectPtr session) {
    SetOfStrings list = nullptr;
    EXPECT_EQ(objListGetList(session, "x0ObjMgrSet", &list), 0);
    sysObjSet* mgr = vydut_conv_strlist_to_objmgr(list);  // the session's own list
    std::map<std::string, Slots> out;
    sysHTabGenCursor* c = nullptr;
    while (sys_objset_cursor_next(mgr, &c)) {
      sysObj* o = sys_objset_obj_cget(c);
      Slots s;
      sysHTabGenCursor* sc = nullptr;
      while (sys_obj_slot_cursor_next(o, &sc)) s[sys_obj_slotname_cget(sc)] = sys_obj_slotvalue_cget(sc);
      out[sys_objset_key_cget(c)] = s;
    }
    sys_objset_rm(&mgr);
    return out;
  }
  ObjectPtr newSession() {
    ObjectPtr s = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_ConstructItem("x0WbSess", 0, "x0WbSess", &s, &mfail), 0);
    owned_.push_back(s);
    return s;
  }
  static std::vector<std::string> list(const std::string& text) {
    std::vector<std::string> out;
    for (int i = 0, n = sys_strlist_len(text.c_str()); i < n; ++i) out.push_back(sys_strlist_index(text.c_str(), i));
    return out;
  }
  // The snapshot read from the root item down, depth first, with the identifiers the store
  // made (model and relation keys, the root level's relation ids) named by first use, so
  // that two stores of one workbench compare equal.
  static std::string canonical(const std::map<std::string, Slots>& snap) {
    std::map<std::string, std::string> made;
    for (const auto& [k, s] : snap) {
      if (s.count("CTITEM_ID")) continue;
      made.emplace(k, "");
      if (s.count("ASS_NODE_ID") && s.at("ASS_NODE_ID") == "ROOT") made.emplace(s.at("NHA_ID"), "");
    }
    int named = 0;
    auto name = [&](const std::string& v) {
      auto it = made.find(v);
      if (it == made.end()) return v;
      if (it->second.empty()) it->second = "#" + std::to_string(++named);
      return it->second;
    };
    std::string out;
    std::set<std::string> done;
    auto walk = [&](auto& self, const std::string& key) -> void {
      if (!done.insert(key).second || !snap.count(key)) return;
      out += name(key) + ":";
      std::vector<std::string> next;
      for (const auto& [slot, value] : snap.at(key)) {
        out += " " + slot + "=";
        if (slot != "DOCCOMS" && slot != "SUBASSRELATIONS") {
          out += name(value);
          continue;
        }
        for (const std::string& e : list(value)) {
          out += "{" + name(e) + "}";
          next.push_back(e);
        }
      }
      out += "\n";
      for (const std::string& k : next) self(self, k);
    };
    walk(walk, "ROOT");
    return out + std::to_string(snap.size()) + " objects\n";
  }
  // The workbench stored into the session: the application failure of the store.
  static integer storeInto(ObjectPtr session) {
    integer mfail = -1;
    EXPECT_EQ(_x3StoreWBContentsAtClass(nullptr, 0, session, &mfail), 0);
    return mfail;
  }
  std::string storedCanonically() {
    ObjectPtr session = newSession();
    EXPECT_EQ(storeInto(session), 0);
    return canonical(snapshot(session));
  }
  // Three levels below the root, C under A and under B, and a gone structure relation.
  void layOutDeeper() {
    storeRoot({{"r0", "root-m"}});
    storeShownTree({{"dA", "ROOT", "A", "x4MarkOn", {{"ra", "m1"}, {"ra2", "m1b"}}},
                    {"dB", "ROOT", "B"},
                    {"dC", "A", "C", nullptr, {{"rc", "m3", "x4MarkOn"}}},
                    {"dD", "C", "D", nullptr, {{"rd", "m4"}}},
                    {"dE", "B", "E"},
                    {"dC2", "B", "C"},
                    {"dF", "A", "F"}});
    for (const char* rel : {"dC", "dD", "dE", "dC2"}) storeStructure(rel);
  }
  void TearDown() override {
    received().clear();
    siteMarks() = false;
    wbtree::TreeTest::TearDown();
  }
  // The key of the object whose slot has the value.
  static std::string keyWith(const std::map<std::string, Slots>& snap, const char* slot, const std::string& value) {
    for (const auto& [k, s] : snap)
      if (s.count(slot) && s.at(slot) == value) return k;
    return "";
  }
};

TEST_F(StoreSession, AnEmptyWorkbenchGivesTheRootItemAlone) {
  storeRoot({});
  ObjectPtr session = newSession();
  integer mfail = -1;
  ASSERT_EQ(_x3StoreWBContentsAtClass(nullptr, 0, session, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const auto snap = snapshot(session);
  ASSERT_EQ(snap.size(), 1u);
  const Slots& root = snap.at("ROOT");
  EXPECT_EQ(root.at("EDESC_ID"), "ROOT");
  EXPECT_EQ(root.at("CTITEM_ID"), "ROOT");
  EXPECT_EQ(root.at("CLASSNAME"), "x0CTRtIt");
  EXPECT_EQ(root.at("FETCHED"), "+");
  EXPECT_EQ(root.count("DOCCOMS") + root.count("SUBASSRELATIONS") + root.count("ISCOMPONENT"), 0u);
  const auto events = plttest::windowEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
            (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(StoreSession, TheTreeIsWrittenWithItsModelsMarksAndRelations) {
  layOut();
  ObjectPtr session = newSession();
  integer mfail = -1;
  ASSERT_EQ(_x3StoreWBContentsAtClass(nullptr, 0, session, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  const auto snap = snapshot(session);
  // ROOT, A, B, three models, three relations: B is written once.
  ASSERT_EQ(snap.size(), 9u);

  const Slots& root = snap.at("ROOT");
  const auto rootModels = list(root.at("DOCCOMS"));
  ASSERT_EQ(rootModels.size(), 1u);
  const Slots& r0 = snap.at(rootModels[0]);
  EXPECT_EQ(r0.at("ID"), "root-m");
  EXPECT_EQ(r0.at("DESCRIPTION"), "-");
  EXPECT_EQ(r0.count("DB_NAME"), 0u);
  EXPECT_EQ(r0.at("SWAP"), "1");
  EXPECT_EQ(r0.at("CHANGEABLE"), "1");
  EXPECT_EQ(r0.at("DRAW"), "0");
  EXPECT_EQ(r0.at("ACTIVE"), "1");
  EXPECT_EQ(r0.at("MARKED"), "1");
  EXPECT_EQ(r0.at("CLASSNAME"), "x0CTFile");
  EXPECT_EQ(r0.at("SYNTACTICAL_FORMAT"), "CATIA");
  EXPECT_EQ(r0.at("CREATING_SYSTEM"), "CATIA 4.1.5");

  const Slots& a = snap.at("A");
  EXPECT_EQ(a.at("EDESC_ID"), "A");
  EXPECT_EQ(a.at("MARKED"), "x4MarkOn");
  EXPECT_EQ(a.at("CLASSNAME"), "x0CTItem");
  EXPECT_EQ(snap.at(list(a.at("DOCCOMS")).at(0)).at("ID"), "m1");
  EXPECT_EQ(snap.at(list(a.at("DOCCOMS")).at(0)).at("SWAP"), "0");

  // The root's children under new relation ids, in display order; B's second parent
  // still names it.
  const auto top = list(root.at("SUBASSRELATIONS"));
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(snap.at(top[0]).at("SUBASSRELATIONS"), "A");
  EXPECT_EQ(snap.at(top[1]).at("SUBASSRELATIONS"), "B");
  EXPECT_EQ(snap.at(top[0]).at("ASS_NODE_ID"), "ROOT");
  EXPECT_NE(snap.at(top[0]).at("NHA_ID"), "dA");
  EXPECT_EQ(snap.at(top[0]).at("NHA_ID"), snap.at(top[0]).at("ASS_ITEM_ID"));
  EXPECT_EQ(snap.at(top[0]).count("HAS_TRAFO"), 0u);
  // Below A the relation id is the structure relation's.
  const auto belowA = list(a.at("SUBASSRELATIONS"));
  ASSERT_EQ(belowA.size(), 1u);
  const Slots& ab = snap.at(belowA[0]);
  EXPECT_EQ(ab.at("NHA_ID"), "dB1");
  EXPECT_EQ(ab.at("ASS_NODE_ID"), "A");
  EXPECT_EQ(ab.at("SUBASSRELATIONS"), "B");
  EXPECT_EQ(snap.at("B").at("EDESC_ID"), "B");
  EXPECT_EQ(list(snap.at("B").at("DOCCOMS")).size(), 1u);
}

TEST_F(StoreSession, AChildWhoseStructureRelationIsGoneIsReportedAndLeftOut) {
  storeRoot({});
  storeShownTree({{"dA", "ROOT", "A"}, {"dB", "A", "B"}, {"dC", "A", "C"}});
  storeStructure("dC");
  ObjectPtr session = newSession();
  integer mfail = -1;
  ASSERT_EQ(_x3StoreWBContentsAtClass(nullptr, 0, session, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const auto snap = snapshot(session);
  EXPECT_EQ(snap.count("B"), 0u);
  ASSERT_EQ(snap.count("C"), 1u);
  EXPECT_EQ(list(snap.at("A").at("SUBASSRELATIONS")).size(), 1u);
  std::vector<std::string> ids;
  for (const auto& t : shownTexts()) ids.push_back(t.id);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "23g0GenItm006"), 1);
}

TEST_F(StoreSession, NoRootItemStoresNothing) {
  ObjectPtr session = newSession();
  integer mfail = -1;
  ASSERT_EQ(_x3StoreWBContentsAtClass(nullptr, 0, session, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  SetOfStrings list = nullptr;
  objListGetList(session, "x0ObjMgrSet", &list);
  EXPECT_EQ(low_set_size(list), 0);
}

// Sessions stand below the generic document class (its Open reaches theirs), yet a query
// of documents by their name still finds documents only.
TEST_F(StoreSession, DocumentQueriesByNameFindNoSessions) {
  ObjectPtr session = make("x0WbSess", {{"x0SessionName", "Work"}});
  ASSERT_EQ(dbStoreObject(session), 0);
  ObjectPtr doc = make("ProdBI", {{"DocumentName", "D-1"}});
  ASSERT_EQ(dbStoreObject(doc), 0);
  SetOfObjects hits = nullptr;
  ASSERT_EQ(dbQueryAttr("GenDoc", "DocumentName", 1, "*", &hits), 0);
  EXPECT_EQ(wbtree::obids(hits), std::vector<std::string>{text(doc, "OBID")});
  ulyObjDisposeAll(&hits);
}

// A site's own store of an item, replacing the default and leaving the item to it, is sent
// for every item with the whole snapshot written so far, and what it adds to the set stays.
TEST_F(StoreSession, ASiteStoreOfAnItemGetsTheWholeSnapshotAndKeepsWhatItAdds) {
  layOut();
  site_.replace("x0WbSessx3StoreWBSubtree", &siteStore);
  siteMarks() = true;
  ObjectPtr session = newSession();
  ASSERT_EQ(storeInto(session), 0);
  const auto snap = snapshot(session);
  std::vector<std::string> items;
  for (const Received& r : received()) items.push_back(r.item);
  // B is sent under A and again under the root, where it is not written twice.
  ASSERT_EQ(items, (std::vector<std::string>{"ROOT", "A", "B", "B"}));
  EXPECT_TRUE(received()[0].keys.empty());
  // A's send carries the root, its model and the relation to A.
  const auto top = list(snap.at("ROOT").at("SUBASSRELATIONS"));
  EXPECT_EQ(received()[1].keys,
            (std::set<std::string>{"ROOT", list(snap.at("ROOT").at("DOCCOMS")).at(0), top.at(0)}));
  // Under A, B's send carries A; under the root it carries B's subtree stored before.
  EXPECT_EQ(received()[2].keys.count("A"), 1u);
  EXPECT_EQ(received()[3].keys.count("B"), 1u);
  EXPECT_EQ(received()[3].keys.count(top.at(1)), 1u);
  for (const char* seen : {"SITE_A", "SITE_B"}) EXPECT_EQ(snap.at("ROOT").at(seen), "seen") << seen;
  EXPECT_EQ(snap.size(), 9u);
}

// Each item crossing as the whole set (a site's store standing in at every item) or the
// store holding the snapshot to itself: the same snapshot and the same texts.
TEST_F(StoreSession, TheSnapshotIsTheSameWhetherEveryItemCrossesAsASetOrNot) {
  layOutDeeper();
  const std::string held = storedCanonically();
  const size_t textsHeld = shownTexts().size();
  site_.replace("x0WbSessx3StoreWBSubtree", &siteStore);
  const std::string crossed = storedCanonically();
  // ROOT, A, C, D, B, E and C again; F's structure relation is gone, so F is not sent.
  EXPECT_EQ(received().size(), 7u);
  EXPECT_EQ(held, crossed);
  EXPECT_NE(held.find("SUBASSRELATIONS={#"), std::string::npos) << held;
  EXPECT_EQ(shownTexts().size() - textsHeld, textsHeld);
}

// A store that fails deep in the tree leaves the session's snapshot as it was, and the
// next store of the same workbench writes the whole tree again.
TEST_F(StoreSession, AFailedStoreLeavesTheSnapshotAndTheNextStoreIsWhole) {
  layOutDeeper();
  ObjectPtr session = newSession();
  ASSERT_EQ(storeInto(session), 0);
  const std::string whole = canonical(snapshot(session));
  site_.replace("x0WkBnchx3GetRelAttrForSaveSes", &relAttrsRefused);
  EXPECT_EQ(storeInto(session), 1001);
  EXPECT_EQ(canonical(snapshot(session)), whole);
  site_.restore("x0WkBnchx3GetRelAttrForSaveSes");
  EXPECT_EQ(storedCanonically(), whole);
}

class CreateSession : public StoreSession {
 protected:
  std::vector<std::string> sessionsNamed(const char* name) {
    SetOfObjects hits = nullptr;
    dbQueryAttr("x0WbSess", "x0SessionName", 0, name, &hits);
    std::vector<std::string> out = wbtree::obids(hits);
    ulyObjDisposeAll(&hits);
    return out;
  }
};

TEST_F(CreateSession, TheDialogStoresTheSessionWithItsSnapshotAndOnlyItIsFiled) {
  layOut();
  // Another user's session of the same name stands in the store already.
  ObjectPtr other = make("x0WbSess", {{"x0SessionName", "Work"}});
  ASSERT_EQ(dbStoreObject(other), 0);
  string user = nullptr;
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  ASSERT_EQ(dbStoreObject(make("Home", {{"OBID", "HOME0"}, {"OwnerName", user ? user : ""}})), 0);
  ASSERT_EQ(uiQueueAnswer("x1WSCre", "OKButton\nx0SessionName=Work"), 0);
  SetOfObjects sessions = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3CreateInt("x0WbSess", 0, "x0WbSess", &sessions, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const auto named = sessionsNamed("Work");
  ASSERT_EQ(named.size(), 2u);
  ASSERT_EQ(low_set_size(sessions), 1);
  ObjectPtr mine = static_cast<ObjectPtr>(low_set_get(sessions, 0));
  EXPECT_EQ(text(mine, "OBID"), named[1]);
  EXPECT_EQ(snapshot(mine).size(), 9u);
  // Filed in the user's home: the new session, not the other one of its name.
  SetOfObjects filed = nullptr;
  ASSERT_EQ(dbQueryAttr("ColItm", "Left", 0, "HOME0", &filed), 0);
  ASSERT_EQ(low_set_size(filed), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(filed, 0)), "Right"), named[1]);
  ulyObjDisposeAll(&filed);
  ulyObjDisposeAll(&sessions);
}

TEST_F(CreateSession, ACancelledDialogStoresNothing) {
  layOut();
  SetOfObjects sessions = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3Create("x0WbSess", 0, "x0WbSess", &mfail), 0);
  EXPECT_EQ(mfail, 1176);
  ASSERT_EQ(_x3CreateInt("x0WbSess", 0, "x0WbSess", &sessions, &mfail), 0);
  EXPECT_EQ(mfail, 1176);
  EXPECT_EQ(sessions, nullptr);
  SetOfObjects all = nullptr;
  dbQueryAttr("x0WbSess", "OBID", 1, "*", &all);
  EXPECT_EQ(low_set_size(all), 0);
  ulyObjDisposeAll(&all);
}

}  // namespace
