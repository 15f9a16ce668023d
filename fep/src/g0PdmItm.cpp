// g0PdmItm: creating workbench objects (g3CreateObject, g3CreateWidgetIds): a persistent
// class in a database frame of its own, any other in memory with a fresh OBID; the generic
// item that stands for a PDM item (g3CreateGI) and the default processing of a dropped
// item, which refuses it with a message (g3ProcessDroppedItem).
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/objutil.h"

extern "C" {
PLTstatus fepg0PdmItmg3CreateObject(PLTconstString classOfNewObj, ObjectPtr dialogObj, ObjectPtr* newObj,
                                    integer* mfail);
PLTstatus fepg0PdmItmg3CreateWidgetIds(PLTconstString className, SetOfObjects itemSet, integer* mfail);
PLTstatus fepg0PdmItmg3ProcessDroppedItem(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                          ObjectPtr BackgroundItem, integer* mfail);
PLTstatus fepg0PdmItmg3CreateGI(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr* GIObj, integer* mfail);
PLTstatus fepg0PdmItmg3CheckIfItemInScope(ObjectPtr this_, integer* inScope, integer* mfail);
PLTstatus fepg0PdmItmg3CreateGIPost(ObjectPtr this_, integer* mfail);
PLTstatus fepg0PdmItmg3GetClassOfWkBnchItem(ObjectPtr this_, ObjectPtr WorkBnchObj, string* WkBnchItem,
                                            integer* mfail);
PLTstatus fepg0PdmItmg3PermsOfItem(ObjectPtr this_, integer* perm1, integer* mfail);
}

extern "C" PLTstatus fepg0PdmItmg3CreateObject(PLTconstString classOfNewObj, ObjectPtr dialogObj, ObjectPtr* newObj,
                                               integer* mfail) {
  static const char func[] = "fepg0PdmItmg3CreateObject";
  static const char label[] = "g0PdmItm:g3CreateObject";
  PLTstatus dstat = 0;
  WB_REQUIRE(classOfNewObj);
  WB_REQUIRE(dialogObj);
  WB_REQUIRE(newObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *newObj = nullptr;
  feput_trace(label, "the classOfNewObj= %s", classOfNewObj);
  MetaPtr meta = nullptr;
  int persistent = 0;
  dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaClassIsPersistent(meta, classOfNewObj, &persistent);
  if (!wbFailed(label, "metaClassIsPersistent", dstat, 0) && persistent == 1) {
    integer frame = 0;
    dstat = _BeginDbFrame(classOfNewObj, 0, classOfNewObj, &frame, mfail);
    if (!wbFailed(label, "_BeginDbFrame", dstat, *mfail)) {
      integer createFail = 0;
      dstat = _CreateObject(classOfNewObj, 0, classOfNewObj, dialogObj, newObj, &createFail);
      if (dstat != 0 || createFail != 0) {
        // Nothing of a failed creation remains.
        integer clearFail = 0;
        _ClearDbFrame(classOfNewObj, 0, classOfNewObj, frame, &clearFail);
        *mfail = createFail;
        wbFailed(label, "_CreateObject", dstat, *mfail);
      } else {
        dstat = _EndDbFrame(classOfNewObj, 0, classOfNewObj, frame, mfail);
        wbFailed(label, "_EndDbFrame", dstat, *mfail);
      }
    }
  } else if (dstat == 0) {
    dstat = _ConstructItem(classOfNewObj, 0, classOfNewObj, newObj, mfail);
    if (!wbFailed(label, "_ConstructItem", dstat, *mfail)) {
      dstat = _g3CreateOBIDAtClass(nullptr, 0, *newObj, mfail);
      wbFailed(label, "_g3CreateOBIDAtClass", dstat, *mfail);
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0PdmItmg3CreateWidgetIds(PLTconstString className, SetOfObjects itemSet, integer* mfail) {
  static const char func[] = "fepg0PdmItmg3CreateWidgetIds";
  static const char label[] = "g0PdmItm:g3CreateWidgetIds";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  for (int i = 0; i < low_set_size(itemSet) && dstat == 0 && *mfail == 0; ++i) {
    dstat = _g3CreateWidgetIdAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(itemSet, i)), mfail);
    wbFailed(label, "_g3CreateWidgetIdAtClass", dstat, *mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0PdmItmg3ProcessDroppedItem(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                     ObjectPtr BackgroundItem, integer* mfail) {
  static const char func[] = "fepg0PdmItmg3ProcessDroppedItem";
  static const char label[] = "g0PdmItm:g3ProcessDroppedItem";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(WkBnchObj);
  WB_REQUIRE(BackgroundItem);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  (void)commObj;
  feput_trace_start(label);
  *mfail = 0;
  string cls = nullptr;
  NVSET params = nullptr;
  dstat = objGetAttribute(this_, "Class", &cls);
  if (!wbFailed(label, "objGetAttribute", dstat, 0) && cls && *cls) {
    MetaPtr meta = nullptr;
    string prompt = nullptr;
    dstat = oiMetaGetDefaultMeta(&meta);
    if (dstat == 0) dstat = metaGetPromptFromTag(meta, cls, &prompt);
    if (dstat == 0) dstat = dlow_nvs_set(&params, "CLASS", prompt);
    if (!wbFailed(label, "metaGetPromptFromTag", dstat, 0))
      dstat = uiShowText("23g0PdmItm001", params, 0, *mfail, "g0PdmItm", func, __LINE__);
  } else if (dstat == 0) {
    dstat = uiShowText("23g0PdmItm003", nullptr, 0, *mfail, "g0PdmItm", func, __LINE__);
  }
  // A refused item does not stop the drop of the items after it: mfail stays 0.
  dlow_nvs_destroy(&params);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

/* Makes the generic item of `giClass` from its create dialog, in quiet mode, which is
 * switched off again whatever the creation gave. */
static PLTstatus createFromDialog(const char* label, ObjectPtr pdmItem, const char* giClass, ObjectPtr* GIObj,
                                  integer* mfail) {
  char* dialogClass = nullptr;
  SetOfStrings strings = nullptr;
  SetOfObjects objects = nullptr;
  ObjectPtr dialog = nullptr;
  string pdmClass = nullptr;
  PLTstatus dstat = wbGetConstant(giClass, "CreateDialogC", &dialogClass);
  if (!wbFailed(label, "g7fepGetConstant", dstat, 0)) dstat = objGetAttribute(pdmItem, "Class", &pdmClass);
  if (dstat == 0) {
    dstat = _ConstructDialog(dialogClass, 0, dialogClass, pdmClass, pdmItem, &strings, &objects, &dialog, mfail);
    wbFailed(label, "_ConstructDialog", dstat, *mfail);
  }
  if (dstat == 0 && *mfail == 0 && (dstat = smSetSessionQuietMode(1)) == 0) {
    dstat = _g3CreateObject(giClass, 0, giClass, dialog, GIObj, mfail);
    wbFailed(label, "_g3CreateObject", dstat, *mfail);
    PLTstatus back = smSetSessionQuietMode(0);
    if (dstat == 0) dstat = back;
  }
  objDispose(dialog);
  ulyObjDisposeAll(&objects);
  low_set_destroy(&strings);
  sys_string_free(&dialogClass);
  return dstat;
}

extern "C" PLTstatus fepg0PdmItmg3CreateGI(ObjectPtr this_, ObjectPtr WorkBnchObj, ObjectPtr* GIObj,
                                           integer* mfail) {
  static const char func[] = "fepg0PdmItmg3CreateGI";
  static const char label[] = "g0PdmItm:g3CreateGI";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(WorkBnchObj);
  WB_REQUIRE(GIObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string giClass = nullptr;
  char* ownObid = nullptr;
  char* itemObid = nullptr;
  dstat = _g3GetClassOfWkBnchItemAtClass(nullptr, 0, this_, WorkBnchObj, &giClass, mfail);
  if (!wbFailed(label, "_g3GetClassOfWkBnchItemAtClass", dstat, *mfail))
    dstat = createFromDialog(label, this_, giClass, GIObj, mfail);
  string v = nullptr;
  if (dstat == 0 && *mfail == 0 && (dstat = objGetAttribute(*GIObj, "OBID", &v)) == 0) {
    ownObid = sys_string_dup(v);
    feput_trace(label, "Set PartNumber of generic item object ..");
    dstat = objCopyLikeAttributesWithUsage(*GIObj, this_, 0);
    wbFailed(label, "objCopyLikeAttributesWithUsage", dstat, 0);
  }
  if (dstat == 0 && *mfail == 0) {
    dstat = _g3SetGIPartNumberAtClass(nullptr, 0, this_, GIObj, mfail);
    wbFailed(label, "_g3SetGIPartNumberAtClass", dstat, *mfail);
  }
  // The like-named copy brought the PDM item's OBID: it becomes harvoOBID, and the item
  // gets its own back.
  if (dstat == 0 && *mfail == 0 && (dstat = objGetAttribute(*GIObj, "OBID", &v)) == 0) {
    itemObid = sys_string_dup(v);
    dstat = objSetAttribute(*GIObj, "OBID", ownObid);
    if (dstat == 0) dstat = objSetAttribute(*GIObj, "harvoOBID", itemObid);
    if (!wbFailed(label, "objSetAttribute", dstat, 0)) {
      dstat = _InflateDisplayedNameAtClass(nullptr, 0, *GIObj, mfail);
      wbFailed(label, "_InflateDisplayedNameAtClass", dstat, *mfail);
    }
  }
  nlsStrFree(giClass);
  sys_string_free(&ownObid);
  sys_string_free(&itemObid);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The hooks of a PDM item: every item is in scope, nothing follows the creation of its
// generic item, the item class comes from the item's class, and its owner may change it.
extern "C" PLTstatus fepg0PdmItmg3CheckIfItemInScope(ObjectPtr this_, integer* inScope, integer* mfail) {
  static const char func[] = "fepg0PdmItmg3CheckIfItemInScope";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(inScope);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  *inScope = 1;
  *mfail = 0;
  return 0;
}

extern "C" PLTstatus fepg0PdmItmg3CreateGIPost(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg0PdmItmg3CreateGIPost";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  *mfail = 0;
  return 0;
}

extern "C" PLTstatus fepg0PdmItmg3GetClassOfWkBnchItem(ObjectPtr this_, ObjectPtr WorkBnchObj, string* WkBnchItem,
                                                       integer* mfail) {
  static const char func[] = "fepg0PdmItmg3GetClassOfWkBnchItem";
  static const char label[] = "g0PdmItm:g3GetClassOfWkBnchItem";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(WorkBnchObj);
  WB_REQUIRE(WkBnchItem);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string cls = nullptr;
  dstat = objGetClass(this_, &cls);
  if (dstat == 0) dstat = g7fepGetConstant(cls, "g0ItemClassC", WkBnchItem, mfail);
  wbFailed(label, "g7fepGetConstant g0ItemClassC", dstat, 0);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0PdmItmg3PermsOfItem(ObjectPtr this_, integer* perm1, integer* mfail) {
  static const char func[] = "fepg0PdmItmg3PermsOfItem";
  static const char label[] = "g0PdmItm:g3PermsOfItem";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(perm1);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *perm1 = 0;
  string owner = nullptr, user = nullptr;
  dstat = objGetAttribute(this_, "OwnerName", &owner);
  if (!wbFailed(label, "objGetAttribute OwnerName", dstat, 0)) {
    dstat = smGetSessionUsrName(&user);
    if (!wbFailed(label, "smGetSessionUsrName", dstat, 0) && owner && user && nlsStrCmp(owner, user) == 0) *perm1 = 1;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0PdmItmg3CheckIfItemInScope)
METHOD_ENTRY(fepg0PdmItmg3CreateGIPost)
METHOD_ENTRY(fepg0PdmItmg3GetClassOfWkBnchItem)
METHOD_ENTRY(fepg0PdmItmg3PermsOfItem)
METHOD_ENTRY(fepg0PdmItmg3CreateObject)
METHOD_ENTRY(fepg0PdmItmg3CreateWidgetIds)
METHOD_ENTRY(fepg0PdmItmg3ProcessDroppedItem)
METHOD_ENTRY(fepg0PdmItmg3CreateGI)
