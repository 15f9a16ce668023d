// g0GenWB: deleting a set of workbench tree objects (g3DeleteMultipleObjs): persistent
// ones in the database, each in a frame of its own, in-memory ones by taking their item
// display relations out of the stored context object; and keeping of a set of items
// those that belong to the current workbench (g3FilterItmsOfCrntWkB).
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

extern "C" {
PLTstatus fepg0GenWBg3DeleteMultipleObjs(PLTconstString className, SetOfObjects objsToDelete, integer* mfail);
PLTstatus fepg0GenWBg3FilterItmsOfCrntWkB(ObjectPtr this_, SetOfObjects Items_to_filter,
                                          SetOfObjects* Items_in_wkbnch, integer* mfail);
}

/* Deletes one persistent object in a frame of its own; a failed delete or end discards
 * the frame, so that nothing of it stays open. */
static PLTstatus deleteInFrame(const char* label, const char* cls, ObjectPtr obj, integer* mfail) {
  integer frame = 0;
  PLTstatus dstat = _BeginDbFrame(cls, 0, cls, &frame, mfail);
  if (wbFailed(label, "_BeginDbFrame", dstat, *mfail)) return dstat;
  SetOfStrings strings = nullptr;
  SetOfObjects objects = nullptr;
  dstat = _DoDeleteAtClass(nullptr, 0, obj, nullptr, &strings, &objects, mfail);
  low_set_destroy(&strings);
  ulyObjDisposeAll(&objects);
  if (!wbFailed(label, "_DoDeleteAtClass", dstat, *mfail)) {
    dstat = _EndDbFrame(cls, 0, cls, frame, mfail);
    wbFailed(label, "_EndDbFrame", dstat, *mfail);
  }
  if (dstat != 0 || *mfail != 0) {
    integer clearFail = 0;
    _ClearDbFrame(cls, 0, cls, frame, &clearFail);
  }
  return dstat;
}

extern "C" PLTstatus fepg0GenWBg3DeleteMultipleObjs(PLTconstString className, SetOfObjects objsToDelete,
                                                    integer* mfail) {
  static const char func[] = "fepg0GenWBg3DeleteMultipleObjs";
  static const char label[] = "g0GenWB:g3DeleteMultipleObjects";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(objsToDelete);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  ObjectPtr ctx = nullptr;
  SetOfObjects list = nullptr;
  MetaPtr meta = nullptr;
  dstat = _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, mfail);
  if (!wbFailed(label, "_g3ReStoreCtx", dstat, *mfail)) {
    dstat = objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    if (dstat == 0) dstat = oiMetaGetDefaultMeta(&meta);
    wbFailed(label, "objGetSetOfObjects", dstat, 0);
  }
  // The in-memory objects' relations go in one pass after the loop: the context is stored
  // only when every object went, so nothing is lost by waiting.
  std::vector<std::string> inMemory;
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(objsToDelete); ++i) {
    auto* obj = static_cast<ObjectPtr>(low_set_get(objsToDelete, i));
    string obid = nullptr, cls = nullptr;
    int persistent = 0;
    dstat = objGetAttribute(obj, "OBID", &obid);
    if (dstat == 0) dstat = objGetAttribute(obj, "Class", &cls);
    char* clsCopy = sys_string_dup(cls);
    if (dstat == 0) dstat = metaClassIsPersistent(meta, clsCopy, &persistent);
    if (!wbFailed(label, "metaClassIsPersistent", dstat, 0)) {
      if (persistent == 1) dstat = deleteInFrame(label, clsCopy, obj, mfail);
      else if (obid && *obid) inMemory.emplace_back(obid);
    }
    sys_string_free(&clsCopy);
  }
  if (dstat == 0 && *mfail == 0) {
    const std::unordered_set<std::string_view> obids(inMemory.begin(), inMemory.end());
    dstat = wbRemoveRelationsOf(label, list, obids);
  }
  // A failure keeps the stored context as it was: no relation removal of this call counts.
  if (dstat == 0 && *mfail == 0) {
    dstat = _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, mfail);
    wbFailed(label, "_g3StoreCtx", dstat, *mfail);
  }
  objDispose(ctx);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenWBg3FilterItmsOfCrntWkB(ObjectPtr this_, SetOfObjects Items_to_filter,
                                                     SetOfObjects* Items_in_wkbnch, integer* mfail) {
  static const char func[] = "fepg0GenWBg3FilterItmsOfCrntWkB";
  static const char label[] = "g0GenWB:g3FilterItmsOfCrntWkB";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(Items_to_filter);
  WB_REQUIRE(Items_in_wkbnch);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *Items_in_wkbnch = low_set_create(8);
  string cls = nullptr;
  char* relClass = nullptr;
  SetOfObjects items = nullptr, rels = nullptr;
  dstat = objGetClass(this_, &cls);
  if (dstat == 0) dstat = wbGetConstant(cls, "g0RelationC", &relClass);
  if (!wbFailed(label, "g7fepGetConstant", dstat, 0)) {
    dstat = _ExpandObject3(relClass, 0, relClass, this_, "g0WBhasGI", 2, nullptr, &items, &rels, mfail);
    wbFailed(label, "_ExpandObject3", dstat, *mfail);
  }
  feput_trace(label, "%d items to filter", low_set_size(Items_to_filter));
  feput_trace(label, "%d items in workbench", low_set_size(items));
  // An item belongs to the workbench when the expansion gives the same object. Objects
  // travel by value here, so the same object is the same OBID, not the same handle.
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(Items_to_filter); ++i) {
    auto* item = static_cast<ObjectPtr>(low_set_get(Items_to_filter, i));
    string obid = nullptr;
    dstat = objGetAttribute(item, "OBID", &obid);
    for (int j = 0; dstat == 0 && obid && *obid && j < low_set_size(items); ++j) {
      auto* wbItem = static_cast<ObjectPtr>(low_set_get(items, j));
      string wbObid = nullptr;
      dstat = objGetAttribute(wbItem, "OBID", &wbObid);
      if (dstat != 0 || !wbEqual(obid, wbObid)) continue;
      feput_trace(label, "filter item %d", j);
      ObjectPtr copy = nullptr;
      dstat = objCopy(wbItem, &copy);
      if (dstat == 0) low_set_add(*Items_in_wkbnch, copy);
      break;
    }
    wbFailed(label, "objCopy", dstat, 0);
  }
  ulyObjDisposeAll(&items);
  ulyObjDisposeAll(&rels);
  sys_string_free(&relClass);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3DeleteMultipleObjs)
METHOD_ENTRY(fepg0GenWBg3FilterItmsOfCrntWkB)
