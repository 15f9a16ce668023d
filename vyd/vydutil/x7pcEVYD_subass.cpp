// The structure between parts in the e-variant update: a sub-assembly's part and its uses
// relation created when the node asks for them, the occurrence's matrix, unit and instance
// name written into the relation, the relation between two parts found or made, and the
// model relation a site exit makes for a CATIA file in the post pass.
#include <string>

#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_node.h"

using evyd::kFailed;
using evyd::slot;

namespace {

const char kSession[] = "PdmSessn";
// A MATRIX text must split into exactly this many cells before a relation is touched; 15 or 17
// cells end in kFailed with nothing written.
constexpr int kMatrixCells = 16;

bool is(sysObj* node, const char* name, const char* value) { return slot(node, name) == value; }

// The status of the read is dropped, so a failed read that leaves v null and an attribute without
// a value both come back as an empty string.
std::string attrOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

// An empty result can mean an unnamed relation or a failed call, so callers test *dstat and *mfail
// before they act on it.
std::string instanceName(ObjectPtr rel, PLTstatus* dstat, integer* mfail) {
  string name = nullptr;
  *dstat = _g3GetInstanceNameAtClass(nullptr, 0, rel, &name, mfail);
  std::string out = name ? name : "";
  nlsStrFree(name);
  return out;
}

// The procedures' generic error after any failure.
PLTstatus failWith(sysObjSet* objs, const char* id, evyd::Inserts inserts, integer* mfail) {
  // A failure while adding the text lands in its own variable; the caller's mfail ends as kFailed
  // either way, and the returned status tells whether the text could be filed.
  integer textFail = 0;
  PLTstatus dstat = evyd::error(objs, id, inserts, &textFail);
  *mfail = kFailed;
  return dstat;
}

}  // namespace

// Looks up both parts, takes a relation that already joins them, and creates one only when none is
// found, so asking again for a joined pair adds no second relation. The relation goes out through
// assmStrcRel and the caller disposes it, also after a failure.
extern "C" PLTstatus x7CreatePartRelationEVYD(sysObj* vObjChild, sysObj* vObjParent, sysObjSet* vObjMgr,
                                              ObjectPtr* assmStrcRel, integer* mfail) {
  static const char label[] = "x7CreatePartRelationEVYD";
  feput_trace_start(label);
  *mfail = 0;
  *assmStrcRel = nullptr;
  NVSET usesInfos = nullptr;
  ObjectPtr child = nullptr, parent = nullptr;
  string wb = nullptr, relClass = nullptr, trafoIndex = nullptr;
  PLTstatus dstat = 0;
  // Every slot of the child is handed on as a name and value pair for the search and the creation.
  // The loop can stop early on a failing set, so the cursor is removed explicitly afterwards.
  sysHTabGenCursor* cur = nullptr;
  while (dstat == 0 && sys_obj_slot_cursor_next(vObjChild, &cur))
    dstat = dlow_nvs_set(&usesInfos, sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
  sys_obj_slot_cursor_rm(&cur);
  int found = 0;
  // Whether the part exists is decided by the returned object; the found flag is not consulted.
  if (dstat == 0) dstat = x7CheckMPPrtExist(vObjChild, &child, &found);
  if (dstat == 0 && !child) {
    dstat = evyd::error(vObjMgr, "x7CreatePartRelationEVYD001", {{"PARTNUMBER", slot(vObjChild, "PARTNUMBER")}}, mfail);
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0) dstat = x7CheckMPPrtExist(vObjParent, &parent, &found);
  if (dstat == 0 && *mfail == 0 && !parent) {
    dstat = evyd::error(vObjMgr, "x7CreatePartRelationEVYD002", {{"PARTNUMBER", slot(vObjParent, "PARTNUMBER")}}, mfail);
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0)
    dstat = _x3GetRelForParts("AssmStrc", 0, "AssmStrc", parent, child, usesInfos, assmStrcRel, mfail);
  MetaPtr meta = nullptr;
  // A relation found above skips this block, so trafoIndex stays null and the node keeps the
  // MATRIX_INDEX it came with.
  if (dstat == 0 && *mfail == 0 && !*assmStrcRel) {
    dstat = oiMetaGetDefaultMeta(&meta);
    if (dstat == 0) dstat = _x3GetWorkBenchClass(kSession, 0, kSession, &wb, mfail);
    if (dstat == 0 && *mfail == 0) dstat = metaGetConstant(meta, wb, "x4PartToPartC", &relClass);
    // Without a class name there is nothing to open a frame on, so a missing or empty constant
    // counts as a failure here.
    if (dstat == 0 && (!relClass || !*relClass)) *mfail = kFailed;
    if (dstat == 0 && *mfail == 0) {
      // The creation reports through refused, which is copied into mfail; the status returned to
      // the frame is 0 even when the creation was refused.
      dstat = x7::inFrame(relClass, mfail, [&](x7::SaveFrame&) {
        integer refused = 0;
        _x3CreateUsesRel(relClass, 0, relClass, parent, child, usesInfos, assmStrcRel, &trafoIndex, &refused);
        *mfail = refused;
        return PLTstatus{0};
      });
    }
  }
  if (dstat == 0 && *mfail == 0 && *assmStrcRel) {
    // The name is read back from the relation, so the node ends up with what the relation really
    // carries, not with what the text asked for.
    const std::string name = instanceName(*assmStrcRel, &dstat, mfail);
    if (dstat == 0 && *mfail == 0) {
      // These slots feed later steps: updateMatrix reads MATRIX_INDEX from the node, and the
      // relation can be found again through REL_OBID.
      sys_obj_slot_set(vObjChild, "REL_OBID", attrOf(*assmStrcRel, "OBID").c_str());
      sys_obj_slot_set(vObjChild, "INSTANCENAME", name.c_str());
      // A null, empty or "-1" index leaves the slot alone; "3" would be stored as it is.
      if (trafoIndex && *trafoIndex && std::string(trafoIndex) != "-1") sys_obj_slot_set(vObjChild, "MATRIX_INDEX", trafoIndex);
    }
  }
  // This also follows the two missing-part errors above, since they leave status 0 and mfail set:
  // a missing child yields message 001 and then 003. A nonzero status goes back without it.
  if (dstat == 0 && *mfail)
    dstat = failWith(vObjMgr, "x7CreatePartRelationEVYD003",
                     {{"PARTNUMBERPARENT", evyd::slotOr(vObjParent, "PARTNUMBER", evyd::kNoPartNumber)},
                      {"PARTNUMBERCHILD", evyd::slotOr(vObjChild, "PARTNUMBER", evyd::kNoPartNumber)}},
                     mfail);
  nlsStrFree(trafoIndex);
  nlsStrFree(wb);
  objDispose(child);
  objDispose(parent);
  dlow_nvs_destroy(&usesInfos);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// The occurrence's new matrix, unit and (for a relation without one) instance name in one
// frame on the relation's class; a refused or failing write leaves the relation as it was.
PLTstatus updateMatrix(sysObj* child, ObjectPtr rel, integer* mfail) {
  // Starts as refused, so a check that never sets the flag does not open the way to a write.
  integer refused = 1;
  PLTstatus dstat = _g3ValForUpdTrafoAtClass(nullptr, 0, rel, &refused);
  // A refusal with status 0 leaves mfail at 0, so the caller carries on as after a success and
  // only the trace mentions it.
  if (dstat || refused) {
    feput_trace("x7PrcV5SubAssEVYD", "Not allowed to update matrix on relation.");
    return dstat;
  }
  SetOfStrings cells = nullptr;
  dstat = g7StringToTrafo(slot(child, "MATRIX").c_str(), &cells, mfail);
  if (dstat == 0 && *mfail == 0 && low_set_size(cells) != kMatrixCells) *mfail = kFailed;  // nothing half-written
  string cls = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = objGetClass(rel, &cls);
  if (dstat == 0 && *mfail == 0) {
    dstat = x7::inFrame(cls, mfail, [&](x7::SaveFrame&) {
      PLTstatus st = 0;
      // The node's name is used only when the relation was read without failure and has none; an
      // existing name is kept.
      if (instanceName(rel, &st, mfail).empty() && st == 0 && *mfail == 0)
        st = _g3SetInstanceNameAtClass(nullptr, 0, rel, slot(child, "INSTANCENAME").c_str(), mfail);
      // A failed name ends the frame's work before the matrix is written, so the two changes stand
      // or fall together.
      if (st || *mfail) return st;
      integer failed = 0;
      _x3UpdateTrafoAtClass(nullptr, 0, rel, slot(child, "MATRIX_INDEX").c_str(), cells, slot(child, "UNIT").c_str(),
                            &failed);
      *mfail = failed;
      return PLTstatus{0};
    });
  }
  low_set_destroy(&cells);
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7PrcV5SubAssEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, integer* mfail) {
  static const char label[] = "x7PrcV5SubAssEVYD";
  feput_trace_start(label);
  *mfail = 0;
  ObjectPtr part = nullptr, rel = nullptr;
  string wb = nullptr;
  PLTstatus dstat = 0;
  // Either the product and relation opcodes are both "1", or the CATPart opcode alone is.
  // CREATE_PRODUCT_AND_PART "2" does not count here; the post pass handles that value.
  const bool create = (is(vObjChild, "CREATE_PRODUCT_AND_PART", "1") && is(vObjChild, "CREATE_NEW_RELATION", "1")) ||
                      is(vObjChild, "CREATE_CATPART_AND_DOCUMENT", "1");
  // A node with an OBID is not created again, but its matrix update below still runs.
  if (create && !slot(vObjChild, "OBID").empty()) {
    feput_trace(label, "Found OBID. but 'CREATE_PRODUCT_AND_PART' state");
  } else if (create) {
    // The part has to come first, because the relation step looks the child up and fails when it
    // is not there.
    dstat = x7CreatePartEVYD(vObjChild, vObjMgr, &part, mfail);
    if (dstat == 0 && *mfail == 0) dstat = x7CreatePartRelationEVYD(vObjChild, vObjParent, vObjMgr, &rel, mfail);
  }
  if (dstat == 0 && *mfail == 0 && is(vObjChild, "UPD_MATRIX", "1")) {
    // A relation just created is used directly; otherwise it is fetched by the node's REL_OBID. If
    // the lookup yields none, the matrix step is skipped without an error, as its own flag is not
    // evaluated.
    if (!rel) {
      dstat = _x3GetWorkBenchClass(kSession, 0, kSession, &wb, mfail);
      integer none = 0;
      if (dstat == 0 && *mfail == 0)
        dstat = _x3GetRelevRelViaObid(wb, 0, wb, evyd::hasSlot(vObjChild, "REL_OBID") ? slot(vObjChild, "REL_OBID").c_str()
                                                                                  : nullptr,
                                      &rel, &none);
    }
    if (dstat == 0 && *mfail == 0 && rel) dstat = updateMatrix(vObjChild, rel, mfail);
  } else if (dstat == 0 && *mfail == 0) {
    feput_trace(label, "Info: Matrix not changed - not updated");
  }
  if (dstat == 0 && *mfail)
    dstat = failWith(vObjMgr, "x7PrcV5SubAssEVYD001",
                     {{"PARTNUMBER", evyd::slotOr(vObjChild, "PARTNUMBER", evyd::kNoPartNumber)}}, mfail);
  nlsStrFree(wb);
  objDispose(rel);
  objDispose(part);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Checks the node's OBID and class, then lets the exit of that class make the relation and files
// the texts it returns. The parent serves only to name the part number in the closing error.
extern "C" PLTstatus x7CreateModelRelOnlyEVYD(sysObj* vObjChild, sysObj* vObjParent, sysObjSet* vObjMgr,
                                              integer* mfail) {
  static const char label[] = "x7CreateModelRelOnlyEVYD";
  feput_trace_start(label);
  *mfail = 0;
  const std::string obid = slot(vObjChild, "OBID"), cls = slot(vObjChild, "CLASSNAME");
  const std::string file = evyd::slotOr(vObjChild, "EXTERNAL_LOCATION", evyd::kNoFileName);
  // The exit is addressed by OBID, so a node without one is reported with its file name and goes
  // no further.
  if (obid.empty()) {
    PLTstatus dstat = failWith(vObjMgr, "x7CreateModelRelOnlyEVYD001", {{"FILENAME", file}}, mfail);
    feput_trace_end(label, dstat, *mfail);
    return dstat;
  }
  evyd::Run r{vObjChild, vObjMgr, mfail};
  PLTstatus dstat = 0;
  if (!evyd::classIsUnder(cls, "x0CTFile")) {
    *mfail = kFailed;  // no message to a class the structure made up
  } else {
    // The node's class is itself the receiver of the call, hence the check above that it lies
    // under x0CTFile.
    PLTstatus sent = _x3CreateModelRelEVYD(cls.c_str(), 0, cls.c_str(), obid.c_str(), r.texts.fresh(), &r.messageAdded,
                                           mfail);
    if (sent || *mfail) dstat = r.texts.toErrors(vObjMgr, mfail);
    else if (r.messageAdded) dstat = r.texts.toWarnings(vObjMgr);
  }
  // The general error is added only if the exit left no message of its own, so a failure it
  // explained is not reported twice.
  if (dstat == 0 && *mfail && !r.messageAdded)
    dstat = failWith(vObjMgr, "x7CreateModelRelOnlyEVYD002",
                     {{"PARTNUMBER", evyd::slotOr(vObjParent, "PARTNUMBER", evyd::kNoPartNumber)}, {"FILENAME", file}},
                     mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
