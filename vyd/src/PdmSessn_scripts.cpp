// PdmSessn: catalog scripts for CATIA (x3GetCatalogScript). "GET_SCRIPT" lets the site's
// exit choose a script, copies it into the exchange map and answers its identity in a new
// result object; "FETCH_SCRIPT" copies the script the request names. The copy is named
// with the exchange host's separator and written as the session user.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7toCat.h"

using namespace pdms;
using g0tree::attr;
using g0tree::Obj;
using g0tree::Str;

extern "C" {
PLTstatus x7GetCatalogScript(sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7FetchCatalogScript(sysObjSet* vObjMgr, integer* mfail);
}

namespace {

const char kLabelGet[] = "x7GetCatalogScript";
const char kLabelFetch[] = "x7FetchCatalogScript";

const char* orEmpty(const char* s) { return s ? s : ""; }
// A slot's value, none when the slot is missing.
const char* slotOrNone(sysObj* obj, const char* name) { return obj ? sys_obj_slotvalue_get(obj, name) : nullptr; }

// Where a script's copy goes in the exchange map and who reads it there.
struct ScriptCopy {
  // Filled by name() and read again by copy(), so name() has to succeed first; before it runs,
  // host and user are null and target is empty.
  Str owner, exmap;
  std::string target;
  string host = nullptr;  // the configuration's
  string user = nullptr;  // the platform's

  // The target named from the stored exchange map, the exchange host's separator, the
  // script's exchange-map name and its class's suffix; an exchange host of a system
  // that cannot be told names none (1001).
  PLTstatus name(const char* label, ObjectPtr script, integer* mfail) {
    G0_STEP(label, "x7GetUsrName", x7GetUsrName(script, owner.out(), mfail));
    G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
    G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&host, mfail));
    G0_STEP(label, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(exmap.out(), mfail));
    Str suffix;
    // The suffix is looked up under the script's own Class attribute, so scripts of different
    // classes can get different endings.
    G0_STEP(label, "g7fepGetConstant FileNameSuffixC",
            g7fepGetConstant(orEmpty(attr(script, "Class")), "FileNameSuffixC", suffix.out(), mfail));
    std::string sep;
    G0_CALL(label, "exchangeSeparator", exchangeSeparator(label, host, user, &sep));
    if (sep.empty()) {
      *mfail = kFailed;
      return 0;
    }
    // With the map "/map", the separator "/", the name "abc" and the suffix "txt" the target is
    // "/map/abc.txt". The dot is added unconditionally, so an empty suffix gives "/map/abc.".
    target = std::string(orEmpty(exmap.c())) + sep + orEmpty(attr(script, "x0ExMapName")) + "." + orEmpty(suffix.c());
    return 0;
  }
  PLTstatus copy(ObjectPtr script, integer* mfail) {
    // The source is read on the script's host as its owner, while the target is written on the
    // exchange host as the session user; the two accounts must not be swapped.
    return _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, attr(script, "HostName"), owner.c(), host, user,
                             orEmpty(attr(script, "FullPath")), target.c_str(), nullptr, 0, mfail);
  }
};

// The request's objects; none of them ends the request with 1001.
bool requestObjects(sysObjSet* objMgr, sysObj** root, sysObj** cmd, integer* mfail) {
  *root = objMgr ? sys_objset_obj_get(objMgr, "ROOT") : nullptr;
  *cmd = objMgr ? sys_objset_obj_get(objMgr, "COMMAND") : nullptr;
  // A null set leaves both pointers null and ends here too. Callers then return status 0 with
  // mfail set, which still lets x3GetCatalogScript write the file back.
  if (*root && *cmd) return true;
  *mfail = kFailed;
  return false;
}

// Just the exact text "ON" switches this on; "on" or "1" leaves it off.
bool dynamicCatalog(sysObj* cmd) { return slot(cmd, "VYD_DYNAMIC_CATALOG") == "ON"; }

PLTstatus getScript(sysObjSet* objMgr, integer* mfail) {
  const char* label = kLabelGet;
  sysObj *root = nullptr, *cmd = nullptr;
  if (!requestObjects(objMgr, &root, &cmd, mfail)) return 0;
  Str exmap;
  G0_STEP(label, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(exmap.out(), mfail));
  // The slot holds the name of another object in the set, not the script itself: with "SCRIPT" =
  // "S1" the object S1 supplies the earlier choice. Without such an object a new one takes its
  // place.
  const std::string key = slot(root, "SCRIPT");
  sysObj* prior = key.empty() ? nullptr : sys_objset_obj_get(objMgr, key.c_str());
  if (!prior && !(prior = newAnswer(objMgr, root, "SCRIPT"))) {
    *mfail = kFailed;
    return 0;
  }
  const bool dynamic = dynamicCatalog(cmd);
  // Master values are passed as null unless the catalog is dynamic, so MSTR_ slots left in the
  // request have no effect on the exit.
  auto master = [&](const char* n) { return dynamic ? slotOrNone(prior, n) : nullptr; };
  Obj script;
  Str mObid, mClass, mDb, error;
  G0_CALL(label, "_x3GetScriptForInsClg",
          _x3GetScriptForInsClg("g0GenBin", 0, "g0GenBin", slotOrNone(prior, "FILENAME"),
                                slotOrNone(prior, "DESCRIPTION"), slotOrNone(prior, "OBID"),
                                slotOrNone(prior, "CLASSNAME"), slotOrNone(prior, "DB_NAME"), master("MSTR_OBID"),
                                master("MSTR_CLASSNAME"), master("MSTR_DB_NAME"), script.out(), mObid.out(),
                                mClass.out(), mDb.out(), error.out(), mfail));
  // No script counts as a failure even when mfail is 0. The exit's own code is replaced by
  // kFailed, so its text in STATS is what tells the reason.
  if (!script.p || *mfail) {
    if (error.c() && *error.c()) sys_obj_slot_append(root, "STATS", error.c());
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(label, "_InflateHostAndFullPathAtClass", _InflateHostAndFullPathAtClass(nullptr, 0, script.p, nullptr, mfail));
  G0_STEP(label, "_x3InflateExMapNameAtClass", _x3InflateExMapNameAtClass(nullptr, 0, script.p, mfail));
  ScriptCopy c;
  G0_STEP(label, "target", c.name(label, script.p, mfail));
  // The copy comes before the result object is made, so a failed copy leaves no RESULT that names
  // a file which was never written.
  G0_STEP(label, "_x3CopyWorklocDir", c.copy(script.p, mfail));
  const char* desc = attr(script.p, "DataItemDesc");
  sysObj* result = newAnswer(objMgr, prior, "RESULT");
  sys_obj_slot_set(result, "OBID", orEmpty(attr(script.p, "OBID")));
  sys_obj_slot_set(result, "CLASSNAME", orEmpty(attr(script.p, "Class")));
  sys_obj_slot_set(result, "DB_NAME", orEmpty(attr(script.p, "CurDbName")));
  sys_obj_slot_set(result, "EXTERNAL_LOCATION", c.target.c_str());
  // A null or empty description falls back to the exchange-map name.
  sys_obj_slot_set(result, "DESCRIPTION", desc && *desc ? desc : orEmpty(attr(script.p, "x0ExMapName")));
  if (dynamic) {
    sys_obj_slot_set(result, "MSTR_OBID", orEmpty(mObid.c()));
    sys_obj_slot_set(result, "MSTR_CLASSNAME", orEmpty(mClass.c()));
    sys_obj_slot_set(result, "MSTR_DB_NAME", orEmpty(mDb.c()));
  }
  // Set last, so the mark stands for a script that was both copied and described; the failing
  // paths above write no "0".
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  return 0;
}

// The text for a script the exit did not find: its own, else the catalogue's, else none.
void notFound(sysObj* root, const char* error) {
  string text = nullptr;
  // The catalogue is asked just when the exit gave no text; otherwise text stays null.
  if (!(error && *error)) nlsGetText("100PdmSessn001", nullptr, &text);
  sys_obj_slot_append(root, "STATS", error && *error ? error : orEmpty(text));
  nlsStrFree(text);
}

PLTstatus fetchScript(sysObjSet* objMgr, integer* mfail) {
  const char* label = kLabelFetch;
  sysObj *root = nullptr, *cmd = nullptr;
  if (!requestObjects(objMgr, &root, &cmd, mfail)) return 0;
  const std::string key = slot(root, "SCRIPT");
  sysObj* named = key.empty() ? nullptr : sys_objset_obj_get(objMgr, key.c_str());
  // These reads come before named is tested, so slot() has to accept a null object.
  const std::string obid = slot(named, "OBID"), cls = slot(named, "CLASSNAME"), db = slot(named, "DB_NAME");
  // The identity needs all three parts: an OBID and a CLASSNAME with an empty DB_NAME are refused
  // before the exit is called.
  if (!named || obid.empty() || cls.empty() || db.empty()) {
    feput_trace(label, "no script named");
    *mfail = kFailed;
    return 0;
  }
  const bool dynamic = dynamicCatalog(cmd);
  auto master = [&](const char* n) { return dynamic ? slotOrNone(named, n) : nullptr; };
  Obj script;
  Str error;
  G0_CALL(label, "_x3GetScriptForUseClg",
          _x3GetScriptForUseClg("g0GenBin", 0, "g0GenBin", obid.c_str(), cls.c_str(), db.c_str(), master("MSTR_OBID"),
                                master("MSTR_CLASSNAME"), master("MSTR_DB_NAME"), script.out(), error.out(), mfail));
  // Unlike in getScript, a script that is not found is an ordinary answer: mfail is cleared, the
  // reason goes to STATS, and ACTION_SUCCESS is not set.
  if (!script.p || *mfail) {
    *mfail = 0;
    notFound(root, error.c());
    return 0;
  }
  G0_STEP(label, "_InflateHostAndFullPathAtClass", _InflateHostAndFullPathAtClass(nullptr, 0, script.p, nullptr, mfail));
  G0_STEP(label, "_x3InflateExMapNameV5AtClass", _x3InflateExMapNameV5AtClass(nullptr, 0, script.p, mfail));
  ScriptCopy c;
  G0_STEP(label, "target", c.name(label, script.p, mfail));
  // Set on the request's own object and before the copy, so after a failed copy the slot is filled
  // but ACTION_SUCCESS is not set; readers have to test that mark first.
  sys_obj_slot_set(named, "EXTERNAL_LOCATION", c.target.c_str());
  G0_STEP(label, "_x3CopyWorklocDir", c.copy(script.p, mfail));
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  return 0;
}

}  // namespace

// Clears mfail on entry, which would wipe out an earlier failure; call it only while mfail is 0,
// as x3GetCatalogScript does.
extern "C" PLTstatus x7GetCatalogScript(sysObjSet* vObjMgr, integer* mfail) {
  *mfail = 0;
  return getScript(vObjMgr, mfail);
}

extern "C" PLTstatus x7FetchCatalogScript(sysObjSet* vObjMgr, integer* mfail) {
  *mfail = 0;
  return fetchScript(vObjMgr, mfail);
}

extern "C" PDMS_IMPL(x3GetCatalogScript) {
  PDMS_BEGIN(x3GetCatalogScript);
  Query q("x3GetCatalogScript", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  // A nonzero status ends the message without writing the file, here and below, whereas an mfail
  // alone still reaches writeBack.
  if (dstat != 0) return shape.end(dstat);
  if (*mfail == 0 && !q.proceed) {
    *mfail = kFailed;  // nothing was read, so nothing is written
    return shape.end(0);
  }
  const std::string request = slot(q.cmd, "COMMAND");
  if (*mfail == 0 && request.empty()) *mfail = kFailed;
  if (*mfail == 0) {
    // Has to precede the dispatch, because both requests read the stored exchange map back to
    // build the target name.
    dstat = x7StoreExchngMapInCom(q.objMgr, mfail);
    if (failed(q.label, "x7StoreExchngMapInCom", dstat, *mfail) && dstat) return shape.end(dstat);
  }
  if (*mfail == 0) {
    if (request == "GET_SCRIPT") dstat = x7GetCatalogScript(q.objMgr, mfail);
    else if (request == "FETCH_SCRIPT") dstat = x7FetchCatalogScript(q.objMgr, mfail);
    else *mfail = kFailed;
    if (dstat) return shape.end(dstat);
  }
  // The write reports into its own variable so that its 0 cannot hide an earlier failure: mfail
  // 1001 with written 0 ends as 1001, and mfail 0 with written 5 ends as 5.
  integer written = 0;
  dstat = q.writeBack(&written);
  if (*mfail == 0) *mfail = written;
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetCatalogScript)
