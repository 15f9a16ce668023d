// x0CTItem: marking CATIA items in the workbench tree. One item is marked at every place
// it is shown (each display relation whose right member has its OBID); a subtree is
// marked item by item, depth first, along the display relations. The NI messages work on
// the sender's context object; the others are the user's commands around them.
//
// A subtree walk is one message in one server process: while it runs, its items find
// their occurrences and children through an index of the display relations built once,
// and the context store each item owes is made once by the walk. The stored context ends
// as the item-by-item stores would leave it, after success and after a failure part-way.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Mark.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x2TreeRel.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0shape::traced;

extern "C" {
PLTstatus vydx0CTItemx3MarkItem(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemx3MarkItemNI(ObjectPtr this_, ObjectPtr* CtxObj, int bToggle, int bMark, integer* mfail);
PLTstatus vydx0CTItemx3MarkSubTree(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemx3UnmarkSubTree(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemx3MarkTreeNI(ObjectPtr this_, ObjectPtr* CtxObj, int bMark, integer* mfail);
}

namespace {

const char kUnit[] = "x0CTItem";

// The subtree walk in progress: its context object, the index of that context's display
// relations (positions of the relations with a right member, by the member's OBID and by
// Left) and whether a store of the context is owed.
struct Walk {
  ObjectPtr ctx = nullptr;
  SetOfObjects indexed = nullptr;
  int size = -1;
  std::unordered_map<std::string, std::vector<int>> byObid, byLeft;
  bool owed = false;
};
Walk* gWalk = nullptr;

ObjectPtr member(SetOfObjects list, int i) {
  ObjectPtr right = nullptr;
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &right);
  return right;
}

// The walk that a message with this context shares, or none.
Walk* walkOf(ObjectPtr ctx) { return gWalk && gWalk->ctx == ctx ? gWalk : nullptr; }

// The relations are indexed again whenever the list is not the one indexed.
void indexList(Walk& w, SetOfObjects list) {
  if (w.indexed == list && w.size == low_set_size(list)) return;
  w.byObid.clear();
  w.byLeft.clear();
  w.indexed = list;
  w.size = low_set_size(list);
  for (int i = 0; i < w.size; ++i) {
    ObjectPtr right = member(list, i);
    if (!right) continue;
    const char* obid = attr(right, "OBID");
    if (obid && *obid) w.byObid[obid].push_back(i);
    const char* left = attr(static_cast<ObjectPtr>(low_set_get(list, i)), "Left");
    if (left && *left) w.byLeft[left].push_back(i);
  }
}

// Positions of the relations whose right member is an occurrence of `item`, in list order.
std::vector<int> occurrences(Walk* w, SetOfObjects list, ObjectPtr item) {
  std::vector<int> out;
  if (w) {
    indexList(*w, list);
    const char* obid = attr(item, "OBID");
    auto it = obid ? w->byObid.find(obid) : w->byObid.end();
    if (it != w->byObid.end()) out = it->second;
    return out;
  }
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr right = member(list, i);
    if (right && ulyCompareOBIDS(right, item) == 1) out.push_back(i);
  }
  return out;
}

// Positions of the relations below the item with OBID `obid` that have a right member.
std::vector<int> childPositions(Walk* w, SetOfObjects list, const char* obid) {
  std::vector<int> out;
  if (!obid || !*obid) return out;
  if (w) {
    indexList(*w, list);
    auto it = w->byLeft.find(obid);
    if (it != w->byLeft.end()) out = it->second;
    return out;
  }
  for (int i = 0, n = low_set_size(list); i < n; ++i)
    if (same(attr(static_cast<ObjectPtr>(low_set_get(list, i)), "Left"), obid) && member(list, i)) out.push_back(i);
  return out;
}

PLTstatus storeCtx(ObjectPtr ctx, integer* fail) { return _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, fail); }

// An old mark kept to store the context as it stood before this item was marked.
struct Written {
  ObjectPtr right;
  bool had;
  std::string mark;
};

// The item failed before its store outside a walk: in the context held for the message its
// marks would be written when the message ends, so they are taken back there; a sender's
// own context object keeps them.
void takeBackFromHeld(ObjectPtr ctx, const std::vector<Written>& written) {
  if (!x7CtxHeldForMessage(ctx)) return;
  for (const Written& x : written) objSetAttribute(x.right, "x0MarkInWorkbench", x.had ? x.mark.c_str() : nullptr);
}

// The item failed before its store: the walk stores the context without this item's new
// marks (what the earlier items' stores left), and the sender keeps them in memory. The
// context held for the whole message is the stored one, written when the message ends, so
// there the item's marks are taken back for good.
void storeBeforeItem(const char* label, Walk& w, const std::vector<Written>& written) {
  if (!w.owed) return takeBackFromHeld(w.ctx, written);
  std::vector<std::string> now;
  for (const Written& x : written) {
    const char* m = attr(x.right, "x0MarkInWorkbench");
    now.emplace_back(m ? m : "");
    objSetAttribute(x.right, "x0MarkInWorkbench", x.had ? x.mark.c_str() : nullptr);
  }
  integer fail = 0;
  if (storeCtx(w.ctx, &fail) || fail) feput_trace_failed(label, "g3StoreCtx");
  w.owed = false;
  if (x7CtxHeldForMessage(w.ctx)) return;
  for (size_t i = 0; i < written.size(); ++i) objSetAttribute(written[i].right, "x0MarkInWorkbench", now[i].c_str());
}

PLTstatus markItem(const char* label, ObjectPtr self, ObjectPtr* ctxVar, int bToggle, int bMark, integer* mfail) {
  Walk* walk = walkOf(*ctxVar);
  if (!*ctxVar) {
    G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctxVar, mfail));
    if (walk) walk->ctx = *ctxVar;
  }
  SetOfObjects list = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(*ctxVar, "g2GnItDpList", &list));
  Objs refresh;
  std::vector<Written> written;
  auto markAndRedraw = [&]() -> PLTstatus {
    for (int i : occurrences(walk, list, self)) {
      ObjectPtr right = member(list, i);
      string current = nullptr;
      G0_CALL(label, "objGetAttribute x0MarkInWorkbench", objGetAttribute(self, "x0MarkInWorkbench", &current));
      const char* old = attr(right, "x0MarkInWorkbench");
      written.push_back({right, old != nullptr, old ? old : ""});
      G0_CALL(label, "objSetAttribute x0MarkInWorkbench",
              objSetAttribute(right, "x0MarkInWorkbench", x0mark::newMark(current, bToggle, bMark)));
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(refresh.out(), right));
    }
    if (refresh.p) G0_STEP(label, "RefreshItObjSet", _RefreshItObjSet(kUnit, 0, kUnit, refresh.p, 1, 0, mfail));
    return 0;
  };
  PLTstatus dstat = markAndRedraw();
  if (dstat || *mfail) {
    if (walk) storeBeforeItem(label, *walk, written);
    else takeBackFromHeld(*ctxVar, written);
    return dstat;
  }
  if (walk)
    walk->owed = true;
  else
    G0_STEP(label, "g3StoreCtx", storeCtx(*ctxVar, mfail));
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  return 0;
}

PLTstatus markTree(const char* label, ObjectPtr self, ObjectPtr* ctxVar, int bMark, integer* mfail) {
  G0_STEP(label, "x3MarkItemNI", _x3MarkItemNIAtClass(nullptr, 0, self, ctxVar, 0, bMark, mfail));
  if (!*ctxVar) return 0;
  SetOfObjects list = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(*ctxVar, "g2GnItDpList", &list));
  Objs children;
  for (int i : childPositions(walkOf(*ctxVar), list, attr(self, "OBID")))
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(children.out(), member(list, i)));
  for (int i = 0; i < children.size(); ++i)
    G0_STEP(label, "x3MarkTreeNI", _x3MarkTreeNIAtClass(nullptr, 0, children.at(i), ctxVar, bMark, mfail));
  return 0;
}

// The outermost walk owns the index and makes the store that its items owe, on every way out.
PLTstatus walkTree(const char* label, ObjectPtr self, ObjectPtr* ctxVar, int bMark, integer* mfail) {
  if (gWalk) return markTree(label, self, ctxVar, bMark, mfail);
  Walk walk;
  walk.ctx = *ctxVar;
  gWalk = &walk;
  PLTstatus dstat = markTree(label, self, ctxVar, bMark, mfail);
  gWalk = nullptr;
  if (walk.owed) {
    integer fail = 0;
    PLTstatus sstat = storeCtx(walk.ctx, &fail);
    if (sstat || fail) feput_trace_failed(label, "g3StoreCtx");
    if (dstat == 0 && *mfail == 0) {
      dstat = sstat;
      *mfail = fail;
    }
  }
  return dstat;
}

// The user's subtree command: the context fetched once, marked, stored, the window back.
PLTstatus subTree(const char* label, ObjectPtr self, int bMark, integer* mfail) {
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  Obj ctx;
  G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
  G0_STEP(label, "x3MarkTreeNI", _x3MarkTreeNIAtClass(nullptr, 0, self, ctx.out(), bMark, mfail));
  G0_STEP(label, "g3StoreCtx", storeCtx(ctx.p, mfail));
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0CTItemx3MarkItemNI(ObjectPtr this_, ObjectPtr* CtxObj, int bToggle, int bMark,
                                             integer* mfail) {
  static const char func[] = "vydx0CTItemx3MarkItemNI";
  static const char label[] = "x0CTItem:x3MarkItemNI";
  PLTstatus args = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").need(CtxObj, "CtxObj").result();
  return traced(label, args, mfail, [&] { return markItem(label, this_, CtxObj, bToggle, bMark, mfail); });
}

extern "C" PLTstatus vydx0CTItemx3MarkItem(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemx3MarkItem";
  static const char label[] = "x0CTItem:x3MarkItem";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail, [&] {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    Obj ctx;
    G0_STEP(label, "x3MarkItemNI", _x3MarkItemNIAtClass(nullptr, 0, this_, ctx.out(), 1, 1, mfail));
    return uiActivateBrowserWindow();
  });
}

extern "C" PLTstatus vydx0CTItemx3MarkTreeNI(ObjectPtr this_, ObjectPtr* CtxObj, int bMark, integer* mfail) {
  static const char func[] = "vydx0CTItemx3MarkTreeNI";
  static const char label[] = "x0CTItem:x3MarkTreeNI";
  PLTstatus args = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").need(CtxObj, "CtxObj").result();
  return traced(label, args, mfail, [&] { return walkTree(label, this_, CtxObj, bMark, mfail); });
}

extern "C" PLTstatus vydx0CTItemx3MarkSubTree(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemx3MarkSubTree";
  static const char label[] = "x0CTItem:x3MarkTree";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return subTree(label, this_, 1, mfail); });
}

extern "C" PLTstatus vydx0CTItemx3UnmarkSubTree(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemx3UnmarkSubTree";
  static const char label[] = "x0CTItem:x3UnmarkSubtree";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return subTree(label, this_, 0, mfail); });
}

METHOD_ENTRY(vydx0CTItemx3MarkItem)
METHOD_ENTRY(vydx0CTItemx3MarkItemNI)
METHOD_ENTRY(vydx0CTItemx3MarkSubTree)
METHOD_ENTRY(vydx0CTItemx3MarkTreeNI)
METHOD_ENTRY(vydx0CTItemx3UnmarkSubTree)
