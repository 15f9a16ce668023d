// g0GenWB: the workbench context object (g3StoreCtx, g3ReStoreCtx), kept in the home store
// under the name of the class constant g4CtxNameC and in the process cache under "CTXOBJ",
// and the root items "WbRootItem" and "TmpItem" (g3GetRootItem, g3GetTempItem).
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

#include <string>

extern "C" {
PLTstatus fepg0GenWBg3StoreCtx(PLTconstString className, ObjectPtr ctxObj, integer* mfail);
PLTstatus fepg0GenWBg3ReStoreCtx(PLTconstString className, ObjectPtr* ctxObj, integer* mfail);
PLTstatus fepg0GenWBg3GetRootItem(PLTconstString className, ObjectPtr* pRootItemObj, integer* mfail);
PLTstatus fepg0GenWBg3GetTempItem(PLTconstString className, ObjectPtr* pRootItemObj, integer* mfail);
}

static const char kCtxKey[] = "CTXOBJ";

/* The context name: the constant is the schema's text, not copied. */
static PLTstatus ctxName(PLTconstString className, string* name) {
  MetaPtr meta = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaGetConstant(meta, className, "g4CtxNameC", name);
  return dstat;
}

/* Within one outermost message every nested g3ReStoreCtx hands out the one context
 * object held for that message (under the context's home name), and a g3StoreCtx of that
 * object only notes that it is to be written: the store of a whole tree per selected
 * model or per marked item would make those walks grow with the square of the tree. The
 * noted context is written once when the outermost message returns, whatever it answered,
 * so that the next message and every nested one see the current context. A message sent
 * from outside any other keeps its own copy and writes at once. */
static bool ctxToWrite = false;
static std::string heldName;  // the home name the held context stands under
static unsigned heldTurn = 0;

static ObjectPtr heldUnder(PLTconstString name) {
  ObjectPtr held = nullptr;
  if (name && heldName == name) msgHeldObject(name, &held);
  return held;
}

static void writeHeldCtx() {
  static const char label[] = "g0GenWB:g3StoreCtx";
  const bool write = ctxToWrite;
  ctxToWrite = false;
  ObjectPtr held = heldUnder(heldName.c_str());
  const std::string name = heldName;
  heldName.clear();
  if (!write || !held) return;
  // The cached context is older than the held one: it goes first, and the held object
  // itself takes its place, so that a large tree is not held three times over at once.
  PLTstatus dstat = wbCacheCopy(label, kCtxKey, nullptr);
  if (dstat == 0) dstat = uiSetMethodObjectAtHome(name.c_str(), held);
  if (!wbFailed(label, "uiSetMethodObjectAtHome", dstat, 0) && objRetain(held) == 0)
    cacheAdd(g0CtxObjCache, sys_string_dup(kCtxKey), held);
}

[[maybe_unused]] static const bool kHeldCtxWritten = msgRegisterEndOfMessage(writeHeldCtx) == 0;

/* Drops the context held under `name` unwritten: what is stored there next is another object. */
SYS_HIDDEN void wbForgetHeldCtx(PLTconstString name) {
  if (!heldUnder(name)) return;
  msgHoldObject(name, nullptr);
  heldName.clear();
  ctxToWrite = false;
  ++heldTurn;
}

SYS_HIDDEN unsigned wbHeldCtxTurn() { return heldTurn; }

SYS_HIDDEN ObjectPtr wbHeldCtx(PLTconstString name) { return heldUnder(name ? name : heldName.c_str()); }

extern "C" PLTstatus fepg0GenWBg3StoreCtx(PLTconstString className, ObjectPtr ctxObj, integer* mfail) {
  static const char func[] = "fepg0GenWBg3StoreCtx";
  static const char label[] = "g0GenWB:g3StoreCtx";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(ctxObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  string name = nullptr;
  dstat = ctxName(className, &name);
  if (!wbFailed(label, "metaGetConstant", dstat, 0)) {
    if (msgNesting() > 1 && heldUnder(name) == ctxObj) {
      feput_trace(label, "ctxObj held for the message");
      ctxToWrite = true;
    } else {
      wbForgetHeldCtx(name);
      dstat = uiSetMethodObjectAtHome(name, ctxObj);
      if (!wbFailed(label, "uiSetMethodObjectAtHome", dstat, 0)) dstat = wbCacheCopy(label, kCtxKey, ctxObj);
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

/* The context just read becomes the one held for the message, owned by the holder and
 * the sender both. */
static PLTstatus holdCtx(PLTconstString name, ObjectPtr ctxObj) {
  PLTstatus dstat = msgHoldObject(name, ctxObj);
  if (dstat == 0) dstat = objRetain(ctxObj);
  if (dstat == 0) heldName = name;
  ++heldTurn;
  return dstat;
}

/* In place of the object read from home (disposed of): a new context object of the context
 * class, stored at home. */
static PLTstatus constructCtx(const char* label, PLTconstString name, ObjectPtr* ctxObj, integer* mfail) {
  PLTstatus dstat = objDispose(*ctxObj);
  *ctxObj = nullptr;
  if (dstat != 0) return dstat;
  dstat = _ConstructItem(name, 0, name, ctxObj, mfail);
  if (wbFailed(label, "_ConstructItem", dstat, *mfail)) return dstat;
  dstat = uiSetMethodObjectAtHome(name, *ctxObj);
  wbFailed(label, "uiSetMethodObjectAtHome", dstat, 0);
  return dstat;
}

extern "C" PLTstatus fepg0GenWBg3ReStoreCtx(PLTconstString className, ObjectPtr* ctxObj, integer* mfail) {
  static const char func[] = "fepg0GenWBg3ReStoreCtx";
  static const char label[] = "g0GenWB:g3ReStoreCtx";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(ctxObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  void* cached = nullptr;
  string name = nullptr;
  bool ready = false;  // *ctxObj holds the context object to cache and hand out
  dstat = ctxName(className, &name);
  const bool nested = dstat == 0 && msgNesting() > 1;
  if (ObjectPtr held = nested ? heldUnder(name) : nullptr) {
    feput_trace(label, "ctxObj held for the message");
    *ctxObj = held;
    dstat = objRetain(held);
    feput_trace_end(label, dstat, *mfail);
    return dstat;
  }
  if (dstat == 0 && g0CtxObjCache != nullptr && cacheFind(g0CtxObjCache, kCtxKey, &cached) == 0 &&
      cached != nullptr) {
    feput_trace(label, "ctxObj from Cache");
    dstat = objCopy(static_cast<ObjectPtr>(cached), ctxObj);
    if (dstat == 0 && nested) dstat = holdCtx(name, *ctxObj);
    feput_trace_end(label, dstat, *mfail);
    return dstat;
  }
  if (!wbFailed(label, "metaGetConstant", dstat, 0)) {
    dstat = uiGetMethodObjectFromHome(name, ctxObj);
    wbFailed(label, "uiGetMethodObjectFromHome", dstat, 0);
  }
  string cls = nullptr;
  if (dstat == 0 && *ctxObj != nullptr) dstat = objGetClass(*ctxObj, &cls);
  if (dstat == 0 && *ctxObj != nullptr && !wbEqual(cls, "g0RmvdOb")) {
    feput_trace(label, "Check ctxObj ..");
    string storedClass = nullptr;
    dstat = objGetAttribute(*ctxObj, "Class", &storedClass);
    if (dstat == 0 && wbEqual(storedClass, name)) {
      ready = true;
    } else if (dstat == 0) {
      feput_trace(label, "RETRIEVED WRONG METHOD OBJECT!");
      dstat = constructCtx(label, name, ctxObj, mfail);
      ready = dstat == 0 && *mfail == 0;
    }
  } else if (dstat == 0) {
    feput_trace(label, "ERROR RETRIEVING METHOD OBJECT!");
    dstat = constructCtx(label, name, ctxObj, mfail);
    ready = dstat == 0 && *mfail == 0;
  }
  if (ready) dstat = wbCacheCopy(label, kCtxKey, *ctxObj);
  if (ready && dstat == 0 && nested) dstat = holdCtx(name, *ctxObj);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

/* The root item under `storeName`: the stored one, or a new one with `obid`, stored. */
static PLTstatus rootItem(const char* label, PLTconstString storeName, PLTconstString obid, ObjectPtr* item,
                          integer* mfail) {
  PLTstatus dstat = _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", storeName, item, mfail);
  if (wbFailed(label, "_g3GlobPtrGet", dstat, *mfail) || *item != nullptr) return dstat;
  dstat = _ConstructItem("x0CTRtIt", 0, "x0CTRtIt", item, mfail);
  if (wbFailed(label, "_ConstructItem", dstat, *mfail)) return dstat;
  if ((dstat = objSetAttribute(*item, "OBID", obid)) == 0) dstat = objSetAttribute(*item, "g0ModelsFetched", "+");
  if (wbFailed(label, "objSetAttribute", dstat, 0)) return dstat;
  dstat = _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", storeName, *item, mfail);
  wbFailed(label, "_g3GlobPtrPut", dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenWBg3GetRootItem(PLTconstString className, ObjectPtr* pRootItemObj, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetRootItem";
  static const char label[] = "g0GenWB:g3GetRootItem";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(pRootItemObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *pRootItemObj = nullptr;
  dstat = rootItem(label, "WbRootItem", "ROOT", pRootItemObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenWBg3GetTempItem(PLTconstString className, ObjectPtr* pRootItemObj, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetTempItem";
  static const char label[] = "g0GenWB:g3GetTempItem";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(pRootItemObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *pRootItemObj = nullptr;
  dstat = rootItem(label, "TmpItem", "TMPROOT", pRootItemObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3StoreCtx)
METHOD_ENTRY(fepg0GenWBg3ReStoreCtx)
METHOD_ENTRY(fepg0GenWBg3GetRootItem)
METHOD_ENTRY(fepg0GenWBg3GetTempItem)
