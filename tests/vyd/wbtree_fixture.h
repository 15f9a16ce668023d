// What the workbench tree's tests read back (the OBIDs of a set's members, in order), and a
// fixture that lays out a tree in the stored workbench state: the context object's display
// relations with their child items and model representations, and the root item's models.
#ifndef TESTS_VYD_WBTREE_FIXTURE_H
#define TESTS_VYD_WBTREE_FIXTURE_H

#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/uievents.h"

namespace wbtree {

inline std::vector<std::string> obids(SetOfObjects s) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(s); ++i) {
    string v = nullptr;
    objGetAttribute(static_cast<ObjectPtr>(low_set_get(s, i)), "OBID", &v);
    out.push_back(v ? v : "");
  }
  return out;
}

// A model representation: its OBID, its model's OBID, its mark and its active state
// (none: unset).
struct Rep {
  const char* obid;
  const char* model;
  const char* mark = nullptr;
  const char* cls = "x0ModRep";
  const char* active = nullptr;
};

// One display relation: its OBID, the parent's OBID, the child item (none: no right
// member) with its mark and the representations shown below this occurrence.
struct Edge {
  const char* rel;
  const char* left;
  const char* item;
  const char* mark = nullptr;
  std::vector<Rep> reps = {};
  const char* cls = "x0CTItem";
};

// A site answer of the model representation's g3UpdateObject that fails by mfail.
inline PLTstatus updateRefused(void** a) {
  *exits::arg<integer*>(a, 2) = 1001;
  return 0;
}

class TreeTest : public exits::ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    uiBrowserClear();
    ObjectPtr bg = make("x0CTRtIt", {{"OBID", "BG"}});
    ASSERT_EQ(uiOpenBrowserWindow(bg, nullptr), 0);
  }

  // A representation object; its model is a CATIA file object with the model's OBID.
  ObjectPtr rep(const Rep& r) {
    ObjectPtr o = make(r.cls, {{"OBID", r.obid}});
    if (r.mark) objSetAttribute(o, "x0MarkInWorkbench", r.mark);
    if (r.active) objSetAttribute(o, "x0ActiveModel", r.active);
    if (r.model) objSetObject(o, "g0ModRepOrig", make("x0CTFile", {{"OBID", r.model}}));
    return o;
  }
  void setReps(ObjectPtr o, const std::vector<Rep>& reps) {
    SetOfObjects s = nullptr;
    for (const Rep& r : reps) ulyCopyObjectToSet(&s, rep(r));
    if (s) objSetSetOfObjects(o, "g0ModRepObjSet", s);
    ulyObjDisposeAll(&s);
  }
  // The item of a part "part-OBID", as the generic layer makes it (its relation to the part).
  ObjectPtr item(const Edge& e) {
    ObjectPtr it = make(e.cls, {{"OBID", e.item}});
    if (e.mark) objSetAttribute(it, "x0MarkInWorkbench", e.mark);
    setReps(it, e.reps);
    ObjectPtr orig = make("x2CIOrig", {{"Left", e.item}});
    objSetObject(orig, "RightMember", make("Part", {{"OBID", (std::string("part-") + e.item).c_str()}}));
    SetOfObjects origs = nullptr;
    ulyCopyObjectToSet(&origs, orig);
    objSetSetOfObjects(it, "g2GIOrigObjSet", origs);
    ulyObjDisposeAll(&origs);
    return it;
  }
  void storeTree(const std::vector<Edge>& edges) {
    SetOfObjects list = nullptr;
    for (const Edge& e : edges) {
      ObjectPtr r = make("x2CTItDp", {{"OBID", e.rel}, {"Left", e.left}});
      if (e.item) {
        objSetAttribute(r, "Right", e.item);
        objSetObject(r, "RightMember", item(e));
      }
      ulyCopyObjectToSet(&list, r);
    }
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
    objDispose(ctx);
    ulyObjDisposeAll(&list);
  }
  // The tree as the workbench shows a stored structure: each display relation shows the
  // structure relation of its own OBID, every item's models are fetched and its relation
  // to its part names the part by the item's own OBID.
  void storeShownTree(const std::vector<Edge>& edges) {
    storeTree(edges);
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
      objSetAttribute(r, "harvoOBID", text(r, "OBID").c_str());
      ObjectPtr it = nullptr, orig = nullptr;
      objGetObject(r, "RightMember", &it);
      if (!it) continue;
      objSetAttribute(it, "g0ModelsFetched", "+");
      SetOfObjects origs = nullptr;
      objGetSetOfObjects(it, "g2GIOrigObjSet", &origs);
      orig = static_cast<ObjectPtr>(low_set_get(origs, 0));
      objSetAttribute(orig, "Right", text(it, "OBID").c_str());
    }
    _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
    objDispose(ctx);
  }
  // The root item "ROOT" with the representations shown directly below it.
  void storeRoot(const std::vector<Rep>& reps, const char* mark = nullptr) {
    ObjectPtr root = make("x0CTRtIt", {{"OBID", "ROOT"}, {"g0ModelsFetched", "+"}});
    if (mark) objSetAttribute(root, "x0MarkInWorkbench", mark);
    setReps(root, reps);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail), 0);
  }
  ObjectPtr storedRoot() {
    ObjectPtr root = nullptr;
    integer mfail = -1;
    _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "WbRootItem", &root, &mfail);
    owned_.push_back(root);
    return root;
  }
  ObjectPtr storedCtx() {
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
    owned_.push_back(ctx);
    return ctx;
  }
  // The mark of every occurrence of the item in the stored context, in list order.
  std::vector<std::string> marks(const char* itemObid) {
    std::vector<std::string> out;
    SetOfObjects list = nullptr;
    objGetSetOfObjects(storedCtx(), "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr right = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &right);
      if (right && text(right, "OBID") == itemObid) out.push_back(text(right, "x0MarkInWorkbench"));
    }
    return out;
  }
  // The value of `a` on every stored copy of the representation (root item's first, then
  // the context's right members'), in that order.
  std::vector<std::string> repValues(const char* repObid, const char* a = "x0MarkInWorkbench") {
    std::vector<std::string> out;
    auto scan = [&](ObjectPtr holder) {
      SetOfObjects reps = nullptr;
      if (holder) objGetSetOfObjects(holder, "g0ModRepObjSet", &reps);
      for (int i = 0; i < low_set_size(reps); ++i) {
        ObjectPtr r = static_cast<ObjectPtr>(low_set_get(reps, i));
        if (text(r, "OBID") == repObid) out.push_back(text(r, a));
      }
    };
    scan(storedRoot());
    SetOfObjects list = nullptr;
    objGetSetOfObjects(storedCtx(), "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr right = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &right);
      scan(right);
    }
    return out;
  }
  // The item of the stored context's first occurrence (owned by the test).
  ObjectPtr shown(const char* itemObid) {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(storedCtx(), "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr right = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &right);
      if (right && text(right, "OBID") == itemObid) {
        ObjectPtr copy = nullptr;
        objCopy(right, &copy);
        owned_.push_back(copy);
        return copy;
      }
    }
    return nullptr;
  }
  static std::string lastEvent() {
    std::vector<std::string> e = plttest::windowEvents();
    return e.empty() ? "" : e.back();
  }
};

}  // namespace wbtree

#endif
