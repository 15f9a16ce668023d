// Custom data, user-defined properties, V5 file parameters and feature extensions: the
// lists that travel to the CAD side are empty by default, what comes back is not stored,
// and the user's preference decides whether custom data is asked for at all. A site
// replaces the defaults to fill or keep the lists.
#include "vyd/src/x3Custom.h"

#include "fep/svr/methodentry.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

#include <string>

namespace {

// Every output list a new empty set.
PLTstatus emptyLists(const char* label, std::initializer_list<SetOfStrings*> lists, integer* mfail) {
  // Each pointer is overwritten without disposing what it held, so a caller must not pass one that
  // still holds a set. The receiver gets a real set with no entries rather than null.
  for (SetOfStrings* l : lists) *l = low_set_create_str(1);
  return x3::neutral(label, mfail);
}

}  // namespace

// The flag becomes 1 only when the lookup returns 0, leaves mfail at 0, finds the preference set
// and reads exactly "+". Other outcomes, such as "-" or a failed lookup, leave the 0 from the
// start; a failure also reaches the caller through the status and mfail. classname has to be given
// but does not affect the answer.
extern "C" PLTstatus vydx0WkBnchx3SendCustomAttrPref(PLTconstString classname, int* bSendCusAttrs, integer* mfail) {
  static const char label[] = "x0WkBnch:x3SendCustomAttrPref";
  X3_REQUIRE({{classname, "classname"}, {bSendCusAttrs, "bSendCusAttrs"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bSendCusAttrs = 0;
  std::string v;
  bool set = false;
  PLTstatus dstat = x3::prefValue("x0Prefs", "x1GetCustomDataForCAD", &v, &set, mfail);
  if (dstat == 0 && *mfail == 0 && set && v == "+") *bSendCusAttrs = 1;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3SendCustomAttrPref)

#define X3_CUSTOM_DATA(cls)                                                                              \
  extern "C" PLTstatus vyd##cls##x3GetCustomDataForCAD(PLTconstString classname, ObjectPtr self,        \
                                                       PLTconstString objectid, SetOfStrings* attributelist, \
                                                       SetOfStrings* valuelist, integer* mfail) {       \
    (void)self, (void)objectid;                                                                          \
    X3_REQUIRE({{classname, "classname"}, {attributelist, "attributelist"}, {valuelist, "valuelist"},    \
                {mfail, "mfail"}});                                                                      \
    return emptyLists(#cls ":x3GetCustomDataForCAD", {attributelist, valuelist}, mfail);                 \
  }                                                                                                      \
  METHOD_ENTRY(vyd##cls##x3GetCustomDataForCAD)

X3_CUSTOM_DATA(Part)
X3_CUSTOM_DATA(g0GenMod)
X3_CUSTOM_DATA(g2AsmPos)
X3_CUSTOM_DATA(x0CatPrd)

// A position's custom data comes from the class the sender names.
extern "C" PLTstatus vydg2AsmPosx3GetCusDataForCADExt(PLTconstString classname, ObjectPtr WorkbenchRel,
                                                      ObjectPtr self, PLTconstString objectid,
                                                      SetOfStrings* attributelist, SetOfStrings* valuelist,
                                                      integer* mfail) {
  // The answer is left to x3GetCustomDataForCAD of the class in classname, so the same position
  // can get different data when the sender names x0CatPrd rather than g2AsmPos. By default both
  // give two new empty lists.
  static const char label[] = "g2AsmPos:x3GetCusDataForCADExt";
  (void)WorkbenchRel;
  // self and objectid are not among the required arguments: they are handed on as they came, null
  // included, so a handler that reads them has to test them. The default handlers ignore both.
  X3_REQUIRE({{classname, "classname"}, {attributelist, "attributelist"}, {valuelist, "valuelist"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat =
      _x3GetCustomDataForCAD(classname, 0, classname, self, objectid, attributelist, valuelist, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg2AsmPosx3GetCusDataForCADExt)

// An item's custom data is its part's: the part class answers, given the part's OBID.
extern "C" PLTstatus vydx0CTItemx3GetCusDataForCADExt(PLTconstString classname, ObjectPtr ctItemObj, ObjectPtr self,
                                                      PLTconstString partObid, SetOfStrings* attributelist,
                                                      SetOfStrings* valuelist, integer* mfail) {
  // Unlike the position's method, this one does not let classname choose the handler: it has to be
  // given, but the message goes to "Part" whatever it says. An item sent with classname "x0CTItem"
  // is therefore still answered by the Part handler.
  static const char label[] = "x0CTItem:x3GetCusDataForCADExt";
  (void)ctItemObj;
  X3_REQUIRE({{classname, "classname"}, {attributelist, "attributelist"}, {valuelist, "valuelist"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *attributelist = nullptr;
  *valuelist = nullptr;
  // partObid fills the handler's objectid, so a Part handler has to identify the part by that;
  // self is passed on unchanged and may be null. The lists were set to null first, so if the
  // message fails before filling them the caller finds null and not an old pointer.
  PLTstatus dstat = _x3GetCustomDataForCAD("Part", 0, "Part", self, partObid, attributelist, valuelist, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemx3GetCusDataForCADExt)

extern "C" PLTstatus vydg0GenBinx3SetCusAttrModInf(ObjectPtr self, NVSET ModelInfos, integer* mfail) {
  // The model infos must be there but are not read: after the check the method answers through
  // x3::neutral, which is given only the label and mfail.
  X3_REQUIRE({{self, "this"}, {ModelInfos, "ModelInfos"}, {mfail, "mfail"}});
  return x3::neutral("g0GenBin:x3SetCusAttrModInf", mfail);
}
METHOD_ENTRY(vydg0GenBinx3SetCusAttrModInf)

#define X3_USER_DEF_PROPS(cls)                                                                             \
  extern "C" PLTstatus vyd##cls##x3SendUserDefProps(ObjectPtr thisObj, SetOfStrings* vPropDisplaySet,     \
                                                    SetOfStrings* vPropNameSet, SetOfStrings* vPropValueSet, \
                                                    integer* mfail) {                                     \
    X3_REQUIRE({{thisObj, "thisObj"}, {vPropDisplaySet, "vPropDisplaySet"}, {vPropNameSet, "vPropNameSet"}, \
                {vPropValueSet, "vPropValueSet"}, {mfail, "mfail"}});                                     \
    return emptyLists(#cls ":x3SendUserDefProps", {vPropDisplaySet, vPropNameSet, vPropValueSet}, mfail);   \
  }                                                                                                        \
  METHOD_ENTRY(vyd##cls##x3SendUserDefProps)                                                               \
                                                                                                           \
  extern "C" PLTstatus vyd##cls##x3SendUserDefPropsExt(ObjectPtr thisObj, SetOfStrings* vPropDisplaySet,  \
                                                       SetOfStrings* vPropNameSet, SetOfStrings* vPropValueSet, \
                                                       SetOfStrings* vPropDelSet, integer* mfail) {       \
    X3_REQUIRE({{thisObj, "thisObj"}, {vPropDisplaySet, "vPropDisplaySet"}, {vPropNameSet, "vPropNameSet"}, \
                {vPropValueSet, "vPropValueSet"}, {vPropDelSet, "vPropDelSet"}, {mfail, "mfail"}});       \
    return sendUserDefProps(#cls ":x3SendUserDefPropsExt", thisObj, vPropDisplaySet, vPropNameSet,        \
                            vPropValueSet, vPropDelSet, mfail);                                           \
  }                                                                                                        \
  METHOD_ENTRY(vyd##cls##x3SendUserDefPropsExt)

namespace {

// The object's own user-defined properties, and no property to delete.
PLTstatus sendUserDefProps(const char* label, ObjectPtr obj, SetOfStrings* displays, SetOfStrings* names,
                           SetOfStrings* values, SetOfStrings* deletions, integer* mfail) {
  // Serves the Ext methods that X3_USER_DEF_PROPS generates by sending the plain
  // x3SendUserDefProps for the same object, so a change to the plain handler of a class shows in
  // its Ext answer too.
  feput_trace_start(label);
  *mfail = 0;
  *displays = *names = *values = *deletions = nullptr;
  // deletions is not part of this message and so stays null, which here stands for nothing to
  // delete. The default handlers fill the other three with new empty sets, so a receiver has to
  // cope with both forms, the null set and the set without entries.
  PLTstatus dstat = _x3SendUserDefPropsAtClass(nullptr, 0, obj, displays, names, values, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

// These expansions have to stay below sendUserDefProps: the generated Ext bodies call it, and
// names in a macro are looked up where it is expanded, not where it is defined. Each line makes
// two methods; Part gives vydPartx3SendUserDefProps and vydPartx3SendUserDefPropsExt, so the
// argument has to be the bare class name and not a quoted one.
X3_USER_DEF_PROPS(Part)
X3_USER_DEF_PROPS(g0GenMod)
X3_USER_DEF_PROPS(x0CatPrd)

#define X3_RECEIVE_USER_DEF_PROPS(cls)                                                                      \
  extern "C" PLTstatus vyd##cls##x3ReceiveUserDefProps(ObjectPtr thisObj, SetOfStrings vPropDisplaySet,    \
                                                       SetOfStrings vPropNameSet, SetOfStrings vPropValueSet, \
                                                       integer* mfail) {                                   \
    X3_REQUIRE({{thisObj, "thisObj"}, {vPropDisplaySet, "vPropDisplaySet"}, {vPropNameSet, "vPropNameSet"},  \
                {vPropValueSet, "vPropValueSet"}, {mfail, "mfail"}});                                      \
    return x3::neutral(#cls ":x3ReceiveUserDefProps", mfail);                                              \
  }                                                                                                         \
  METHOD_ENTRY(vyd##cls##x3ReceiveUserDefProps)

X3_RECEIVE_USER_DEF_PROPS(Part)
X3_RECEIVE_USER_DEF_PROPS(g0GenBin)

extern "C" PLTstatus vydg0GenBinx3GetParamForFileV5(PLTconstString sClassname, ObjectPtr thisObj,
                                                    SetOfStrings* vAttributeList, SetOfStrings* vValueList,
                                                    integer* mfail) {
  X3_REQUIRE({{sClassname, "sClassname"},
              {thisObj, "thisObj"},
              {vAttributeList, "vAttributeList"},
              {vValueList, "vValueList"},
              {mfail, "mfail"}});
  // Neither sClassname nor thisObj shapes this answer, although both are required: each file gets
  // the same two empty lists.
  return emptyLists("g0GenBin:x3GetParamForFileV5", {vAttributeList, vValueList}, mfail);
}
METHOD_ENTRY(vydg0GenBinx3GetParamForFileV5)

// The five parallel lists of a feature extension, all required.
#define X3_FEATURE_LISTS                                                                     \
  {SetOfContainerIdsMod, "SetOfContainerIdsMod"}, {SetOfClientIdsMod, "SetOfClientIdsMod"},  \
      {SetOfFeatureTypesMod, "SetOfFeatureTypesMod"},                                        \
      {SetOfFeatureAttrsMod, "SetOfFeatureAttrsMod"}, {SetOfFeatureValuesMod, "SetOfFeatureValuesMod"}

extern "C" PLTstatus vydx0CatPrtx3GetFeatureExtForCAD(PLTconstString classname, ObjectPtr self, ObjectPtr nModRep,
                                                      PLTconstString partOBID, ObjectPtr x0CTItemObj,
                                                      PLTconstString docrel_id, SetOfStrings* SetOfContainerIdsMod,
                                                      SetOfStrings* SetOfClientIdsMod,
                                                      SetOfStrings* SetOfFeatureTypesMod,
                                                      SetOfStrings* SetOfFeatureAttrsMod,
                                                      SetOfStrings* SetOfFeatureValuesMod, integer* mfail) {
  (void)self, (void)nModRep, (void)partOBID, (void)x0CTItemObj, (void)docrel_id;
  // X3_FEATURE_LISTS uses the parameters by their spelling, so the five names must match it in
  // both methods that use it. Here the parameters are addresses for output, so the check covers
  // the addresses and not the sets, which are made below.
  X3_REQUIRE({{classname, "classname"}, X3_FEATURE_LISTS, {mfail, "mfail"}});
  // All five lists are made together, so their lengths agree at 0. Since they are parallel, a
  // handler that fills them has to keep the lengths equal: a client id without its container id
  // would shift the entries after it.
  return emptyLists("x0CatPrt:x3GetFeatureExtForCAD",
                    {SetOfContainerIdsMod, SetOfClientIdsMod, SetOfFeatureTypesMod, SetOfFeatureAttrsMod,
                     SetOfFeatureValuesMod},
                    mfail);
}
METHOD_ENTRY(vydx0CatPrtx3GetFeatureExtForCAD)

extern "C" PLTstatus vydx0CatPrtx3SetFeatureExtFromCAD(PLTconstString classname, ObjectPtr self,
                                                       PLTconstString docrel_id, SetOfStrings SetOfContainerIdsMod,
                                                       SetOfStrings SetOfClientIdsMod,
                                                       SetOfStrings SetOfFeatureTypesMod,
                                                       SetOfStrings SetOfFeatureAttrsMod,
                                                       SetOfStrings SetOfFeatureValuesMod, integer* mfail) {
  (void)self, (void)docrel_id;
  // The same macro checks something else here: the parameters are the sets themselves, so a null
  // set is refused while a set without entries gets through. Five empty lists, as
  // x3GetFeatureExtForCAD hands out by default, are thus accepted.
  X3_REQUIRE({{classname, "classname"}, X3_FEATURE_LISTS, {mfail, "mfail"}});
  // The lists are neither read nor disposed here; they remain the caller's.
  return x3::neutral("x0CatPrt:x3SetFeatureExtFromCAD", mfail);
}
METHOD_ENTRY(vydx0CatPrtx3SetFeatureExtFromCAD)
