// Capability switches: which CATIA kinds the site supports (the session's preferences),
// where V5 product files live, the user's CATIA version, whether the add-on carries the
// traffic to the CAD side, the session's workbench class, bill-of-material types and
// embedded products. Each is a default a site may replace.
#include "vyd/src/x3Custom.h"

#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/svr/methodentry.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/sm.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"

namespace {

// A support switch of the preferences: switched on by exactly "+", or, for the kinds that
// are on unless switched off, also by an unset or empty value.
PLTstatus supportSwitch(const char* label, const char* attr, bool onUnlessSet, int* answer, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *answer = 0;
  std::string v;
  bool set = false;
  PLTstatus dstat = x3::prefValue("x0Prefs", attr, &v, &set, mfail);
  if (dstat == 0 && *mfail == 0) *answer = v == "+" || (onUnlessSet && v.empty()) ? 1 : 0;
  feput_trace(label, "%s:%s answer:%d", attr, set ? v.c_str() : "(unset)", *answer);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// A preference text: a new copy of its value, a new empty string when it has none.
PLTstatus prefText(const char* label, const char* attr, string* answer, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *answer = nullptr;
  std::string v;
  bool set = false;
  PLTstatus dstat = x3::prefValue("x0Prefs", attr, &v, &set, mfail);
  if (dstat == 0 && *mfail == 0) *answer = nlsStrDup(v.c_str());
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

// The four support switches of the preferences; `onUnlessSet` for the kinds that are on
// unless the user switched them off.
#define X3_SUPPORT_SWITCH(msg, out, attr, onUnlessSet)                                                    \
  extern "C" PLTstatus vydx0WkBnch##msg(PLTconstString classname, int* out, integer* mfail) {            \
    X3_REQUIRE({{classname, "classname"}, {out, #out}, {mfail, "mfail"}});                                \
    return supportSwitch("x0WkBnch:" #msg, attr, onUnlessSet, out, mfail);                                \
  }                                                                                                       \
  METHOD_ENTRY(vydx0WkBnch##msg)

X3_SUPPORT_SWITCH(g3CatPrtSupport, bCatV5Sup, "x1CatV5Support", false)
X3_SUPPORT_SWITCH(g3CatV4Support, bCatV4Sup, "x1CTModSupport", true)
X3_SUPPORT_SWITCH(g3CatV5DrwSupport, bCatV5DrwSup, "x1CTV5DrwSupport", true)
X3_SUPPORT_SWITCH(g3CatV5AnaSupport, bCatV5Sup, "x1CTV5AnaSupport", false)

extern "C" PLTstatus vydx0WkBnchg3CatPrdV5Support(PLTconstString classname, int* bCatPrdV5Sup, integer* mfail) {
  static const char label[] = "x0WkBnch:g3CatPrdV5Support";
  X3_REQUIRE({{classname, "classname"}, {bCatPrdV5Sup, "bCatPrdV5Sup"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bCatPrdV5Sup = 1;
  string v = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_V5_PRD_SUPPORT", &v);
  if (dstat == 0 && nlsStrCmp(v, "OFF") == 0) *bCatPrdV5Sup = 0;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchg3CatPrdV5Support)

extern "C" PLTstatus vydx0WkBnchg3CatPrdV5Workloc(PLTconstString classname, string* sCatPrdV5WL, integer* mfail) {
  X3_REQUIRE({{classname, "classname"}, {sCatPrdV5WL, "sCatPrdV5WL"}, {mfail, "mfail"}});
  return prefText("x0WkBnch:g3CatPrdV5Workloc", "x1PrdDataWorkloc", sCatPrdV5WL, mfail);
}
METHOD_ENTRY(vydx0WkBnchg3CatPrdV5Workloc)

// The add-on carries the traffic only where it is installed (its workbench class named)
// and switched on for the session's work host. The host binding of the configuration is
// process-wide, so it is undone on every path once made.
extern "C" PLTstatus vydx0WkBnchx3UseZYR(PLTconstString classname, int* bUseZYR, integer* mfail) {
  static const char label[] = "x0WkBnch:x3UseZYR";
  X3_REQUIRE({{classname, "classname"}, {bUseZYR, "bUseZYR"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bUseZYR = 0;
  string addOn = nullptr, host = nullptr, use = nullptr;
  integer cmfail = 0;
  PLTstatus dstat = g7fepGetConstant("x0WkBnch", "x4ZYRWkBnchClassC", &addOn, &cmfail);
  if (dstat == 0 && addOn && *addOn) dstat = smGetSessionCurWrkHost(&host);
  if (dstat == 0 && addOn && *addOn && (dstat = cfgSetHostName(host)) == 0) {
    dstat = cfgGetValue("VYD_USE_ZYR", &use);
    if (dstat == 0 && nlsStrCmp(use, "True") == 0) *bUseZYR = 1;
    PLTstatus unbound = cfgSetHostName(nullptr);
    if (dstat == 0) dstat = unbound;
  }
  feput_trace(label, "add-on class:%s answer:%d", addOn ? addOn : "(none)", *bUseZYR);
  sys_string_free(&addOn);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3UseZYR)

extern "C" PLTstatus vydx0WkBnchx3GetTargetCATIAPref(PLTconstString classname, string* vCATIASystem, integer* mfail) {
  X3_REQUIRE({{classname, "classname"}, {vCATIASystem, "vCATIASystem"}, {mfail, "mfail"}});
  return prefText("x0WkBnch:x3GetTargetCATIAPref", "x1TargetCATIASystem", vCATIASystem, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetTargetCATIAPref)

extern "C" PLTstatus vydx0WkBnchx3GetBomType(PLTconstString strClassname, NVSET nvsObjInfos, NVSET nvsUserDefInfos,
                                             NVSET nvsParentObjInfos, NVSET nvsParentUserDefInfos, string* bomType,
                                             integer* mfail) {
  (void)nvsUserDefInfos, (void)nvsParentObjInfos, (void)nvsParentUserDefInfos;
  X3_REQUIRE({{strClassname, "strClassname"},
                                               {nvsObjInfos, "nvsObjInfos"},
                                               {bomType, "bomType"},
                                               {mfail, "mfail"}});
  *bomType = nlsStrDup("");
  return x3::neutral("x0WkBnch:x3GetBomType", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetBomType)

extern "C" PLTstatus vydPartx3UseEmbeddedProduct(ObjectPtr self, ObjectPtr CTItemObj, int* bUseEmbedded,
                                                 integer* mfail) {
  (void)CTItemObj;
  X3_REQUIRE({{self, "self"}, {bUseEmbedded, "bUseEmbedded"}, {mfail, "mfail"}});
  return x3::prefixSwitch("Part:x3UseEmbeddedProduct", "VYD_EMBEDDED_PREFIX", self, bUseEmbedded, mfail);
}
METHOD_ENTRY(vydPartx3UseEmbeddedProduct)

extern "C" PLTstatus vydPartx3ReplaceEmbeddedPrd(ObjectPtr PartObj, ObjectPtr CTItemObj, int* bReplaceEmbedded,
                                                 integer* mfail) {
  X3_REQUIRE({{PartObj, "PartObj"},
                                               {CTItemObj, "CTItemObj"},
                                               {bReplaceEmbedded, "bReplaceEmbedded"},
                                               {mfail, "mfail"}});
  *bReplaceEmbedded = 0;
  return x3::neutral("Part:x3ReplaceEmbeddedPrd", mfail);
}
METHOD_ENTRY(vydPartx3ReplaceEmbeddedPrd)

extern "C" PLTstatus vydPdmSessnx3GetWorkBenchClass(PLTconstString className, string* WkBnchClass, integer* mfail) {
  X3_REQUIRE({{className, "className"}, {WkBnchClass, "WkBnchClass"}, {mfail, "mfail"}});
  *WkBnchClass = nlsStrDup("x0WkBnch");
  return x3::neutral("PdmSessn:x3GetWorkBenchClass", mfail);
}
METHOD_ENTRY(vydPdmSessnx3GetWorkBenchClass)
