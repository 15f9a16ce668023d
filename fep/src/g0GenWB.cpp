// g0GenWB: the workbench window and communication state (g3CheckIfWBExists,
// g3GetWBSysVars, g3ChngCommState, g3GetPortAndHost), the launch with the CAD-side
// listener start (g3LaunchWbnch, g3LaunchWbnchObject, g3DeleteOldWkBnch, g3SetCommVars)
// and the help message (g3HelpOnProduct).
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/os.h"
#include "sysutil/sys_form.h"

extern "C" {
// Declared here for g3LaunchWbnch, which registers the new g0RmvdOb item through it under the name
// "removed".
PLTstatus g7SetMethodObjectAtHome(PLTconstString ObjName, ObjectPtr Object);
PLTstatus fepg0GenWBg3CheckIfWBExists(PLTconstString className, int* exists, integer* mfail);
PLTstatus fepg0GenWBg3GetWBSysVars(PLTconstString className, string* winId, integer* mfail);
PLTstatus fepg0GenWBg3ChngCommState(PLTconstString className, PLTconstString commState, integer* mfail);
PLTstatus fepg0GenWBg3GetPortAndHost(PLTconstString ClassName, string* Host, string* HostIpAdr, string* Port,
                                     integer* mfail);
PLTstatus fepg0GenWBg3LaunchWbnch(PLTconstString className, integer* mfail);
PLTstatus fepg0GenWBg3LaunchWbnchObject(PLTconstString className, ObjectPtr* browserObj, ObjectPtr* backgroundObj,
                                        integer* mfail);
PLTstatus fepg0GenWBg3DeleteOldWkBnch(PLTconstString classname, integer* mfail);
PLTstatus fepg0GenWBg3SetCommVars(PLTconstString className, integer* mfail);
PLTstatus fepg0GenWBg3HelpOnProduct(PLTconstString className, integer* mfail);
}

/* A catalogue text without inserts, text type 0, the current mfail as its status. */
static PLTstatus showText(const char* id, integer mfail, const char* func) {
  // __LINE__ is the line of this call whichever method shows the text, so func is what tells the
  // callers apart.
  return uiShowText(id, nullptr, 0, mfail, "g0GenWB", func, __LINE__);
}

// Answers 1 only when the window recorded by the last launch is still there and its background
// object is of className or a class below it. The session's current window is switched for this
// check and put back afterwards.
extern "C" PLTstatus fepg0GenWBg3CheckIfWBExists(PLTconstString className, int* exists, integer* mfail) {
  static const char func[] = "fepg0GenWBg3CheckIfWBExists";
  static const char label[] = "g0GenWB:g3CheckIfWBExists";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(exists);
  WB_REQUIRE(mfail);
  // The checks above leave their result in dstat, which is tested once after the last of them. The
  // outputs are written only after this line, since their pointers may be null before it.
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *exists = 0;
  char* info = nullptr;
  char* saved = nullptr;
  string winId = nullptr;
  ObjectPtr bg = nullptr;
  dstat = wbGetConstant(className, "g0WBInfoC", &info);
  if (!wbFailed(label, "g7fepGetConstant", dstat, 0)) {
    dstat = _g3GlobVarGet(className, 0, className, info, "g0CatWBId", &winId, mfail);
    wbFailed(label, "_g3GlobVarGet", dstat, *mfail);
  }
  // No recorded ID, or an empty one, means that there is no window to look for, and *exists keeps
  // its 0.
  if (dstat == 0 && *mfail == 0 && winId && *winId) dstat = uiDoesWindowExist(winId, exists);
  if (dstat == 0 && *mfail == 0 && *exists) {
    string cur = nullptr;
    dstat = smGetSessionCurWindowId(&cur);
    // The ID is duplicated because the session's current window changes below, and the old value
    // is needed to restore it.
    saved = sys_string_dup(cur);
    if (dstat == 0) dstat = uiActivateBrowserWindow();
    if (dstat == 0) dstat = smSetSessionCurWindowId(winId);
    if (dstat == 0) dstat = uiGetBgObject(winId, &bg);
    if (dstat == 0) {
      // An existing window is not enough, since it may show something else by now. A null
      // background object or a foreign class turns *exists back to 0.
      string cls = nullptr;
      if (bg) objGetClass(bg, &cls);
      *exists = bg && wbIsUnder(cls, className) ? 1 : 0;
    }
    // The old window is restored even if a step above has failed. A failure of the restore is
    // reported only when no earlier status would be overwritten by it.
    PLTstatus back = smSetSessionCurWindowId(saved);
    if (dstat == 0) dstat = back;
    wbFailed(label, "window check", dstat, 0);
  }
  nlsStrFree(winId);
  sys_string_free(&saved);
  sys_string_free(&info);
  // The background object is released last, after its class name has been compared.
  objDispose(bg);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Reads the window ID that the launch stored as g0CatWBId. The string is handed to the caller, who
// releases it with nlsStrFree, as g3CheckIfWBExists does with the result of the same read.
extern "C" PLTstatus fepg0GenWBg3GetWBSysVars(PLTconstString className, string* winId, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetWBSysVars";
  static const char label[] = "g0GenWB:g3GetWBSysVars";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(winId);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *winId = nullptr;
  // The group that the launch writes for this class (decided: g0WBInfoC of className).
  char* info = nullptr;
  dstat = wbGetConstant(className, "g0WBInfoC", &info);
  if (!wbFailed(label, "g7fepGetConstant", dstat, 0)) {
    // A class whose g0WBInfoC has no text falls back to the group g0WBInfo.
    dstat = _g3GlobVarGet("g0GenWB", 0, "g0GenWB", info ? info : "g0WBInfo", "g0CatWBId", winId, mfail);
    wbFailed(label, "_g3GlobVarGet", dstat, *mfail);
  }
  sys_string_free(&info);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Writes commState as it comes to g0CommStatus in the class's g0CommC group, without checking it
// against known states. g3SetCommVars resets the same variable at each launch.
extern "C" PLTstatus fepg0GenWBg3ChngCommState(PLTconstString className, PLTconstString commState, integer* mfail) {
  static const char func[] = "fepg0GenWBg3ChngCommState";
  static const char label[] = "g0GenWB:g3ChngCommState";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(commState);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  char* comm = nullptr;
  dstat = wbGetConstant(className, "g0CommC", &comm);
  if (!wbFailed(label, "g7fepGetConstant", dstat, 0)) {
    dstat = _g3GlobVarPut("g0GenWB", 0, "g0GenWB", comm, "g0CommStatus", commState, mfail);
    // The status of the message is dropped on purpose of the result: dstat and mfail still tell
    // the caller why the write failed.
    if (wbFailed(label, "_g3GlobVarPut", dstat, *mfail)) showText("23g0GenWB003", *mfail, func);
  }
  sys_string_free(&comm);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Reads the listener's host, IP address and port from the g0CommC group of the class. The address
// and the port are required, while the host name may come back null.
extern "C" PLTstatus fepg0GenWBg3GetPortAndHost(PLTconstString ClassName, string* Host, string* HostIpAdr,
                                                string* Port, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetPortAndHost";
  static const char label[] = "g0GenWB:g3GetPortAndHost";
  PLTstatus dstat = 0;
  WB_REQUIRE(ClassName);
  WB_REQUIRE(Host);
  WB_REQUIRE(HostIpAdr);
  WB_REQUIRE(Port);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *Host = nullptr;
  *Port = nullptr;
  char* comm = nullptr;
  dstat = wbGetConstant(ClassName, "g0CommC", &comm);
  // attrs and outs are parallel: entry i of one is read into entry i of the other, so both must be
  // changed together.
  const char* attrs[] = {"g0LstnrHost", "g0LstnrHostIpAdr", "g0LstnrPort"};
  string* outs[] = {Host, HostIpAdr, Port};
  bool allRead = !wbFailed(label, "g7fepGetConstant", dstat, 0);
  // The loop ends at the first failed read, so the outputs behind it are not filled.
  for (int i = 0; i < 3 && allRead; ++i) {
    dstat = _g3GlobVarGet("g0GenWB", 0, "g0GenWB", comm, attrs[i], outs[i], mfail);
    allRead = !wbFailed(label, "_g3GlobVarGet", dstat, *mfail);
  }
  // Missing values are looked for only after all three reads succeeded; otherwise this mfail would
  // hide the failure that stopped the loop.
  if (allRead && (*HostIpAdr == nullptr || *Port == nullptr)) *mfail = 1001;
  if (dstat == 0 && *mfail != 0) showText("23g0GenWB005", *mfail, func);
  sys_string_free(&comm);
  // Runs after success and failure alike, and its status is ignored so that it cannot replace the
  // result of the reads.
  uiActivateBrowserWindow();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Launches a workbench unless one of this class is already open. After a launch it also registers
// a fresh g0RmvdOb item; the objects it holds itself are released at the end on each path.
extern "C" PLTstatus fepg0GenWBg3LaunchWbnch(PLTconstString className, integer* mfail) {
  static const char func[] = "fepg0GenWBg3LaunchWbnch";
  static const char label[] = "g0GenWB:g3LaunchWbnch";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  int exists = 0;
  ObjectPtr browser = nullptr, background = nullptr, removed = nullptr;
  dstat = uiDeactivateWindow();
  if (!wbFailed(label, "uiDeactivateWindow", dstat, 0)) {
    dstat = _g3CheckIfWBExists(className, 0, className, &exists, mfail);
    wbFailed(label, "_g3CheckIfWBExists", dstat, *mfail);
  }
  // An open workbench is no failure: the user gets a message, the browser window is activated and
  // nothing new is constructed.
  if (dstat == 0 && *mfail == 0 && exists == 1) {
    dstat = showText("23g0GenWB009", *mfail, func);
    if (dstat == 0) dstat = uiActivateBrowserWindow();
  } else if (dstat == 0 && *mfail == 0) {
    // Both handles go in as null, so this launch has no earlier objects to replace.
    dstat = _g3LaunchWbnchObject(className, 0, className, &browser, &background, mfail);
    if (!wbFailed(label, "_g3LaunchWbnchObject", dstat, *mfail)) {
      dstat = _ConstructItem("g0RmvdOb", 0, "g0RmvdOb", &removed, mfail);
      if (!wbFailed(label, "_ConstructItem", dstat, *mfail)) {
        dstat = g7SetMethodObjectAtHome("removed", removed);
        wbFailed(label, "g7SetMethodObjectAtHome", dstat, 0);
      }
    }
  }
  // A dynamic workbench is its own browser object: one handle to release.
  if (browser != background) objDispose(browser);
  objDispose(background);
  objDispose(removed);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

/* The workbench object of a persistent class: a PdmBrw browser item and a database object
 * made from a DColCre dialog named "Generic <date and time>". */
static PLTstatus createPersistent(const char* label, PLTconstString className, ObjectPtr* browserObj,
                                  ObjectPtr* backgroundObj, integer* mfail) {
  // These are declared at the top and released at the end because each step may fail and leave
  // some of them filled and others null.
  SetOfStrings strings = nullptr;
  SetOfObjects objects = nullptr;
  ObjectPtr dialog = nullptr;
  char* title = nullptr;
  string now = nullptr;
  PLTstatus dstat = _ConstructItem("PdmBrw", 0, "PdmBrw", browserObj, mfail);
  if (!wbFailed(label, "_ConstructItem", dstat, *mfail)) {
    // *backgroundObj is still the object the caller sent. It is overwritten only after the dialog
    // has been used and the new object exists.
    dstat = _ConstructDialog("DColCre", 0, "DColCre", className, *backgroundObj, &strings, &objects, &dialog, mfail);
    wbFailed(label, "_ConstructDialog", dstat, *mfail);
  }
  // dstat is assigned inside the argument list, and only when the steps before it have passed; a
  // failed read of the constant therefore skips the creation and is returned as the status.
  if (dstat == 0 && *mfail == 0 && !wbFailed(label, "g7fepGetConstant", dstat = wbGetConstant(className, "g0WorkBenchTitleC", &title), 0)) {
    sysGetDateTime(&now);
    // Without a date text the name becomes "Generic Null", so the format never receives a null
    // string.
    dstat = objSetAttribute(dialog, "BrowserWindowName", sys_form("Generic %s", now ? now : "Null"));
    if (!wbFailed(label, "objSetAttribute", dstat, 0)) {
      // The new object goes to a local first. If the creation fails, *backgroundObj keeps the sent
      // object, and disposeReplaced then sees that it was not replaced.
      ObjectPtr created = nullptr;
      dstat = _CreateObject(className, 0, className, dialog, &created, mfail);
      if (!wbFailed(label, "_CreateObject", dstat, *mfail)) *backgroundObj = created;
    }
  }
  nlsStrFree(now);
  sys_string_free(&title);
  objDispose(dialog);
  low_set_destroy(&strings);
  ulyObjDisposeAll(&objects);
  return dstat;
}

/* Constructs an item of the class that `constName` of className names and stores it under
 * that name. */
static PLTstatus storeNewItem(const char* label, PLTconstString className, const char* constName, integer* mfail) {
  // The text of the constant serves twice: as the class of the item and as the key under which it
  // is stored. Other code finds the item by reading the same constant.
  char* name = nullptr;
  ObjectPtr item = nullptr;
  PLTstatus dstat = wbGetConstant(className, constName, &name);
  if (!wbFailed(label, "g7fepGetConstant", dstat, 0)) {
    dstat = _ConstructItem(name, 0, name, &item, mfail);
    if (!wbFailed(label, "_ConstructItem", dstat, *mfail)) {
      dstat = _g3GlobPtrPut(className, 0, className, name, item, mfail);
      wbFailed(label, "_g3GlobPtrPut", dstat, *mfail);
    }
  }
  objDispose(item);
  sys_string_free(&name);
  return dstat;
}

/* Frees each object the caller sent that the launch no longer hands back, once, however
 * the two slots shared it. */
static void disposeReplaced(ObjectPtr sentBrowser, ObjectPtr sentBackground, ObjectPtr browser,
                            ObjectPtr background) {
  // If both slots held the same object X and both were replaced, the first test frees X and the
  // second is stopped by sentBackground != sentBrowser. If creation failed and X is still in a
  // slot, neither test frees it, because it goes back to the caller.
  if (sentBrowser != browser && sentBrowser != background) objDispose(sentBrowser);
  if (sentBackground != sentBrowser && sentBackground != browser && sentBackground != background)
    objDispose(sentBackground);
}

// Builds the workbench in a fixed order: drop the old stored objects, create and store the new
// one, relate it, record its window and settings, store the helper items, start the communication.
// Each step runs only while dstat and *mfail are both 0.
extern "C" PLTstatus fepg0GenWBg3LaunchWbnchObject(PLTconstString className, ObjectPtr* browserObj,
                                                   ObjectPtr* backgroundObj, integer* mfail) {
  static const char func[] = "fepg0GenWBg3LaunchWbnchObject";
  static const char label[] = "g0GenWB:g3LaunchWbnchObject";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(browserObj);
  WB_REQUIRE(backgroundObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  MetaPtr meta = nullptr;
  ObjectPtr session = nullptr;
  int persistent = 0;
  char* relship = nullptr;
  char* info = nullptr;
  char* winId = nullptr;
  // The caller's objects are replaced by the new ones, so they are this method's to free;
  // the sent background still names the workbench's class in its creation dialog.
  ObjectPtr sentBrowser = *browserObj, sentBackground = *backgroundObj;
  dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaClassIsPersistent(meta, className, &persistent);
  if (dstat == 0) dstat = smGetSessionObject(&session);
  if (!wbFailed(label, "smGetSessionObject", dstat, 0)) {
    // The old entries are deleted before new objects are stored, so that the deletion cannot hit
    // anything this launch has put there.
    dstat = _g3DeleteOldWkBnch(className, 0, className, mfail);
    wbFailed(label, "_g3DeleteOldWkBnch", dstat, *mfail);
  }
  if (dstat == 0 && *mfail == 0) {
    // A persistent class gets two objects, a browser item and a database object. Any other class
    // gets one item that fills both slots, which is why g3LaunchWbnch compares the handles before
    // it disposes of them.
    if (persistent == 1) {
      dstat = createPersistent(label, className, browserObj, backgroundObj, mfail);
    } else {
      dstat = _ConstructItem(className, 0, className, browserObj, mfail);
      if (!wbFailed(label, "_ConstructItem", dstat, *mfail)) {
        // The item is given its OBID before it is stored under the class name and related.
        dstat = _g3CreateOBIDAtClass(nullptr, 0, *browserObj, mfail);
        wbFailed(label, "_g3CreateOBIDAtClass", dstat, *mfail);
      }
      *backgroundObj = *browserObj;
    }
  }
  if (dstat == 0 && *mfail == 0) {
    dstat = _g3GlobPtrPut(className, 0, className, className, *backgroundObj, mfail);
    wbFailed(label, "_g3GlobPtrPut", dstat, *mfail);
  }
  // The browser window is active only for the relate step and is deactivated again below, before
  // the current window ID is read.
  if (dstat == 0 && *mfail == 0) dstat = uiActivateBrowserWindow();
  if (dstat == 0 && *mfail == 0 && (dstat = wbGetConstant(className, "g0myBrwsrRelShipC", &relship)) == 0) {
    dstat = _RelateAtClass(nullptr, 0, *backgroundObj, relship ? relship : "", mfail);
    wbFailed(label, "_RelateAtClass", dstat, *mfail);
  }
  if (dstat == 0 && *mfail == 0) dstat = uiDeactivateWindow();
  if (dstat == 0 && *mfail == 0) {
    string cur = nullptr;
    dstat = smGetSessionCurWindowId(&cur);
    // Duplicated because the ID is still needed after further session calls, when the variables
    // are written.
    winId = sys_string_dup(cur);
  }
  if (dstat == 0 && *mfail == 0 && (dstat = wbGetConstant(className, "g0WBInfoC", &info)) == 0) {
    // g0CatWBId is the link to later calls: g3CheckIfWBExists and g3GetWBSysVars read it back from
    // the same g0WBInfoC group to find this window.
    const char* vars[][2] = {{"g0AcceptToCatia", "+"},
                             {"g0ExpDeexp", "+"},
                             {"g0CatWBId", winId},
                             {"g0ModelClassToExpand", "g0GenMod"},
                             {"g0HideModelsBeforeExpand", "+"}};
    for (auto& v : vars) {
      dstat = _g3GlobVarPut(className, 0, className, info, v[0], v[1], mfail);
      // Leaving the loop keeps dstat and *mfail as they are, so the steps below are skipped.
      // Variables written before the failure stay written.
      if (wbFailed(label, "_g3GlobVarPut", dstat, *mfail)) break;
    }
  }
  if (dstat == 0 && *mfail == 0) dstat = storeNewItem(label, className, "g0ModInfC", mfail);
  if (dstat == 0 && *mfail == 0) dstat = storeNewItem(label, className, "g0AttrLsC", mfail);
  if (dstat == 0 && *mfail == 0) {
    // Comes last because it may start the listener, which should find the stored objects and
    // variables complete.
    dstat = _g3SetCommVars(className, 0, className, mfail);
    wbFailed(label, "_g3SetCommVars", dstat, *mfail);
  }
  // Runs after failures too, and compares the sent handles with what the slots hold now, so that
  // only objects that were really replaced are freed.
  disposeReplaced(sentBrowser, sentBackground, *browserObj, *backgroundObj);
  sys_string_free(&relship);
  sys_string_free(&info);
  sys_string_free(&winId);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Deletes the objects stored under the names that two constants of the class give, and shows one
// message if a step reports through mfail.
extern "C" PLTstatus fepg0GenWBg3DeleteOldWkBnch(PLTconstString classname, integer* mfail) {
  static const char func[] = "fepg0GenWBg3DeleteOldWkBnch";
  static const char label[] = "g0GenWB:g3DeleteOldWkBnch";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  ObjectPtr session = nullptr;
  MetaPtr meta = nullptr;
  dstat = smGetSessionObject(&session);
  if (dstat == 0) dstat = oiMetaGetDefaultMeta(&meta);
  // A failure for the first name ends the loop, so the second entry is then left in place.
  for (const char* constName : {"g4ItemRootNameC", "g4CtxNameC"}) {
    if (dstat != 0 || *mfail != 0) break;
    string name = nullptr;
    ObjectPtr old = nullptr;
    dstat = metaGetConstant(meta, classname, constName, &name);
    if (wbFailed(label, "metaGetConstant", dstat, 0)) break;
    // A null result means that nothing is stored under this name, as on a first launch; the
    // deletion is skipped and the loop goes on.
    dstat = _g3GlobPtrGet(classname, 0, classname, name, &old, mfail);
    if (!wbFailed(label, "_g3GlobPtrGet", dstat, *mfail) && old != nullptr) {
      dstat = _g3GlobPtrDel(classname, 0, classname, name, mfail);
      wbFailed(label, "_g3GlobPtrDel", dstat, *mfail);
    }
    // The handle fetched for the test is released here, separately from the deletion of the stored
    // entry.
    objDispose(old);
  }
  if (dstat == 0 && *mfail != 0) showText("23g0GenWB006", *mfail, func);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

/* The listener's program path on the work host; false when the OS type rules it out. */
static bool listenerPath(const char* label, const char* host, const char* user, const char* dir, const char* name,
                         std::string* path) {
  // Without a directory the bare name is used and the host's OS type is not asked, as no separator
  // or suffix has to be chosen.
  if (!dir) {
    *path = name;
    return true;
  }
  string os = nullptr;
  // The returned status is not read; a null or empty type is what counts as failure.
  osGetOsType2(host, user, &os);
  if (!os || !*os) {
    feput_trace(label, "Cannot examine os type!");
    return false;
  }
  // With directory "/opt/cad" and name "lst", a UNIX host gives "/opt/cad/lst". On a WINDOWS host
  // the separator is a backslash and ".exe" is added.
  if (wbEqual(os, "UNIX")) *path = std::string(dir) + "/" + name;
  else if (wbEqual(os, "WINDOWS")) *path = std::string(dir) + "\\" + name + ".exe";
  else {
    feput_trace(label, "Unknown os type '%s'", os);
    return false;
  }
  return true;
}

/* Starts the listener with its 15-slot argument vector; a listener that cannot be started
 * shows 83g0GenWB001 and fails nothing. */
static PLTstatus startListener(const char* label, const char* func, PLTconstString className, const char* host,
                               const char* user, const char* listener, const char* keyName, integer* mfail) {
  // Takes the listener's directory from the configuration of the work host, builds path and
  // arguments, and starts the program there without waiting for it. host and user must not be
  // null; g3SetCommVars makes sure of that.
  string cur = nullptr;
  PLTstatus dstat = smGetSessionCurWindowId(&cur);
  char* winId = sys_string_dup(cur);
  char* logPart = nullptr;
  string dirValue = nullptr;
  // The configuration host is switched only for the one read below and set back to null
  // afterwards, whether or not the read succeeded.
  if (dstat == 0) dstat = cfgSetHostName(host);
  if (dstat == 0) dstat = cfgGetValue(keyName, &dirValue);
  // The value is copied before the configuration host is reset, so that it does not depend on the
  // lifetime of the returned pointer.
  const std::string dir = dirValue ? dirValue : "";
  // Keeps a missing value apart from an empty one: only a missing value leads to the bare program
  // name.
  const bool hasDir = dirValue != nullptr;
  cfgSetHostName(nullptr);
  std::string path;
  // If listenerPath answers false, dstat stays 0 and no listener is started; the trace holds the
  // only sign of it.
  if (dstat == 0 && listenerPath(label, host, user, hasDir ? dir.c_str() : nullptr, listener, &path) &&
      (dstat = wbGetConstant(className, "g0ListLogFileC", &logPart)) == 0) {
    // With a log part of "lst_" and user "usr1" the file is "/tmp/lst_usr1".
    const std::string logFile = std::string("/tmp/") + (logPart ? logPart : "") + user;
    const std::string args[] = {listener, "-u", user, "-mpwin", winId ? winId : "Null", "-log", logFile, "-d"};
    // All 15 slots start as null and the loop fills the first eight, so slots 8 to 14 stay null
    // and end the vector.
    char* argv[15] = {};
    // argv points into the strings of args, so args must stay in scope until the start calls below
    // have returned.
    for (int i = 0; i < 8; ++i) argv[i] = const_cast<char*>(args[i].c_str());
    for (int i = 0; i < 14; ++i) feput_trace(label, argv[i] ? "arg [%d]= %s" : "arg [%d]= NULL", i, argv[i]);
    if (hasDir) {
      // Starts at -1, so an access check that sets nothing counts as not executable and leads to
      // the message. Only a full path can be checked this way; for a bare name the status of the
      // start itself is tested.
      integer code = -1;
      osAccess(host, user, path.c_str(), PLT_OS_EXEC, &code);
      if (code == 0) osExecuteAsync(host, user, path.c_str(), argv);
      else dstat = showText("83g0GenWB001", *mfail, func);
    } else if (osExecuteAsync(host, user, path.c_str(), argv) != 0) {
      dstat = showText("83g0GenWB001", *mfail, func);
    }
  }
  sys_string_free(&logPart);
  sys_string_free(&winId);
  return dstat;
}

// Resets the communication state of the class, then either sets the window title or starts the
// listener, depending on which constants have a text.
extern "C" PLTstatus fepg0GenWBg3SetCommVars(PLTconstString className, integer* mfail) {
  static const char func[] = "fepg0GenWBg3SetCommVars";
  static const char label[] = "g0GenWB:g3SetCommVars";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  ObjectPtr session = nullptr;
  string host = nullptr, user = nullptr;
  char* hostCopy = nullptr;
  char* userCopy = nullptr;
  char* comm = nullptr;
  char* title = nullptr;
  char* listener = nullptr;
  char* keyName = nullptr;
  dstat = smGetSessionObject(&session);
  if (dstat == 0) dstat = smGetSessionOrigin(&host);
  // An empty host name is treated like a missing one and gives mfail 1001; the user name below is
  // handled the same way. Both copies are therefore set when startListener is reached.
  hostCopy = sys_string_dup(host && *host ? host : nullptr);
  if (dstat == 0 && !hostCopy) *mfail = 1001;
  if (dstat == 0 && *mfail == 0) dstat = smGetSessionUsrName(&user);
  userCopy = sys_string_dup(user && *user ? user : nullptr);
  if (dstat == 0 && *mfail == 0 && !userCopy) *mfail = 1001;
  if (dstat == 0 && *mfail == 0 && (dstat = wbGetConstant(className, "g0CommC", &comm)) == 0) {
    // The state is reset before the listener is started, so that a value left from an earlier
    // session is not taken for the new one's.
    dstat = _g3GlobVarPut("g0GenWB", 0, "g0GenWB", comm, "g0CommStatus", "UNDEFINED_STATUS", mfail);
    wbFailed(label, "_g3GlobVarPut", dstat, *mfail);
  }
  // The schema declares every constant with a text: an empty one is a constant without value.
  if (dstat == 0 && *mfail == 0) dstat = wbGetConstant(className, "g0WorkBenchTitleC", &title);
  // A class without a title needs neither a window title nor a listener, and the method ends
  // successfully after the state reset.
  const bool hasTitle = title && *title;
  if (dstat == 0 && *mfail == 0 && hasTitle) dstat = wbGetConstant(className, "g0ListenerC", &listener);
  if (dstat == 0 && *mfail == 0 && hasTitle) {
    // No listener named: the workbench only gets its title. A listener without a path key is a
    // setup failure, reported by message and mfail 1001.
    if (!listener || !*listener) {
      dstat = uiSetWindowTitle(title);
    } else if ((dstat = wbGetConstant(className, "g0LisPathNameC", &keyName)) == 0 && (!keyName || !*keyName)) {
      // The message is shown before mfail is set, so it carries 0 as its status.
      dstat = showText("23g0GenWB002", *mfail, func);
      *mfail = 1001;
    } else if (dstat == 0) {
      dstat = startListener(label, func, className, hostCopy, userCopy, listener, keyName, mfail);
    }
  }
  wbFailed(label, "g3SetCommVars", dstat, *mfail);
  // The six copies are freed in one place for all paths; host and user themselves belong to the
  // session calls and are not freed.
  for (char** s : {&hostCopy, &userCopy, &comm, &title, &listener, &keyName}) sys_string_free(s);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Shows the product information of the class as insert FEPINFO of a message and then activates the
// browser window. If the information cannot be read, no message appears and the failure is
// returned.
extern "C" PLTstatus fepg0GenWBg3HelpOnProduct(PLTconstString className, integer* mfail) {
  static const char func[] = "fepg0GenWBg3HelpOnProduct";
  static const char label[] = "g0GenWB:g3HelpOnProduct";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string info = nullptr;
  NVSET params = nullptr;
  dstat = _g3GetProductInfo(className, 0, className, &info, mfail);
  if (!wbFailed(label, "_g3GetProductInfo", dstat, *mfail)) {
    dstat = dlow_nvs_set(&params, "FEPINFO", info);
    if (dstat == 0) dstat = uiShowText("23g0GenWB001", params, 0, *mfail, "g0GenWB", func, __LINE__);
    if (dstat == 0) dstat = uiActivateBrowserWindow();
  }
  // The parameter set and the text are released only after the message has been shown, and also
  // when it was skipped.
  dlow_nvs_destroy(&params);
  nlsStrFree(info);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3CheckIfWBExists)
METHOD_ENTRY(fepg0GenWBg3GetWBSysVars)
METHOD_ENTRY(fepg0GenWBg3ChngCommState)
METHOD_ENTRY(fepg0GenWBg3GetPortAndHost)
METHOD_ENTRY(fepg0GenWBg3LaunchWbnch)
METHOD_ENTRY(fepg0GenWBg3LaunchWbnchObject)
METHOD_ENTRY(fepg0GenWBg3DeleteOldWkBnch)
METHOD_ENTRY(fepg0GenWBg3SetCommVars)
METHOD_ENTRY(fepg0GenWBg3HelpOnProduct)
