// g0GenWB: the workbench's side of a drop (g3SetDroppedOnGenWB, g3Drop): the workbench
// class decides whether the drop is allowed and which items it accepts, each accepted
// item is re-read from the database and handed to its own processing, in drop order.
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

extern "C" {
// Runs a drop as a chain of gates: permission, filter, a check for an empty set, then a refresh
// and a g3Drop message for each item. Every stage runs only while both the status and mfail are 0,
// so the first refusal or error stops the rest. g3Drop then turns the call round and lets the
// dropped item's class do the processing, with the workbench as an argument.
PLTstatus fepg0GenWBg3SetDroppedOnGenWB(PLTconstString classname, SetOfObjects DroppedItems, ObjectPtr WkBnchObj,
                                        ObjectPtr commObj, ObjectPtr BackgroundItem, integer* mfail);
PLTstatus fepg0GenWBg3Drop(ObjectPtr this_, ObjectPtr droppedItemObj, ObjectPtr commObj, ObjectPtr BackgroundItem,
                           integer* mfail);
}

// __LINE__ is the line of this helper for every caller, so func is what tells the messages apart.
static PLTstatus showText(const char* id, integer mfail, const char* func) {
  return uiShowText(id, nullptr, 0, mfail, "g0GenWB", func, __LINE__);
}

extern "C" PLTstatus fepg0GenWBg3SetDroppedOnGenWB(PLTconstString classname, SetOfObjects DroppedItems,
                                                   ObjectPtr WkBnchObj, ObjectPtr commObj, ObjectPtr BackgroundItem,
                                                   integer* mfail) {
  static const char func[] = "fepg0GenWBg3SetDroppedOnGenWB";
  static const char label[] = "g0GenWB:g3SetDroppedOnGenWB";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  WB_REQUIRE(DroppedItems);
  WB_REQUIRE(WkBnchObj);
  WB_REQUIRE(commObj);
  WB_REQUIRE(BackgroundItem);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  integer allowed = 0;
  SetOfObjects items = DroppedItems;
  dstat = _g3DropAllowed(classname, 0, classname, DroppedItems, &allowed, mfail);
  // A refusal shows its text and sets mfail to 1001, which closes all later stages while the
  // status stays 0.
  if (!wbFailed(label, "_g3DropAllowed", dstat, *mfail) && allowed == 0) {
    showText("23g0GenWB007", *mfail, func);
    *mfail = 1001;
  }
  if (dstat == 0 && *mfail == 0) {
    // The filter gets the address of the local variable, so it can put another set in place
    // without changing the caller's.
    dstat = _g3FilterAllowedItems(classname, 0, classname, &items, mfail);
    wbFailed(label, "_g3FilterAllowedItems", dstat, *mfail);
  }
  if (dstat == 0 && *mfail == 0 && low_set_size(items) == 0) {
    dstat = showText("23g0GenWB008", *mfail, func);
    // If the text could not be shown, its error status stops the drop instead of 1001.
    if (dstat == 0) *mfail = 1001;
  }
  const int count = dstat == 0 && *mfail == 0 ? low_set_size(items) : 0;
  for (int i = 0; i < count && dstat == 0 && *mfail == 0; ++i) {
    auto* item = static_cast<ObjectPtr>(low_set_get(items, i));
    // The refresh comes first so that g3Drop sees the item's current state. If item 3 of 5 fails,
    // items 1 and 2 stay processed and 4 and 5 are not tried.
    dstat = _RefreshDbObjectAtClass(nullptr, 0, item, mfail);
    if (!wbFailed(label, "_RefreshDbObjectAtClass", dstat, *mfail)) {
      dstat = _g3DropAtClass(nullptr, 0, WkBnchObj, item, commObj, BackgroundItem, mfail);
      wbFailed(label, "_g3DropAtClass", dstat, *mfail);
    }
  }
  // A set that the filter put in place of the dropped one was handed to us.
  if (items != DroppedItems) ulyObjDisposeAll(&items);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Unlike g3SetDroppedOnGenWB, this method does not require commObj and passes it on as it came,
// even when null.
extern "C" PLTstatus fepg0GenWBg3Drop(ObjectPtr this_, ObjectPtr droppedItemObj, ObjectPtr commObj,
                                      ObjectPtr BackgroundItem, integer* mfail) {
  static const char func[] = "fepg0GenWBg3Drop";
  static const char label[] = "g0GenWB:g3Drop";
  PLTstatus dstat = 0;
  WB_REQUIRE(this_);
  WB_REQUIRE(droppedItemObj);
  WB_REQUIRE(BackgroundItem);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = _g3ProcessDroppedItemAtClass(nullptr, 0, droppedItemObj, this_, commObj, BackgroundItem, mfail);
  wbFailed(label, "_g3ProcessDroppedItemAtClass", dstat, *mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3SetDroppedOnGenWB)
METHOD_ENTRY(fepg0GenWBg3Drop)
