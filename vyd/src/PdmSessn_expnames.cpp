// PdmSessn: the site's naming rules for a CATIA export (x3CustExportNames): the naming
// schema of a root part, the export names of a reference and of an instance, each asked
// of the workbench class's exit with what ROOT carries, and the names returned laid into
// a new result object.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace pdms;

namespace {

// A required input: a missing slot is handed over as the empty text.
const char* required(sysObj* root, const char* name) {
  const char* v = sys_obj_slotvalue_get(root, name);
  return v ? v : "";
}
// An optional input: none when the slot is missing.
const char* optional(sysObj* root, const char* name) { return sys_obj_slotvalue_get(root, name); }

// What an exit returns, released with the request.
struct Returned {
  string names[6] = {};
  SetOfStrings lines = nullptr;
  Returned() = default;
  Returned(const Returned&) = delete;
  Returned& operator=(const Returned&) = delete;
  ~Returned() {
    for (string s : names) nlsStrFree(s);
    low_set_destroy(&lines);
  }
};

constexpr const char* kRefNames[] = {"PARTNUMBER", "FILENAME", "NOMENCLATURE", "REVISION", "DEFINITION", "DESCRIPTION"};

// The request's exit; *known false for a request name that is none of the three.
PLTstatus ask(Query& q, const std::string& request, sysObj* root, Returned& r, bool* known) {
  *known = true;
  PLTstatus dstat = 0;
  if (request == "GETNAMINGSCHEMA") {
    const bool mapping = sys_obj_slot_exists(root, "MAPPING_OBID");
    dstat = _x3GetExpNamingSchema(kWkBnch, 0, kWkBnch, required(root, "PARTNUMBER"), required(root, "OBID"),
                                  required(root, "CLASSNAME"), required(root, "DB_NAME"),
                                  mapping ? required(root, "MAPPING_OBID") : nullptr,
                                  mapping ? required(root, "MAPPING_CLASSNAME") : nullptr,
                                  mapping ? required(root, "MAPPING_DB_NAME") : nullptr, &r.names[0], &r.lines,
                                  q.mfail);
    if (failed(q.label, "_x3GetExpNamingSchema", dstat, *q.mfail) || !r.names[0]) return dstat;
    sys_obj_slot_set(newAnswer(q.objMgr, root, "RESULT"), "NAMING_SCHEMA", r.names[0]);
  } else if (request == "GETEXPORTREFNAMES") {
    dstat = _x3GetExportRefNames(
        kWkBnch, 0, kWkBnch, required(root, "NAMING_SCHEMA"), required(root, "CAT_PARTNUMBER"), required(root, "OBID"),
        required(root, "CLASSNAME"), required(root, "DB_NAME"), required(root, "CAT_FILENAME"),
        optional(root, "CAT_NOMENCLATURE"), optional(root, "CAT_REVISION"), optional(root, "CAT_DEFINITION"),
        optional(root, "CAT_DESCRIPTION"), optional(root, "EXT_PARTNUMBER"), optional(root, "EXT_FILENAME"),
        optional(root, "EXT_NOMENCLATURE"), optional(root, "EXT_REVISION"), optional(root, "EXT_DEFINITION"),
        optional(root, "EXT_DESCRIPTION"), &r.names[0], &r.names[1], &r.names[2], &r.names[3], &r.names[4],
        &r.names[5], &r.lines, q.mfail);
    if (failed(q.label, "_x3GetExportRefNames", dstat, *q.mfail)) return dstat;
    sysObj* result = newAnswer(q.objMgr, root, "RESULT");
    for (int i = 0; i < 6; ++i)
      if (r.names[i]) sys_obj_slot_set(result, kRefNames[i], r.names[i]);
  } else if (request == "GETEXPORTINSTNAMES") {
    // No slot of the request names the instance's matrix index but "MATRIX_INDEX" where
    // the CAD side gives it; the exit takes one, so it gets the empty text otherwise.
    dstat = _x3GetExportInstName(kWkBnch, 0, kWkBnch, required(root, "NAMING_SCHEMA"), required(root, "RELOBID"),
                                 required(root, "MATRIX_INDEX"), required(root, "CAT_INSTANCENAME"),
                                 optional(root, "EXT_INSTANCENAM"), &r.names[0], &r.lines, q.mfail);
    if (failed(q.label, "_x3GetExportInstName", dstat, *q.mfail) || !r.names[0]) return dstat;
    sys_obj_slot_set(newAnswer(q.objMgr, root, "RESULT"), "INSTANCENAME", r.names[0]);
  } else {
    *known = false;
    return 0;
  }
  return 0;
}

// The request's own steps after the prologue; a status ends the message without answer.
PLTstatus names(Query& q, Returned& r) {
  const std::string request = slot(q.cmd, "COMMAND");
  if (!q.cmd || request.empty()) {
    feput_trace(q.label, !q.cmd ? "!vCommand" : "!sRequest");
    *q.mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = x7StoreExchngMapInCom(q.objMgr, q.mfail);
  if (failed(q.label, "x7StoreExchngMapInCom", dstat, *q.mfail)) return dstat;
  sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
  if (!root) {
    feput_trace(q.label, "!vRootObj");
    *q.mfail = kFailed;
    return 0;
  }
  bool known = true;
  if ((dstat = ask(q, request, root, r, &known)) != 0) return dstat;
  if (!known) {
    feput_trace(q.label, "Unsupported request \"%s\" in command object.", request.c_str());
    *q.mfail = kFailed;
    return 0;
  }
  if (*q.mfail == 0) sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  return 0;
}

}  // namespace

extern "C" PDMS_IMPL(x3CustExportNames) {
  PDMS_BEGIN(x3CustExportNames);
  Query q("x3CustExportNames", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || !q.proceed) return shape.end(dstat);
  Returned r;
  if (*mfail == 0 && (dstat = names(q, r)) != 0) return shape.end(dstat);
  // The exit's lines reach CATIA also when it refused.
  if ((dstat = q.putStats(sys_objset_obj_get(q.objMgr, "ROOT"), r.lines)) != 0) return shape.end(dstat);
  integer writeMfail = 0;
  dstat = q.writeBack(&writeMfail);
  if (*mfail == 0) *mfail = writeMfail;
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3CustExportNames)
