// Workbench session hooks: a saved session is restored without the user's configuration
// context unless the configuration asks for the active one, filed into the user's home
// collection when it is created, and stored with every item; an item restored with
// differences is marked.
#include "vyd/src/x3Custom.h"

#include <string>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"

namespace {

const char kCfgPref[] = "SavCfgP";
// The code acts on two values of this switch: "-" is turned to "+" before the restore and put back
// after it. A session holding any other value is left as it is by both steps.
const char kCfgSwitch[] = "PsmExpDisableCfgCtx";

// The session's configuration preference with the switch set to `value`, stored back.
PLTstatus storeSwitch(ObjectPtr pref, const char* value, integer* mfail) {
  // The change is made on the caller's object first and then written to the session; if the
  // attribute cannot be set, nothing is stored.
  PLTstatus dstat = objSetAttribute(pref, kCfgSwitch, value);
  if (dstat == 0) dstat = _SetPrefInSesObj(kCfgPref, 0, kCfgPref, "OmfSesWin", pref, mfail);
  return dstat;
}

// False means either another value or a failed read, so the caller has to look at *dstat to tell
// them apart.
bool switchIs(ObjectPtr pref, const char* value, PLTstatus* dstat) {
  string v = nullptr;
  *dstat = objGetAttribute(pref, kCfgSwitch, &v);
  return *dstat == 0 && nlsStrCmp(v, value) == 0;
}

}  // namespace

// The caller carries *PrevObj from here to x3RestoreWBPost, which reads the old switch from it.
// Starting from "-", the copy keeps "-" while the session gets "+"; starting from "+", the copy is
// made but nothing is stored.
extern "C" PLTstatus vydx0WbSessx3RestoreWBPre(PLTconstString className, ObjectPtr* PrevObj, integer* mfail) {
  static const char label[] = "x0WbSess:x3RestoreWBPre";
  X3_REQUIRE({{className, "className"}, {PrevObj, "PrevObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *PrevObj = nullptr;
  string active = nullptr;
  ObjectPtr pref = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_RESTORE_WB_WITH_ACT_CONTEXT", &active);
  // With "ON" the preference is not fetched, so *PrevObj stays null and the post step has nothing
  // to undo.
  if (dstat == 0 && nlsStrCmp(active, "ON") != 0) dstat = _GetPrefFromSesObj(kCfgPref, 0, kCfgPref, &pref, mfail);
  if (dstat == 0 && *mfail == 0 && pref) {
    // The copy must come before storeSwitch, which changes pref itself; a later copy would hold
    // "+" and the post step would leave the session switched.
    dstat = objCopy(pref, PrevObj);
    if (dstat == 0 && switchIs(pref, "-", &dstat)) dstat = storeSwitch(pref, "+", mfail);
  }
  objDispose(pref);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WbSessx3RestoreWBPre)

extern "C" PLTstatus vydx0WbSessx3RestoreWBPost(PLTconstString className, ObjectPtr PrevObj, integer* mfail) {
  static const char label[] = "x0WbSess:x3RestoreWBPost";
  // PrevObj is not required, since null is the pre step's normal result when it left the
  // preference alone.
  X3_REQUIRE({{className, "className"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  ObjectPtr pref = nullptr;
  // Only what the pre step switched is switched back.
  if (PrevObj && switchIs(PrevObj, "-", &dstat)) dstat = _GetPrefFromSesObj(kCfgPref, 0, kCfgPref, &pref, mfail);
  // The preference is read afresh and only its switch is set, rather than storing PrevObj, so
  // other changes made to it during the restore survive.
  if (dstat == 0 && *mfail == 0 && pref) dstat = storeSwitch(pref, "-", mfail);
  objDispose(pref);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WbSessx3RestoreWBPost)

extern "C" PLTstatus vydx0WbSessx3CreatePost(ObjectPtr self, integer* mfail) {
  static const char label[] = "x0WbSess:x3CreatePost";
  X3_REQUIRE({{self, "this"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  ObjectPtr home = nullptr, relation = nullptr;
  integer indicator = 0;
  string cls = nullptr;
  PLTstatus dstat = _FindHomeObject("Home", 0, "Home", 2, &home, &indicator, mfail);
  // Without a unique home collection the session is left unfiled, but the method still succeeds:
  // only the trace tells.
  if (dstat == 0 && *mfail == 0 && indicator != 2) feput_trace(label, "ERROR: No unique home collection found");
  if (dstat == 0 && *mfail == 0 && indicator == 2)
    dstat = _CreateRelation2("ColItm", 0, "ColItm", nullptr, home, self, &relation, mfail);
  // The class is needed to address the browser message below. A failure from here on is returned
  // with the relation already made; it is not undone here.
  if (dstat == 0 && *mfail == 0 && relation) dstat = objGetClass(self, &cls);
  if (dstat == 0 && *mfail == 0 && relation)
    dstat = _ShowOneInBrowser(cls, 0, cls, 4, self, relation, home, nullptr, mfail);
  // Both objects are released on every path, also after a failure; self stays the caller's.
  objDispose(relation);
  objDispose(home);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WbSessx3CreatePost)

extern "C" PLTstatus vydx0CTItemx3SetRestoreFlag(ObjectPtr self, integer* mfail) {
  static const char label[] = "x0CTItem:x3SetRestoreFlag";
  X3_REQUIRE({{self, "this"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // The mark is set on the object passed in, and no message to store it follows here.
  PLTstatus dstat = objSetAttribute(self, "x0RestoreFlag", "(*)");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemx3SetRestoreFlag)

extern "C" PLTstatus vydx0CTItemx3StoreTreeAllowed(ObjectPtr self, int* pAllowed, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {pAllowed, "pAllowed"}, {mfail, "mfail"}});
  *pAllowed = 1;
  return x3::neutral("x0CTItem:x3StoreTreeAllowed", mfail);
}
METHOD_ENTRY(vydx0CTItemx3StoreTreeAllowed)

extern "C" PLTstatus vydx0WkBnchx3GetRelAttrForSaveSes(PLTconstString className, ObjectPtr RelObject,
                                                       SetOfStrings* AttrSlotSet, SetOfStrings* ValueSlotSet,
                                                       integer* mfail) {
  // Both results are null rather than empty sets, so the sender must accept null as no extra
  // attributes.
  X3_REQUIRE({{className, "className"},
              {RelObject, "RelObject"},
              {AttrSlotSet, "AttrSlotSet"},
              {ValueSlotSet, "ValueSlotSet"},
              {mfail, "mfail"}});
  *AttrSlotSet = nullptr;
  *ValueSlotSet = nullptr;
  return x3::neutral("x0WkBnch:x3GetRelAttrForSaveSes", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetRelAttrForSaveSes)
