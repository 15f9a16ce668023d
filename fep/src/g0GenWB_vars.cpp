// g0GenWB: workbench variables and named workbench objects (g3GlobVarGet, g3GlobVarPut,
// g3GlobPtrGet, g3GlobPtrPut, g3GlobPtrDel) over the platform's home store, with the
// process cache g0CtxObjCache in front of it (written through, read first; its entries
// are the platform's per session) and its free procedure.
#include <string>

#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

extern "C" {
// Null until the first object is cached, and released again by g3GlobPtrDel. Code that reads it
// has to test for null first; code that writes goes through wbEnsureCache.
PLTcache g0CtxObjCache = nullptr;

PLTstatus g7SetMethodObjectAtHome(PLTconstString ObjName, ObjectPtr Object);
PLTstatus g7GetMethodObjectFromHome(PLTconstString ObjName, ObjectPtr* Object);
PLTstatus fepg0GenWBg3GlobVarGet(PLTconstString className, PLTconstString objName, PLTconstString attribute,
                                 string* value, integer* mfail);
PLTstatus fepg0GenWBg3GlobVarPut(PLTconstString className, PLTconstString objName, PLTconstString attribute,
                                 PLTconstString value, integer* mfail);
PLTstatus fepg0GenWBg3GlobPtrGet(PLTconstString className, PLTconstString objName, ObjectPtr* objPtr,
                                 integer* mfail);
PLTstatus fepg0GenWBg3GlobPtrPut(PLTconstString className, PLTconstString objName, ObjectPtr objPtr,
                                 integer* mfail);
PLTstatus fepg0GenWBg3GlobPtrDel(PLTconstString className, PLTconstString objName, integer* mfail);
}

// Free procedure handed to cacheNew. It releases what wbCacheCopy gave the cache: the object copy
// and the duplicated key. An entry may hold no object, and then just the key is freed.
static void callback(char* key, void* value) {
  if (value != nullptr) {
    objDispose(static_cast<ObjectPtr>(value));
    if (feput_check_debug()) {
      // The key is printed here, so it must not be freed before this point.
      printf("Free cache entry ..\n%s\n", key ? key : "");
      fflush(stdout);
    }
  }
  sys_string_free(&key);
}

/* The process cache, created and registered on first need; 20 when it cannot be made. */
SYS_HIDDEN PLTstatus wbEnsureCache(const char* label) {
  if (g0CtxObjCache != nullptr) return 0;
  PLTcache cache = cacheNew(20, callback);
  if (cache == nullptr) return PLT_ERR_NOMETHOD;
  PLTstatus dstat = ulyCacheRegister(cache);
  if (dstat != 0) {
    feput_trace_failed(label, "ulyCacheRegister");
    return dstat;
  }
  // The global is set only after registration succeeded. After a failure it is still null, and the
  // next call tries again from the start.
  g0CtxObjCache = cache;
  return 0;
}

// Puts a copy of its own into the cache, so the caller may go on changing or disposing obj without
// touching the cached value. A null obj gives an entry without object, which readers treat as a
// miss.
SYS_HIDDEN PLTstatus wbCacheCopy(const char* label, const char* key, ObjectPtr obj) {
  PLTstatus dstat = wbEnsureCache(label);
  if (dstat != 0) return dstat;
  ObjectPtr copy = nullptr;
  if (obj != nullptr && (dstat = objCopy(obj, &copy)) != 0) feput_trace_failed(label, "objCopy");
  // Without a copy the entry is replaced by none, so that an older value under the name
  // is not handed out: the next read asks the home store.
  cacheAdd(g0CtxObjCache, sys_string_dup(key), copy);
  // A failed copy is reported here although the entry has already been replaced.
  return dstat;
}

// Writes the home store first and the cache second. If the store refuses the object, the cache
// keeps its entry unchanged. If only the caching fails, the caller gets that error although the
// store already has the object.
extern "C" PLTstatus g7SetMethodObjectAtHome(PLTconstString ObjName, ObjectPtr Object) {
  static const char label[] = "g7SetMethodObjectAtHome";
  // The read below asks the held context before anything else, so one left in place would hide the
  // object being stored now.
  wbForgetHeldCtx(ObjName);
  PLTstatus dstat = uiSetMethodObjectAtHome(ObjName, Object);
  if (dstat != 0) {
    feput_trace_failed(label, "uiSetMethodObjectAtHome");
    return dstat;
  }
  return wbCacheCopy(label, ObjName, Object);
}

// Asks three sources in turn: the held context, the cache, then the home store. The first two
// answer with a copy, so a caller can change what it gets without altering them, and has to store
// it again to make a change count.
extern "C" PLTstatus g7GetMethodObjectFromHome(PLTconstString ObjName, ObjectPtr* Object) {
  static const char label[] = "g7GetMethodObjectFromHome";
  void* cached = nullptr;
  // The context held for the message is newer than what the store and the cache have.
  if (ObjectPtr held = wbHeldCtx(ObjName)) return objCopy(held, Object);
  // An entry without object counts as not found, so the store is asked and its answer can fill the
  // entry again.
  if (g0CtxObjCache != nullptr && cacheFind(g0CtxObjCache, ObjName, &cached) == 0 && cached != nullptr) {
    feput_trace(label, "Object from Cache");
    return objCopy(static_cast<ObjectPtr>(cached), Object);
  }
  PLTstatus dstat = uiGetMethodObjectFromHome(ObjName, Object);
  if (dstat != 0) {
    feput_trace_failed(label, "uiGetMethodObjectFromHome");
    return dstat;
  }
  // Nothing stored is a success with a null object. It is not cached, so each later read asks the
  // store again.
  if (*Object == nullptr) return 0;
  // Keeps the store's answer for the next read. *Object is already set if this step fails.
  return wbCacheCopy(label, ObjName, *Object);
}

// A variable is an attribute of an object kept in the store. A missing object and an unset
// attribute look the same to the caller: null value, dstat 0 and mfail 0. className serves only
// the trace.
extern "C" PLTstatus fepg0GenWBg3GlobVarGet(PLTconstString className, PLTconstString objName,
                                            PLTconstString attribute, string* value, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GlobVarGet";
  static const char label[] = "g0GenWB:g3GlobVarGet";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(objName);
  WB_REQUIRE(attribute);
  WB_REQUIRE(value);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *value = nullptr;
  feput_trace(label, "GlobVarGet objName %s", objName);
  feput_trace(label, "GlobVarGet attribute %s", attribute);
  ObjectPtr varObj = nullptr;
  // Variables live under the name with a suffix, for example "Abc" under "AbcObj". g3GlobPtrGet
  // and g3GlobPtrPut use the name as given, so they reach the same object only when passed the
  // full "AbcObj".
  const std::string storeName = std::string(objName) + "Obj";
  dstat = g7GetMethodObjectFromHome(storeName.c_str(), &varObj);
  if (!wbFailed(label, "g7GetMethodObjectFromHome", dstat, 0)) {
    if (varObj == nullptr) {
      feput_trace(label, "object '%s' is NULL", objName);
    } else {
      string v = nullptr;
      dstat = objGetAttribute(varObj, attribute, &v);
      // The duplicate belongs to the caller and outlives varObj, which is disposed before the
      // return.
      if (!wbFailed(label, "objGetAttribute", dstat, 0) && v != nullptr) *value = nlsStrDup(v);
      if (dstat == 0 && *value != nullptr) feput_trace(label, "GlobVarGet %s: %s= %s", className, attribute, *value);
      else if (dstat == 0) feput_trace(label, "GlobVarGet %s: %s= NULL", className, attribute);
    }
  }
  objDispose(varObj);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Reads the whole object, sets one attribute and writes the object back, so its other attributes
// are kept. A null value is accepted and passed on to objSetAttribute.
extern "C" PLTstatus fepg0GenWBg3GlobVarPut(PLTconstString className, PLTconstString objName,
                                            PLTconstString attribute, PLTconstString value, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GlobVarPut";
  static const char label[] = "g0GenWB:g3GlobVarPut";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(objName);
  WB_REQUIRE(attribute);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  feput_trace(label, "objName '%s'", objName);
  feput_trace(label, "attribute '%s'", attribute);
  feput_trace(label, "value '%s'", value ? value : "NULL");
  ObjectPtr varObj = nullptr;
  const std::string storeName = std::string(objName) + "Obj";
  dstat = g7GetMethodObjectFromHome(storeName.c_str(), &varObj);
  if (!wbFailed(label, "g7GetMethodObjectFromHome", dstat, 0) && varObj == nullptr) {
    feput_trace(label, "object is to be created");
    // On first use the object is constructed with objName, without the suffix, as its class. A
    // variable name therefore has to be the name of a class that can be constructed.
    dstat = _ConstructItem(objName, 0, objName, &varObj, mfail);
    wbFailed(label, "_ConstructItem", dstat, *mfail);
  }
  if (dstat == 0 && *mfail == 0) {
    dstat = objSetAttribute(varObj, attribute, value);
    if (!wbFailed(label, "objSetAttribute", dstat, 0)) {
      // The attribute was set on this method's own object. Only this call brings it to the store
      // and the cache.
      dstat = g7SetMethodObjectAtHome(storeName.c_str(), varObj);
      wbFailed(label, "g7SetMethodObjectAtHome", dstat, 0);
    }
  }
  objDispose(varObj);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Hands out an object that the caller must dispose. Callers have to test *objPtr as well as the
// two results, since null with dstat 0 and mfail 0 means that nothing is stored under the name.
extern "C" PLTstatus fepg0GenWBg3GlobPtrGet(PLTconstString className, PLTconstString objName, ObjectPtr* objPtr,
                                            integer* mfail) {
  static const char func[] = "fepg0GenWBg3GlobPtrGet";
  static const char label[] = "g0GenWB:g3GlobPtrGet";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(objName);
  WB_REQUIRE(objPtr);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *objPtr = nullptr;
  feput_trace(label, "Searching Method Object: [%s]", objName);
  dstat = g7GetMethodObjectFromHome(objName, objPtr);
  if (!wbFailed(label, "g7GetMethodObjectFromHome", dstat, 0)) {
    if (*objPtr == nullptr) {
      feput_trace(label, "No Method Object found!");
    } else {
      string cls = nullptr;
      dstat = objGetClass(*objPtr, &cls);
      if (!wbFailed(label, "objGetClass", dstat, 0)) {
        feput_trace(label, "Class of Object at Home %s", cls ? cls : "Null");
        // A removal marker means that nothing is stored under the name.
        if (wbEqual(cls, "g0RmvdOb")) {
          // The marker is disposed and the pointer cleared, so the caller never sees it. A failure
          // of the disposal becomes the result.
          dstat = objDispose(*objPtr);
          *objPtr = nullptr;
        }
      }
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The caller keeps ownership of objPtr and disposes it after the call, as g3SetSwapFlag and
// g3ToggleShowModels do. Errors of the store or the cache come back in dstat, while mfail stays 0.
extern "C" PLTstatus fepg0GenWBg3GlobPtrPut(PLTconstString className, PLTconstString objName, ObjectPtr objPtr,
                                            integer* mfail) {
  static const char func[] = "fepg0GenWBg3GlobPtrPut";
  static const char label[] = "g0GenWB:g3GlobPtrPut";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(objName);
  WB_REQUIRE(objPtr);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  dstat = g7SetMethodObjectAtHome(objName, objPtr);
  wbFailed(label, "g7SetMethodObjectAtHome", dstat, 0);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Does not erase the name but stores an object of class g0RmvdOb under it, which g3GlobPtrGet
// answers as nothing stored. Deleting a name that was never used therefore also leaves a marker.
extern "C" PLTstatus fepg0GenWBg3GlobPtrDel(PLTconstString className, PLTconstString objName, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GlobPtrDel";
  static const char label[] = "g0GenWB:g3GlobPtrDel";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(objName);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  // Every cached name goes, not only objName: the next read of any name asks the store.
  // The emptied cache is released, not left registered for the life of the server.
  if (g0CtxObjCache != nullptr) cacheFree(&g0CtxObjCache);
  ObjectPtr marker = nullptr;
  dstat = _ConstructItem("g0RmvdOb", 0, "g0RmvdOb", &marker, mfail);
  if (!wbFailed(label, "_ConstructItem", dstat, *mfail)) {
    if (marker == nullptr) {
      feput_trace(label, "*** Fatal Error - RemovedObj is NULL");
      *mfail = 1001;
    } else {
      // Goes through the normal write path, so the held context of that name is forgotten too and
      // a new cache starts with the marker as an entry.
      dstat = g7SetMethodObjectAtHome(objName, marker);
      wbFailed(label, "g7SetMethodObjectAtHome", dstat, 0);
    }
  }
  // The cache has its own copy of the marker, so this one can go.
  objDispose(marker);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3GlobVarGet)
METHOD_ENTRY(fepg0GenWBg3GlobVarPut)
METHOD_ENTRY(fepg0GenWBg3GlobPtrGet)
METHOD_ENTRY(fepg0GenWBg3GlobPtrPut)
METHOD_ENTRY(fepg0GenWBg3GlobPtrDel)
