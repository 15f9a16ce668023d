// Fillers of the x7Funcs unit: exchange objects receive what the PDM's exits answer, in
// list slots whose parallel elements belong together. An element an exit leaves empty is
// written as one blank, so that the positions of a group stay aligned; the sets an exit
// hands out are this unit's to destroy. Beside them the statistics lines an answer carries
// back to the CAD side in "STATS" of "ROOT".
#include "vyd/vydutil/x7Funcs.h"

#include <cstring>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7shown.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

namespace {

constexpr integer kFailed = 1001;

// An exit's string sets, destroyed on every way out.
struct ExitSets {
  SetOfStrings sets[5] = {};
  ~ExitSets() {
    for (SetOfStrings& s : sets) low_set_destroy(&s);
  }
};

// One list element: the text, or one blank for an empty or missing one.
void appendElement(sysObj* obj, const char* slot, const char* text) {
  sys_obj_slot_append(obj, slot, text && *text ? text : " ");
}

// Names and values at the same positions; a value list shorter than the names gives blanks.
void appendPairs(sysObj* obj, const char* nameSlot, const char* valueSlot, SetOfStrings names,
                 SetOfStrings values) {
  for (int i = 0, n = low_set_size(names); i < n; ++i) {
    appendElement(obj, nameSlot, low_set_get_str(names, i));
    appendElement(obj, valueSlot, low_set_get_str(values, i));
  }
}

// The limit of the line text in "STATS"; the truncation text and 2 are reserved from it.
constexpr size_t kStatsLimit = 61440;

const char* const kFeatureSlots[5] = {"CONTAINER_IDS", "CLIENT_IDS", "FEATURE_TYPES", "FEATURE_ATTRS",
                                      "FEATURE_VALUES"};

// The object that is to hold the new feature extensions: the one the child refers to is
// removed first. A reference to the child itself (the key comes with the CAD side's
// exchange file) removes nothing, since the child is still written to.
PLTstatus replaceFeatureObject(const char* label, sysObjSet* vObjMgr, sysObj* vObjChild, sysObj** featureObj,
                               integer* mfail) {
  const char* oldKey = sys_obj_slotvalue_get(vObjChild, "FEATURE_EXTENTIONS");
  if (oldKey && *oldKey) {
    if (sys_objset_obj_get(vObjMgr, oldKey) == vObjChild)
      feput_trace(label, "the feature extensions refer to their own object %s: kept", oldKey);
    else
      sys_objset_obj_rm(vObjMgr, oldKey, 1);
  }
  string key = nullptr;
  PLTstatus dstat = g7CreateOBID(&key, mfail);
  if (dstat == 0 && *mfail == 0 && !key) dstat = 20;
  if (dstat == 0 && *mfail == 0) {
    sys_objset_obj_create(vObjMgr, key, featureObj);
    sys_obj_slot_set(vObjChild, "FEATURE_EXTENTIONS", key);
  }
  nlsStrFree(key);
  return dstat;
}

}  // namespace

namespace {

// A class exit that answers names and values at the same positions, appended to two slots.
struct PairExit {
  const char* label;  // the filler's
  const char* name;   // the exit's, for the trace
  const char* nameSlot;
  const char* valueSlot;
};

template <typename Send>
PLTstatus fillPairs(const PairExit& x, sysObj* vObj, ObjectPtr mpObj, Send send, integer* mfail) {
  ExitSets e;
  string cls = nullptr;
  PLTstatus dstat = objGetClass(mpObj, &cls);
  if (dstat == 0) dstat = send(cls, &e.sets[0], &e.sets[1]);
  if (dstat) feput_trace_failed(x.label, x.name);
  if (dstat == 0 && *mfail == 0) appendPairs(vObj, x.nameSlot, x.valueSlot, e.sets[0], e.sets[1]);
  feput_trace_end(x.label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7SetObjMgrStdAttrs(sysObj* vObj, ObjectPtr mpObj, ObjectPtr docObj, integer* mfail) {
  static const PairExit exit{"x7SetObjMgrStdAttrs", "x3GetStdDataForCADExt", "STANDARD_ATTRS", "STANDARD_VALS"};
  feput_trace_start(exit.label);
  *mfail = 0;
  sys_obj_slot_rm(vObj, exit.nameSlot);
  sys_obj_slot_rm(vObj, exit.valueSlot);
  return fillPairs(exit, vObj, mpObj, [&](const char* cls, SetOfStrings* names, SetOfStrings* values) {
    return _x3GetStdDataForCADExt(cls, 0, cls, mpObj, docObj, nullptr, names, values, mfail);
  }, mfail);
}

// Nothing is removed first: the parameters follow what the slots hold.
extern "C" PLTstatus x7SetObjMgrParameter(sysObj* vObj, ObjectPtr mpObj, integer* mfail) {
  static const PairExit exit{"x7SetObjMgrParameter", "x3GetParamForFileV5", "PARAM_ATTRS", "PARAM_VALS"};
  feput_trace_start(exit.label);
  *mfail = 0;
  return fillPairs(exit, vObj, mpObj, [&](const char* cls, SetOfStrings* names, SetOfStrings* values) {
    return _x3GetParamForFileV5(cls, 0, cls, mpObj, names, values, mfail);
  }, mfail);
}

extern "C" PLTstatus x7SetObjMgrUserDefProps(sysObj* pObj, ObjectPtr mpObj, integer* mfail) {
  static const char label[] = "x7SetObjMgrUserDefProps";
  feput_trace_start(label);
  *mfail = 0;
  if (!pObj || !mpObj) {
    feput_trace(label, "Parameter check failed");
    *mfail = kFailed;
    feput_trace_end(label, 0, *mfail);
    return 0;
  }
  ExitSets e;
  SetOfStrings& displays = e.sets[0];
  SetOfStrings& names = e.sets[1];
  SetOfStrings& values = e.sets[2];
  SetOfStrings& deletions = e.sets[3];
  PLTstatus dstat = _x3SendUserDefPropsExtAtClass(nullptr, 0, mpObj, &displays, &names, &values, &deletions, mfail);
  if (dstat) feput_trace_failed(label, "x3SendUserDefPropsExt");
  if (dstat == 0 && *mfail == 0) {
    const int n = low_set_size(names);
    if (low_set_size(values) != n || low_set_size(displays) != n) {
      feput_trace(label, "inconsistent listsizes");
      *mfail = kFailed;
    } else {
      for (int i = 0; i < n; ++i) {
        appendElement(pObj, "USER_DEF_DISPLAYS", low_set_get_str(displays, i));
        appendElement(pObj, "USER_DEF_PROPS", low_set_get_str(names, i));
        appendElement(pObj, "USER_DEF_VALS", low_set_get_str(values, i));
      }
      for (int i = 0, m = low_set_size(deletions); i < m; ++i)
        appendElement(pObj, "USER_DEF_DEL_NAMES", low_set_get_str(deletions, i));
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7GetFeatureExtAndSet(sysObjSet* vObjMgr, sysObj* vObjChild, ObjectPtr nModObj, ObjectPtr nModRep,
                                           VYDConstString partOBID, ObjectPtr x0CTItemObj, VYDConstString docrel_id,
                                           integer* mfail) {
  static const char label[] = "x7GetFeatureExtAndSet";
  feput_trace_start(label);
  *mfail = 0;
  MetaPtr meta = nullptr;
  string cls = nullptr;
  ExitSets e;
  sysObj* featureObj = nullptr;
  int n = 0;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = objGetClass(nModObj, &cls);
  if (dstat || !g7IsUnderParent(meta, cls, "x0CatPrt")) goto done;
  dstat = _x3GetFeatureExtForCAD(cls, 0, cls, nModObj, nModRep, partOBID, x0CTItemObj, docrel_id, &e.sets[0],
                                 &e.sets[1], &e.sets[2], &e.sets[3], &e.sets[4], mfail);
  if (dstat) feput_trace_failed(label, "x3GetFeatureExtForCAD");
  if (dstat || *mfail) goto done;
  n = low_set_size(e.sets[0]);
  for (SetOfStrings s : e.sets)
    if (low_set_size(s) != n) {
      feput_trace(label, "inconsistent listsizes");
      *mfail = kFailed;
      goto done;
    }
  if (n == 0) goto done;
  dstat = replaceFeatureObject(label, vObjMgr, vObjChild, &featureObj, mfail);
  if (dstat || *mfail) goto done;
  for (int i = 0; i < n; ++i)
    for (int l = 0; l < 5; ++l) appendElement(featureObj, kFeatureSlots[l], low_set_get_str(e.sets[l], i));
done:
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7SetStatsToRootObj(SetOfStrings vStats, sysObj* vRootObj, integer* mfail) {
  static const char label[] = "x7SetStatsToRootObj";
  *mfail = 0;
  if (!vRootObj) return 0;
  string cut = nullptr;
  PLTstatus dstat = nlsGetText("23PdmSessn001", nullptr, &cut);
  if (dstat) {
    feput_trace_failed(label, "nlsGetText");
    return dstat;
  }
  const size_t reserve = (cut ? std::strlen(cut) : 0) + 2;
  const size_t room = reserve < kStatsLimit ? kStatsLimit - reserve : 0;
  size_t sum = 0;
  bool truncated = false;
  for (int i = 0, n = low_set_size(vStats); i < n; ++i) {
    const char* line = low_set_get_str(vStats, i);
    const size_t len = line ? std::strlen(line) : 0;
    if (sum + len > room) {
      truncated = true;
      break;
    }
    sum += len;
    sys_obj_slot_append(vRootObj, "STATS", line ? line : "");
  }
  if (truncated && cut && *cut) sys_obj_slot_append(vRootObj, "STATS", cut);
  nlsStrFree(cut);
  return 0;
}

extern "C" PLTstatus x7AddLastTxt(SetOfStrings* vStats, integer* /*mfail*/) {
  static const char label[] = "x7AddLastTxt";
  if (!vStats) return uiShowFatalError(PLT_ERR_ARG, "vStats", label, __LINE__);
  // Whatever the session showed last: the caller knows it showed one. Lines of a step
  // that may show nothing are taken with g7shown::Since from the step's start.
  return g7shown::Since::session().append(vStats);
}
