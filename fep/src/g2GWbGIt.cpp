// g2GWbGIt: the workbench-to-item relation class that a drop on the background of the
// workbench window reaches (g3DropOnGenWB); it finds the workbench's communication
// object and hands the drop to the workbench's class.
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"

extern "C" {
PLTstatus fepg2GWbGItg3DropOnGenWB(PLTconstString classname, ObjectPtr BackgroundItem, PLTconstString relationship,
                                   PLTconstString sourceWindowId, SetOfObjects DroppedItems, integer* mfail);
}

// The communication object is found in two steps: the class of the background item has a constant
// g0CommC, and its value with "Obj" appended names a global pointer read through g0GenWB. A
// constant without a value and a pointer that is not set both end in the same message.
extern "C" PLTstatus fepg2GWbGItg3DropOnGenWB(PLTconstString classname, ObjectPtr BackgroundItem,
                                              PLTconstString relationship, PLTconstString sourceWindowId,
                                              SetOfObjects DroppedItems, integer* mfail) {
  static const char func[] = "fepg2GWbGItg3DropOnGenWB";
  static const char label[] = "g2GWbGIt:g3DropOnGenWB";
  PLTstatus dstat = 0;
  // The six checks all run before the return, so every missing argument is reported; mfail has to
  // be among them because it is written right afterwards.
  WB_REQUIRE(classname);
  WB_REQUIRE(BackgroundItem);
  WB_REQUIRE(relationship);
  WB_REQUIRE(sourceWindowId);
  WB_REQUIRE(DroppedItems);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string cls = nullptr;
  char* comm = nullptr;
  char* wbClass = nullptr;
  ObjectPtr commObj = nullptr;
  dstat = objGetAttribute(BackgroundItem, "Class", &cls);
  // A copy, because the name serves as receiver again after other messages have been sent; freed
  // at the end.
  wbClass = sys_string_dup(cls);
  if (dstat == 0) dstat = wbGetConstant(wbClass, "g0CommC", &comm);
  // wbGetConstant keeps the lookup's application failure to itself, so only the status can end the
  // sequence here.
  if (!wbFailed(label, "g7fepGetConstant", dstat, 0)) {
    feput_trace(label, "g0CommC= [%s]", comm ? comm : "Null");
    if (comm) {
      // A g0CommC of "Abc" asks for the pointer "AbcObj".
      const std::string name = std::string(comm) + "Obj";
      dstat = _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", name.c_str(), &commObj, mfail);
      wbFailed(label, "_g3GlobPtrGet", dstat, *mfail);
    }
  }
  if (dstat == 0 && *mfail == 0 && commObj == nullptr) {
    dstat = uiShowText("23g2GWbGIt002", nullptr, 0, *mfail, "g2GWbGIt", func, __LINE__);
    // With the message shown, the caller sees status 0 and mfail 1001; if showing it fails, that
    // status is the result and mfail stays 0.
    if (dstat == 0) *mfail = 1001;
  } else if (dstat == 0 && *mfail == 0) {
    dstat = _g3SetDroppedOnGenWB(wbClass, 0, wbClass, DroppedItems, BackgroundItem, commObj, BackgroundItem, mfail);
    wbFailed(label, "_g3SetDroppedOnGenWB", dstat, *mfail);
  }
  // The browser window takes the focus back whatever became of the drop.
  uiActivateBrowserWindow();
  objDispose(commObj);
  sys_string_free(&comm);
  sys_string_free(&wbClass);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg2GWbGItg3DropOnGenWB)
