// PdmSessn: what the PDM knows of the references and instances of a CATIA V5 document
// (x3GetReferenceInfo, x3GetInstanceInfo): each node of the operation chain handed to the
// workbench's exit as name-value pairs, its answer laid into new objects the node names,
// and a reference's design tables laid out by x7AttDesTabOutput.
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace pdms;

namespace {

// These names are read as parallel lists: entry i of each list describes design table i. The first
// eight become slots of the table's own object. "DT" is handled apart by x7AttDesTabOutput, which
// compares the name, so its place in the array does not matter.
constexpr const char* kDtNames[] = {"ID",      "FILENAME",    "EXTERNAL_LOCATION", "CHANGEABLE", "DB_NAME",
                                    "DESCRIPTION", "MODIFICATION_DATE_GMT", "CLASSNAME", "DT"};
constexpr int kDtCount = sizeof kDtNames / sizeof kDtNames[0];


// Copies the pairs by index; a pair that cannot be read or has no name is skipped. A slot of the
// same name already in the target is set again. The set stays the caller's to destroy.
void copyPairs(NVSET from, sysObj* to) {
  for (int i = 0; i < dlow_nvs_size(from); ++i) {
    string n = nullptr, v = nullptr;
    if (dlow_nvs_get_byi(from, i, &n, &v) == 0 && n) sys_obj_slot_set(to, n, v);
  }
}

// Every slot of the node but its link, as a new set; none for a node of the link alone.
NVSET nodeSet(sysObj* node) {
  NVSET set = nullptr;
  sysHTabGenCursor* cur = nullptr;
  while (sys_obj_slot_cursor_next(node, &cur)) {
    const char* n = sys_obj_slotname_cget(cur);
    // The set is created by the first pair stored, so it stays null until then. A node with ID "7"
    // and NEXT_OP "2" gives a set of the single pair ID = "7".
    if (std::string(n) != "NEXT_OP") dlow_nvs_set(&set, n, sys_obj_slotvalue_cget(cur));
  }
  sys_obj_slot_cursor_rm(&cur);
  return set;
}

// The exchange-map directory the exits get, with the separator of the exchange host's
// system for the session user (not the server's own); null when there is none at all.
PLTstatus exmapDirectory(Query& q, bool reference, std::string* dir, bool* given) {
  *given = false;
  PLTstatus dstat = 0;
  std::string map;
  if (reference) {
    // The map is stored from this request before it is read back; in the other order the read
    // could not reflect what this request carries.
    dstat = x7StoreExchngMapInCom(q.objMgr, q.mfail);
    if (failed(q.label, "x7StoreExchngMapInCom", dstat, *q.mfail)) return dstat;
    string stored = nullptr;
    dstat = x7ReadExchngMapInCom(&stored, q.mfail);
    map = stored ? stored : "";
    nlsStrFree(stored);
    if (failed(q.label, "x7ReadExchngMapInCom", dstat, *q.mfail)) return dstat;
  } else if (!q.cmd) {
    // Without a command object the instance request takes ROOT's XMAP exactly as written, with no
    // separator added. An empty XMAP still counts as given here, because only a null one clears
    // the flag.
    const char* xmap = sys_obj_slotvalue_get(sys_objset_obj_get(q.objMgr, "ROOT"), "XMAP");
    if (xmap) *dir = xmap;
    *given = xmap != nullptr;
    return 0;
  } else {
    map = slot(q.cmd, "EXMAP");
  }
  std::string sep;
  // The separator is appended to the map on both remaining ways: "/tmp/x" with "/" gives
  // "/tmp/x/".
  if ((dstat = x0ctfile::hostSeparator(q.label, q.account.host, q.account.user, &sep)) != 0) return dstat;
  *dir = map + sep;
  *given = !dir->empty();
  return 0;
}

// One node: the exit's answer in new objects the node names.
PLTstatus answerNode(Query& q, bool reference, const std::string& dir, bool given, sysObj* node) {
  // All four sets start as null and are destroyed together at the end, whether the exit failed,
  // filled some of them or filled them all. A return added in between would have to release them
  // too.
  NVSET in = nodeSet(node), objAttrs = nullptr, prdAttrs = nullptr, desTab = nullptr;
  const char* xmap = given ? dir.c_str() : nullptr;
  // A node of the link alone, or no directory, reaches the stub as missing: it refuses (10).
  PLTstatus dstat = reference ? _x3GetRefObjectInfos(kWkBnch, 0, kWkBnch, in, xmap, q.wbObj, &objAttrs, &prdAttrs,
                                                     &desTab, q.mfail)
                              : _x3GetInstInfos(kWkBnch, 0, kWkBnch, in, xmap, q.wbObj, &objAttrs, q.mfail);
  if (!failed(q.label, reference ? "_x3GetRefObjectInfos" : "_x3GetInstInfos", dstat, *q.mfail) && objAttrs) {
    sysObj* infos = newAnswer(q.objMgr, node, "INFOS");
    copyPairs(objAttrs, infos);
    // Design tables hang on the PRODUCT object when the exit gave product attributes, otherwise on
    // INFOS itself.
    sysObj* target = infos;
    if (prdAttrs) {
      target = newAnswer(q.objMgr, infos, "PRODUCT");
      copyPairs(prdAttrs, target);
    }
    if (reference) {
      dstat = x7AttDesTabOutput(q.objMgr, target, desTab, q.mfail);
      failed(q.label, "x7AttDesTabOutput", dstat, *q.mfail);
    }
  }
  for (NVSET* s : {&in, &objAttrs, &prdAttrs, &desTab}) dlow_nvs_destroy(s);
  return dstat;
}

PLTstatus nodeInfo(const char* message, const char* label, SetOfStrings inputSet, integer* mfail) {
  const bool reference = std::string(message) == "x3GetReferenceInfo";
  Query q(message, label, mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed) return dstat;
  sysObj* root = sys_objset_obj_get(q.objMgr, "ROOT");
  // Without a ROOT there is nowhere to put an answer, so the file is not written and only the
  // saved state is restored.
  if (!root) return q.restoreSaved(false);
  std::string dir;
  bool given = false;
  if ((dstat = exmapDirectory(q, reference, &dir, &given)) != 0 || *mfail != 0) return dstat;
  dstat = walkItems(q, mfail, [&](const char*, sysObj* node) { return answerNode(q, reference, dir, given, node); });
  if (dstat != 0 || *mfail != 0) return dstat;
  // The statistics call takes a set of message lines; there are none to report here, so an empty
  // set is passed and destroyed straight after.
  SetOfStrings none = low_set_create_str(1);
  dstat = q.putStats(root, none);
  low_set_destroy(&none);
  if (dstat != 0) return dstat;
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  // A failure of this query returns before writeBack, so the "1" just put into ACTION_SUCCESS
  // stays in memory and is not written by this function.
  if (reference) {
    int support = 0;
    dstat = _g3CatPrdV5Support(kWkBnch, 0, kWkBnch, &support, mfail);
    if (failed(label, "_g3CatPrdV5Support", dstat, *mfail)) return dstat;
    sys_obj_slot_set(root, "PRDSUPPORT", support == 1 ? "1" : "0");
  }
  if ((dstat = q.writeBack(mfail)) != 0 || *mfail != 0) return dstat;
  return q.restoreSaved(false);
}

}  // namespace

// Turns lists by attribute into objects by table. With ID holding "a", "b" and FILENAME holding
// "f", "g", the first object gets "a" and "f", the second "b" and "g". All lists are read and
// compared before the first object is created, so a missing or uneven list leaves vObj untouched.
extern "C" PLTstatus x7AttDesTabOutput(sysObjSet* vObjMgr, sysObj* vObj, NVSET nvsPrdDesTab, integer* mfail) {
  static const char label[] = "x7AttDesTabOutput";
  *mfail = 0;
  if (!vObjMgr || !vObj) {
    *mfail = kFailed;
    return 0;
  }
  // No set means the reference has no design tables: success, with mfail already 0.
  if (!nvsPrdDesTab) return 0;
  SetOfStrings lists[kDtCount] = {};
  PLTstatus dstat = 0;
  // -1 marks that no list has been read yet; the first list then fixes the count for the rest. If
  // ID holds 2 entries and FILENAME 3, the call ends with kFailed. A count of 0 creates no tables.
  int n = -1;
  for (int k = 0; k < kDtCount && dstat == 0 && *mfail == 0; ++k) {
    string text = nullptr;
    dlow_nvs_get(nvsPrdDesTab, kDtNames[k], &text);
    if (!text) {
      feput_trace(label, "No value for %s", kDtNames[k]);
      *mfail = kFailed;
      break;
    }
    if ((dstat = nlsConvertStringToSet(text, &lists[k])) != 0) break;
    if (n < 0) n = low_set_size(lists[k]);
    if (low_set_size(lists[k]) != n) {
      feput_trace(label, "%s holds %d design tables, not %d", kDtNames[k], low_set_size(lists[k]), n);
      *mfail = kFailed;
    }
  }
  for (int i = 0; dstat == 0 && *mfail == 0 && i < n; ++i) {
    sysObj* table = nullptr;
    // No name is passed in; the key that comes back is the link by which vObj refers to the new
    // table.
    const char* key = sys_objset_obj_create(vObjMgr, nullptr, &table);
    if (!key || !table) {
      *mfail = kFailed;
      break;
    }
    sys_obj_slot_append(vObj, "TABLES", key);
    for (int k = 0; k < kDtCount; ++k) {
      const char* v = low_set_get_str(lists[k], i);
      // Each round appends once to TABLES and once to DT, which keeps the two in step. A null
      // value is therefore appended as "" instead of being left out.
      if (std::string(kDtNames[k]) == "DT") sys_obj_slot_append(vObj, "DT", v ? v : "");
      else sys_obj_slot_set(table, kDtNames[k], v);
    }
  }
  // Runs after every break as well; lists not reached are still null from the initialiser.
  for (SetOfStrings& l : lists) low_set_destroy(&l);
  // The conversion is the only call here that sets dstat, so the trace can name it.
  if (dstat != 0) feput_trace_failed(label, "nlsConvertStringToSet");
  return dstat;
}

extern "C" PDMS_IMPL(x3GetReferenceInfo) {
  PDMS_BEGIN(x3GetReferenceInfo);
  // The name passed on must match the literal nodeInfo compares with, since any other text is
  // treated as an instance request.
  return shape.end(nodeInfo("x3GetReferenceInfo", shape.label(), inputSet, mfail));
}
METHOD_ENTRY(vydPdmSessnx3GetReferenceInfo)

extern "C" PDMS_IMPL(x3GetInstanceInfo) {
  PDMS_BEGIN(x3GetInstanceInfo);
  return shape.end(nodeInfo("x3GetInstanceInfo", shape.label(), inputSet, mfail));
}
METHOD_ENTRY(vydPdmSessnx3GetInstanceInfo)
