// x0WkBnch: CATIA's black-box request reaches the part it belongs to. The part is found by
// the black-box object's father OBID (and its database when VYD_USE_DB_NAME is "ON") and
// handed the whole request, which it answers in place; the answer to CATIA is only what is
// in the request, so this message never reports an application failure of its own. When no
// part can be handed the request, "ROOT" says "FAILURE": CATIA would read its own request
// coming back as done.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" PLTstatus vydx0WkBnchx3AttachBlackBoxToPart(ObjectPtr thisPtr, SetOfStrings* objMgrSet, integer* mfail);

namespace {

struct Father {
  std::string obid, db;
  bool hasObid = false, hasDb = false;
};

Father fatherOf(SetOfStrings request) {
  Father f;
  sysObjSet* mgr = vydut_conv_strlist_to_objmgr(request);
  sysObj* root = mgr ? sys_objset_obj_get(mgr, "ROOT") : nullptr;
  const char* key = root ? sys_obj_slotvalue_get(root, "BLACKBOX") : nullptr;
  sysObj* box = key ? sys_objset_obj_get(mgr, key) : nullptr;
  if (box) {
    if (const char* v = sys_obj_slotvalue_get(box, "FATHERPRODUCT_OBID")) f.obid = v, f.hasObid = true;
    if (const char* v = sys_obj_slotvalue_get(box, "FATHERPRODUCT_DB_NAME")) f.db = v, f.hasDb = true;
  }
  sys_objset_rm(&mgr);
  return f;
}

// Writes "ACTION_RESULT" "FAILURE" into the request's "ROOT".
void answerFailure(const char* label, SetOfStrings* objMgrSet) {
  feput_trace(label, "No part takes the request: answered FAILURE");
  sysObjSet* mgr = vydut_conv_strlist_to_objmgr(*objMgrSet);
  if (!mgr) mgr = sys_objset_create();
  sysObj* root = sys_objset_obj_get(mgr, "ROOT");
  if (!root) sys_objset_obj_create(mgr, "ROOT", &root);
  sys_obj_slot_set(root, "ACTION_RESULT", "FAILURE");
  vydut_strset_destroy(objMgrSet);
  *objMgrSet = vydut_conv_objmgr_to_strlist(mgr);
  sys_objset_rm(&mgr);
}

PLTstatus attach(const char* label, SetOfStrings* objMgrSet, integer* mfail) {
  string useDb = nullptr;  // the platform's
  G0_CALL(label, "cfgGetValue VYD_USE_DB_NAME", cfgGetValue("VYD_USE_DB_NAME", &useDb));
  const Father f = fatherOf(*objMgrSet);
  if (!f.hasObid) {
    answerFailure(label, objMgrSet);
    return 0;
  }
  const char* obid = f.obid.c_str();
  Obj part, rel;
  if (f.hasDb && useDb && std::string(useDb) == "ON") {
    G0_CALL(label, "_g3GetObjViaObidAndDB",
            _g3GetObjViaObidAndDB(kWkBnch, 0, kWkBnch, "Part", obid, f.db.c_str(), nullptr, nullptr, nullptr,
                                  part.out(), rel.out(), mfail));
  } else {
    G0_CALL(label, "_g3GetObjectViaObid",
            _g3GetObjectViaObid(kWkBnch, 0, kWkBnch, "Part", obid, nullptr, nullptr, nullptr, part.out(), rel.out(),
                                mfail));
  }
  if (*mfail || !part.p) {
    if (*mfail) feput_trace_mfailed(label, "the part lookup");
    answerFailure(label, objMgrSet);
    return 0;
  }
  G0_CALL(label, "_x3AttOrUpdBlackBoxAtClass", _x3AttOrUpdBlackBoxAtClass(nullptr, 0, part.p, objMgrSet, mfail));
  if (*mfail) feput_trace_mfailed(label, "_x3AttOrUpdBlackBoxAtClass");
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3AttachBlackBoxToPart(ObjectPtr thisPtr, SetOfStrings* objMgrSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3AttachBlackBoxToPart";
  static const char label[] = "x0WkBnch:x3AttachBlackBoxToPart";
  PLTstatus args = Args(func, kUnit)
                       .need(thisPtr, "thisPtr")
                       .need(objMgrSet, "objMgrSet")
                       .need(objMgrSet ? *objMgrSet : nullptr, "objMgrSet")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] {
    PLTstatus dstat = attach(label, objMgrSet, mfail);
    // CATIA reads its outcome from the request alone.
    if (dstat == 0) *mfail = 0;
    return dstat;
  });
}

METHOD_ENTRY(vydx0WkBnchx3AttachBlackBoxToPart)
