// g0PdmRt: identifiers of workbench objects (g3CreateOBID, g3CreateWidgetId) and their
// deletion (g3DeleteObject): in the database for a persistent class, from the stored
// context object's item display relations for a dynamic one.
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

extern "C" {
PLTstatus fepg0PdmRtg3CreateOBID(ObjectPtr this_, integer* mfail);
PLTstatus fepg0PdmRtg3CreateWidgetId(ObjectPtr this_, integer* mfail);
PLTstatus fepg0PdmRtg3DeleteObject(ObjectPtr this_, integer* mfail);
}

static PLTstatus uniqueName(const char* func, const char* label, ObjectPtr self, integer* mfail, const char* attr,
                            const char* call) {
  PLTstatus dstat = 0;
  WB_REQUIRE(self);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string name = nullptr;
  dstat = sysGetTempName("", &name);
  if (!wbFailed(label, "sysGetTempName", dstat, 0)) {
    dstat = objSetAttribute(self, attr, name);
    wbFailed(label, call, dstat, 0);
  }
  nlsStrFree(name);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0PdmRtg3CreateOBID(ObjectPtr this_, integer* mfail) {
  return uniqueName("fepg0PdmRtg3CreateOBID", "g0PdmRt:g3CreateOBID", this_, mfail, "OBID",
                    "objSetAttribute this OBIDAttr");
}

extern "C" PLTstatus fepg0PdmRtg3CreateWidgetId(ObjectPtr this_, integer* mfail) {
  return uniqueName("fepg0PdmRtg3CreateWidgetId", "g0PdmRt:g3CreateWidgetId", this_, mfail, "WidgetId",
                    "objSetAttribute this WidgetIdAttr");
}

/* Takes every relation whose Left or Right is `obid` out of the list, last first. */
static PLTstatus removeRelationsOf(const char* label, SetOfObjects list, const char* obid) {
  for (int i = low_set_size(list) - 1; i >= 0; --i) {
    auto* rel = static_cast<ObjectPtr>(low_set_get(list, i));
    string left = nullptr, right = nullptr;
    PLTstatus dstat = objGetAttribute(rel, "Left", &left);
    bool match = dstat == 0 && wbEqual(left, obid);
    if (dstat == 0 && !match) {
      dstat = objGetAttribute(rel, "Right", &right);
      match = dstat == 0 && wbEqual(right, obid);
    }
    if (wbFailed(label, "objGetAttribute", dstat, 0)) return dstat;
    if (match) objDispose(static_cast<ObjectPtr>(low_set_remove(list, i)));
  }
  return 0;
}

extern "C" PLTstatus fepg0PdmRtg3DeleteObject(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0PdmRtg3DeleteObject";
  static const char label[] = "g0PdmRt:g3DeleteObject";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string cls = nullptr;
  char* clsCopy = nullptr;
  MetaPtr meta = nullptr;
  int persistent = 0;
  ObjectPtr ctx = nullptr;
  dstat = objGetAttribute(this_, "Class", &cls);
  clsCopy = sys_string_dup(cls);
  if (dstat == 0) dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaClassIsPersistent(meta, clsCopy, &persistent);
  if (!wbFailed(label, "metaClassIsPersistent", dstat, 0) && persistent == 1) {
    integer frame = 0;
    SetOfStrings strings = nullptr;
    SetOfObjects objects = nullptr;
    dstat = _BeginDbFrame(clsCopy, 0, clsCopy, &frame, mfail);
    if (!wbFailed(label, "_BeginDbFrame", dstat, *mfail)) {
      dstat = _DoDeleteAtClass(nullptr, 0, this_, nullptr, &strings, &objects, mfail);
      low_set_destroy(&strings);
      ulyObjDisposeAll(&objects);
      if (wbFailed(label, "_DoDeleteAtClass", dstat, *mfail)) {
        // Nothing of a failed delete is kept: the frame is discarded, not left open.
        integer clearFail = 0;
        _ClearDbFrame(clsCopy, 0, clsCopy, frame, &clearFail);
      } else {
        dstat = _EndDbFrame(clsCopy, 0, clsCopy, frame, mfail);
        wbFailed(label, "_EndDbFrame", dstat, *mfail);
      }
    }
  } else if (dstat == 0) {
    dstat = _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, mfail);
    SetOfObjects list = nullptr;
    string obid = nullptr;
    if (!wbFailed(label, "_g3ReStoreCtx", dstat, *mfail)) dstat = objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(this_, "OBID", &obid);
    // An object without OBID matches no relation.
    if (dstat == 0 && *mfail == 0 && obid) dstat = removeRelationsOf(label, list, obid);
    if (dstat == 0 && *mfail == 0) {
      dstat = _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, mfail);
      wbFailed(label, "_g3StoreCtx", dstat, *mfail);
    }
  }
  objDispose(ctx);
  sys_string_free(&clsCopy);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0PdmRtg3CreateOBID)
METHOD_ENTRY(fepg0PdmRtg3CreateWidgetId)
METHOD_ENTRY(fepg0PdmRtg3DeleteObject)
