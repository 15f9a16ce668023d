// PdmSessn: one attribute value of a PDM object, a relation occurrence or a model position
// read or written for a program on the CATIA side (x3GetPartAttributeApi,
// x3PutPartAttributeApi, x3GetRelAttributeApi, x3PutRelAttributeApi): the identity of the
// chain's objects handed to the workbench class's exit, the value moved through a value
// file of its own so that it never travels in the exchange file.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "plt/setbuf.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace pdms;

namespace {

enum class Target { Object, Relation };

// What one request collects and the exit returns, released with it.
struct Request {
  Query q;
  Target target;
  bool put;
  SetOfStrings obids = low_set_create_str(2), dbNames = low_set_create_str(2), classNames = low_set_create_str(2);
  std::string instance, matrix;
  bool hasInstance = false, hasMatrix = false, position = false;
  string value = nullptr, returnCode = nullptr;
  string wbClass = nullptr;  // the workbench object's own
  Request(const char* msg, const char* label, integer* mfail, Target t, bool p) : q(msg, label, mfail), target(t), put(p) {}
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() {
    for (SetOfStrings* s : {&obids, &dbNames, &classNames}) low_set_destroy(s);
    nlsStrFree(value);
    nlsStrFree(returnCode);
  }
  const char* instanceName() const { return hasInstance ? instance.c_str() : nullptr; }
  const char* matrixIndex() const { return hasMatrix ? matrix.c_str() : nullptr; }
};

// The identity lists in chain order; only the first object of a relation request names the
// occurrence and decides whether it is a model position.
PLTstatus collect(Request& r) {
  bool first = true;
  return walkItems(r.q, r.q.mfail, [&](const char*, sysObj* obj) -> PLTstatus {
    std::string id = slot(obj, "OBID");
    if (first && r.target == Target::Relation) {
      if ((r.hasInstance = sys_obj_slot_exists(obj, "INSTANCE_NAME") != 0)) r.instance = slot(obj, "INSTANCE_NAME");
      if ((r.hasMatrix = sys_obj_slot_exists(obj, "MATRIX_INDEX") != 0)) r.matrix = slot(obj, "MATRIX_INDEX");
      const std::string docRel = slot(obj, "DOCREL_ID");
      if ((r.position = !docRel.empty())) id = docRel;
    }
    first = false;
    low_set_add_str(r.obids, id.c_str());
    low_set_add_str(r.dbNames, slot(obj, "DB_NAME").c_str());
    low_set_add_str(r.classNames, slot(obj, "CLASSNAME").c_str());
    return 0;
  });
}

// The exit of the request; a missing attribute or instance name is refused by the stub (10).
PLTstatus sendExit(Request& r, const char* attr) {
  integer* mfail = r.q.mfail;
  PLTstatus dstat = 0;
  const char* name = "";
  if (r.target == Target::Object) {
    name = r.put ? "_x3PutAttValueForObject" : "_x3GetAttValueForObject";
    dstat = r.put ? _x3PutAttValueForObject(r.wbClass, 0, r.wbClass, r.obids, r.dbNames, r.classNames, attr, r.value,
                                            &r.returnCode, mfail)
                  : _x3GetAttValueForObject(r.wbClass, 0, r.wbClass, r.obids, r.dbNames, r.classNames, attr, &r.value,
                                            &r.returnCode, mfail);
  } else if (r.position) {
    name = r.put ? "_x3PutAttValueForPosObj" : "_x3GetAttValueForPosObj";
    dstat = r.put ? _x3PutAttValueForPosObj(kWkBnch, 0, kWkBnch, r.instanceName(), r.obids, r.dbNames, r.classNames,
                                            attr, r.value, &r.returnCode, mfail)
                  : _x3GetAttValueForPosObj(kWkBnch, 0, kWkBnch, r.instanceName(), r.obids, r.dbNames, r.classNames,
                                            attr, &r.value, &r.returnCode, mfail);
  } else {
    name = r.put ? "_x3PutAttValueForRelObj" : "_x3GetAttValueForRelObj";
    dstat = r.put ? _x3PutAttValueForRelObj(kWkBnch, 0, kWkBnch, r.instanceName(), r.matrixIndex(), r.obids, r.dbNames,
                                            r.classNames, attr, r.value, &r.returnCode, mfail)
                  : _x3GetAttValueForRelObj(kWkBnch, 0, kWkBnch, r.instanceName(), r.matrixIndex(), r.obids, r.dbNames,
                                            r.classNames, attr, &r.value, &r.returnCode, mfail);
  }
  failed(r.q.label, name, dstat, *mfail);
  return dstat;
}

// The value file of "DATAFILE" as given, on the exchange host as the session user: the
// user's own file, which reaches no vault. *answer false where the request ends unanswered.
PLTstatus moveValue(Request& r, bool* answer) {
  *answer = false;
  const char* label = r.q.label;
  const std::string path = slot(r.q.cmd, "DATAFILE");
  if (path.empty()) {
    feput_trace(label, "No Data Path entered");
    return 0;
  }
  ftStatus_t ftstat = 0;
  SetOfStrings lines = nullptr;
  PLTstatus dstat = 0;
  if (!r.put) {
    lines = low_set_create_str(1);
    low_set_add_str(lines, r.value);
    dstat = x7ftWriteStringSet(r.q.account.host, r.q.account.user, path.c_str(), lines, &ftstat, r.q.mfail);
  } else {
    dstat = x7ftReadStringSet(r.q.account.host, r.q.account.user, path.c_str(), &lines, &ftstat, r.q.mfail);
  }
  if (!failed(label, r.put ? "x7ftReadStringSet" : "x7ftWriteStringSet", dstat, *r.q.mfail)) {
    if (ftstat != 0) {
      feput_trace(label, r.put ? "%s could not be read" : "%s could not be created", path.c_str());
    } else if (!r.put) {
      sys_obj_slot_set_int(r.q.cmd, "VALUE_LENGTH", nlsStrLen(r.value));
      *answer = true;
    } else if (low_set_size(lines) > 0) {
      r.value = low_set_set2buf(lines);
      dstat = sendExit(r, sys_obj_slotvalue_get(r.q.cmd, "ATTRIBUTE_NAME"));
      *answer = dstat == 0 && *r.q.mfail == 0;
    } else {
      *answer = true;  // nothing to write: no exit
    }
  }
  low_set_destroy(&lines);
  return dstat;
}

PLTstatus attribute(const char* message, const char* label, SetOfStrings inputSet, Target target, bool put,
                    integer* mfail) {
  Request r(message, label, mfail, target, put);
  PLTstatus dstat = r.q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !r.q.proceed || !r.q.cmd) return dstat;
  if (target == Target::Object) {
    if ((dstat = workbenchObject(label, kWkBnch, &r.q.wbObj, mfail)) != 0 || *mfail != 0) return dstat;
    if (!r.q.wbObj) {
      feput_trace(label, "No WorkBenchObject");
      *mfail = kFailed;
      return 0;
    }
    // The exit goes to the workbench object's own class, which a site may have derived.
    if ((dstat = objGetClass(r.q.wbObj, &r.wbClass)) != 0) return dstat;
  }
  if ((dstat = collect(r)) != 0 || *mfail != 0) return dstat;
  bool answer = true;
  if (!put) {
    if ((dstat = sendExit(r, sys_obj_slotvalue_get(r.q.cmd, "ATTRIBUTE_NAME"))) != 0 || *mfail != 0) return dstat;
    if (r.value && ((dstat = moveValue(r, &answer)) != 0 || *mfail != 0 || !answer)) return dstat;
  } else if ((dstat = moveValue(r, &answer)) != 0 || *mfail != 0 || !answer) {
    return dstat;
  }
  sysObj* root = sys_objset_obj_get(r.q.objMgr, "ROOT");
  if (!root) sys_objset_obj_create(r.q.objMgr, "ROOT", &root);
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  if (r.returnCode) sys_obj_slot_set(r.q.cmd, "RETURN_CODE", r.returnCode);
  if ((dstat = r.q.writeBack(mfail)) != 0 || *mfail != 0) return dstat;
  return r.q.restoreSaved(true);
}

}  // namespace

#define ATTRIBUTE_API(msg, target, put)                                                       \
  extern "C" PDMS_IMPL(msg) {                                                                 \
    PDMS_BEGIN(msg);                                                                          \
    return shape.end(attribute(#msg, shape.label(), inputSet, Target::target, put, mfail));  \
  }                                                                                           \
  METHOD_ENTRY(vydPdmSessn##msg)

ATTRIBUTE_API(x3GetPartAttributeApi, Object, false)
ATTRIBUTE_API(x3PutPartAttributeApi, Object, true)
ATTRIBUTE_API(x3GetRelAttributeApi, Relation, false)
ATTRIBUTE_API(x3PutRelAttributeApi, Relation, true)
