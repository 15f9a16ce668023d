// Relation nodes of a synchronisation: a uses relation between two parts created (or an
// occurrence added, or a standard part's quantity raised), its position, unit and missing
// instance name updated, or an occurrence dropped. The creation and the position update
// run in frames of their own, ended or cleared before the handler returns; a position
// that is not a whole matrix is not written.
#include <string>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/src/x3Synch.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Str;
using g0tree::Strs;

namespace {

const char kLabel[] = "x7ProcessSynchRel";
// A lower bound on the entries of the MATRIX list: 15 entries are refused in updateRelation, 16 go
// on to writePosition.
constexpr int kMatrixValues = 16;

// The handler's arguments in one bundle. The pointers are borrowed and nothing here frees them. A
// const Node still lets the steps write through updateOk, stats, mfail and res, which is how they
// report. The field order matters, because the handler fills the struct by position.
struct Node {
  sysObjSet* tree;
  sysObj* parent;
  sysObj* rel;
  sysObj* child;
  sysObj* res;
  SetOfObjects* cache;
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;
  // Set by the handler after the braces have filled the pointers, and before any step reads them:
  // standard comes from the child node, reference from the relation node.
  bool standard = false, reference = false;
};

// What the node's answer needs: the relation, the parent part when it is at hand and the
// occurrence index a creation returned.
struct Applied {
  // parentPart stays empty after an update that found its relation by OBID alone, so answer tests
  // it before asking about a position.
  Obj relation, parentPart;
  // Filled by _x3CreateUsesRel only; after an update or a raised quantity it is empty, and answer
  // then leaves the index in the result as it was.
  Str trafoIndex;
  // Stays false on the early returns that have already reported their outcome; the handler then
  // skips answer, which would write ACTION_SUCCESS "1".
  bool done = false;
};

// Reports a part that could not be found. The loss is told by the message and the cleared run
// flag, not by mfail: the returned status is 0 unless the message itself failed, so callers can
// return it directly.
PLTstatus partNotFound(const Node& n, sysObj* partNode) {
  Nvs params;
  PLTstatus dstat = dlow_nvs_set(&params.p, "PARTNUM", slot(partNode, "PARTNUMBER").c_str());
  if (dstat == 0) dstat = showAndKeep("85x0WkBnch032", params.p, 0, n.stats, kLabel);
  *n.updateOk = 0;
  return dstat;
}

// The part of a part node: from the run cache, else by its OBID; a node with no
// identifier at all names no part.
PLTstatus findPart(const Node& n, sysObj* partNode, Obj& part) {
  const std::string obid = identOf(n.tree, partNode, "OBID");
  if (obid.empty()) return 0;
  PLTstatus dstat = x7GetObjFromCache(obid.c_str(), n.cache, part.out(), n.mfail);
  // Three ways out: a bad status, a failure in mfail, or a cache hit. Only a clean miss goes on to
  // the query by OBID. A part found by neither leaves the result empty, and the caller has to test
  // for that.
  if (dstat || *n.mfail || part.p) return dstat;
  Obj rel;
  return _g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", "Part", obid.c_str(), nullptr, nullptr, nullptr, part.out(),
                             rel.out(), n.mfail);
}

// Collects the relation node's slots as name and value pairs for the relation calls. The status is
// part of the loop condition, so copying stops at the first slot that cannot be set.
PLTstatus usesInfosOf(const Node& n, NVSET* infos) {
  PLTstatus dstat = n.standard ? dlow_nvs_set(infos, "IS_STD_PART", "1") : 0;
  for (int i = 0, count = sys_obj_slot_count(n.rel); dstat == 0 && i < count; ++i)
    dstat = dlow_nvs_set(infos, sys_obj_slotname_iget(n.rel, i), sys_obj_slotvalue_iget(n.rel, i));
  return dstat;
}

// Picks the constant that names the relation class; the first match in the chain wins. With multi
// set, a standard part still gets x4PartToPartQtyC, and a reference with PROCESSLIST "PRODUCT"
// gets x4PartToRefPartC. If nothing matches, the x4PartToPartC value read first stands.
PLTstatus relationClass(const Node& n, bool multi, Str& cls) {
  PLTstatus dstat = g0tree::getConstant("x0WkBnch", "x4PartToPartC", cls);
  const std::string list = slot(n.rel, "PROCESSLIST");
  const char* other = multi ? "x4PartToPartQtyC"
                      : n.standard ? "x4PartToStdPartC"
                      : n.reference ? "x4PartToRefPartC"
                      : list == "PRODUCT" ? "x4PrcPrdToPartC"
                      : list == "RESOURCE" ? "x4PrcResToPartC"
                                           : nullptr;
  if (dstat == 0 && other) dstat = g0tree::getConstant("x0WkBnch", other, cls);
  return dstat;
}

// Resolves both parts, turns down an unwanted duplicate, picks the class, then either raises the
// quantity of an existing relation or creates a new one. The outcome is left in the Applied for
// answer; a refusal returns 0 with done still false.
PLTstatus createRelation(const Node& n, Applied& a) {
  integer* mfail = n.mfail;
  Nvs infos;
  G0_CALL(kLabel, "uses information", usesInfosOf(n, &infos.p));
  Obj child;
  G0_STEP(kLabel, "parent part", findPart(n, n.parent, a.parentPart));
  if (!a.parentPart.p) return partNotFound(n, n.parent);
  G0_STEP(kLabel, "child part", findPart(n, n.child, child));
  if (!child.p) return partNotFound(n, n.child);
  Obj existing;
  G0_STEP(kLabel, "_x3GetRelForParts",
          _x3GetRelForParts("AssmStrc", 0, "AssmStrc", a.parentPart.p, child.p, infos.p, existing.out(), mfail));
  const std::string instance = slot(n.rel, "INSTANCENAME");
  // An existing relation blocks a new one unless the part is standard, the child carries
  // ARCHIVE_BOM_CHILD, or the index is "-1". So a plain part with MATRIX_INDEX "2" that is already
  // related gets the message and a cleared run flag, while the same node with "-1" goes on to the
  // creation.
  if (existing.p && !n.standard && slot(n.child, "ARCHIVE_BOM_CHILD").empty() && slot(n.rel, "MATRIX_INDEX") != "-1") {
    Nvs params;
    G0_CALL(kLabel, "params", dlow_nvs_set(&params.p, "INSTANCE", instance.c_str()));
    G0_CALL(kLabel, "params", dlow_nvs_set(&params.p, "PARTNUM", slot(n.parent, "PARTNUMBER").c_str()));
    G0_CALL(kLabel, "85x0WkBnch033", showAndKeep("85x0WkBnch033", params.p, 0, n.stats, kLabel));
    *n.updateOk = 0;
    return 0;
  }
  int multi = 0;
  G0_STEP(kLabel, "_x3UseMultiQtyRel",
          _x3UseMultiQtyRel("AssmStrc", 0, "AssmStrc", a.parentPart.p, child.p, infos.p, &multi, mfail));
  Str cls;
  G0_CALL(kLabel, "relation class", relationClass(n, multi != 0, cls));
  // Kept apart from mfail on purpose of control flow: a refused creation or quantity change clears
  // the run flag below and returns 0, so it does not reach the caller as a failure of the whole
  // call.
  integer failure = 0;
  g7shown::Since shown;  // the relation message's confirmation or failure is the line
  if (n.standard && existing.p) {
    G0_CALL(kLabel, "_x3IncreaseRelQtyAtClass",
            _x3IncreaseRelQtyAtClass(nullptr, 0, existing.p, a.parentPart.p, child.p, &failure));
    // Ownership moves from the local to the Applied, since answer reads the relation after this
    // function has returned.
    a.relation.reset(existing.release());
  } else {
    // The frame lives in this block alone, so it is ended or cleared before the message text is
    // appended and before the failure is judged.
    Frame frame;
    G0_STEP(kLabel, "_BeginDbFrame", frame.begin(text(cls), mfail));
    G0_CALL(kLabel, "_x3CreateUsesRel",
            _x3CreateUsesRel(cls.p, 0, cls.p, a.parentPart.p, child.p, infos.p, a.relation.out(), a.trafoIndex.out(),
                             &failure));
    if (failure) frame.clear();
    else G0_STEP(kLabel, "_EndDbFrame", frame.end(mfail));
  }
  // Appended before the failure test, so the lines of a refused creation are kept as well as those
  // of a successful one.
  G0_CALL(kLabel, "last text", shown.append(n.stats));
  if (failure) {
    *n.updateOk = 0;
    return 0;
  }
  // The new index goes into the request node itself, not just the result, so later readers of this
  // relation node see the created occurrence. This is done for quantity relations only.
  if (multi && a.trafoIndex.p && *a.trafoIndex.p) sys_obj_slot_set(n.rel, "MATRIX_INDEX", a.trafoIndex.p);
  a.done = true;
  return 0;
}

// Finds the relation by one of two routes. With VYD_VIEW_NETWORK_EXPAND on, the parent part is
// fetched and the relation is sought from it, which also fills parentPart. Otherwise the
// relation's OBID is enough. On both routes DB_NAME counts only if the slot exists and
// VYD_USE_DB_NAME is on.
PLTstatus findRelation(const Node& n, Applied& a, bool* noParent) {
  integer* mfail = n.mfail;
  const bool useDb = isOn("VYD_USE_DB_NAME");
  const std::string relObid = slot(n.rel, "OBID");
  if (isOn("VYD_VIEW_NETWORK_EXPAND")) {
    const std::string obid = slot(n.parent, "OBID");
    *noParent = obid.empty();
    // noParent tells the caller that the message has been given; without it updateRelation would
    // add its own message about a relation not found.
    if (*noParent) return partNotFound(n, n.parent);
    if (sys_obj_slot_exists(n.parent, "DB_NAME") && useDb)
      G0_STEP(kLabel, "_x3GetPartObjViaObidDb",
              _x3GetPartObjViaObidDb("Part", 0, "Part", obid.c_str(), slot(n.parent, "DB_NAME").c_str(),
                                     a.parentPart.out(), mfail));
    else
      G0_STEP(kLabel, "_x3GetPartObjViaObid",
              _x3GetPartObjViaObid("Part", 0, "Part", obid.c_str(), a.parentPart.out(), mfail));
    return _x3GetRelevRelViaExpandAtClass(nullptr, 0, a.parentPart.p, relObid.c_str(), a.relation.out(), mfail);
  }
  if (sys_obj_slot_exists(n.rel, "DB_NAME") && useDb)
    return _x3GetRelevRelViaObidDb("x0WkBnch", 0, "x0WkBnch", relObid.c_str(), slot(n.rel, "DB_NAME").c_str(),
                                   a.relation.out(), mfail);
  return _x3GetRelevRelViaObid("x0WkBnch", 0, "x0WkBnch", relObid.c_str(), a.relation.out(), mfail);
}

// The position, unit and missing instance name written in one frame on the relation's
// class: a failure inside it leaves nothing of the update.
PLTstatus writePosition(const Node& n, ObjectPtr relation, const std::string& left, const std::string& right) {
  integer* mfail = n.mfail;
  Frame frame;
  G0_STEP(kLabel, "_BeginDbFrame", frame.begin(attr(relation, "Class"), mfail));
  Strs matrix;
  G0_STEP(kLabel, "g7StringToTrafo", g7StringToTrafo(slot(n.rel, "MATRIX").c_str(), &matrix.p, mfail));
  Str name;
  // The instance name is read first and set only when it is empty, so a name already stored on the
  // relation is not replaced by the one in the node.
  G0_STEP(kLabel, "_g3GetInstanceNameAtClass", _g3GetInstanceNameAtClass(nullptr, 0, relation, name.out(), mfail));
  if (!name.p || !*name.p)
    G0_STEP(kLabel, "_g3SetInstanceNameAtClass",
            _g3SetInstanceNameAtClass(nullptr, 0, relation, slot(n.rel, "INSTANCENAME").c_str(), mfail));
  // Held in locals because the call below takes bare character pointers into them. A missing
  // MATRIX_INDEX slot is passed as null, which keeps it apart from a slot that is present but
  // empty.
  const std::string index = slot(n.rel, "MATRIX_INDEX"), unit = slot(n.rel, "UNIT");
  G0_STEP(kLabel, "_x3UpdateTrafoExtAtClass",
          _x3UpdateTrafoExtAtClass(nullptr, 0, relation, left.c_str(), right.c_str(),
                                   sys_obj_slot_exists(n.rel, "MATRIX_INDEX") ? index.c_str() : nullptr, matrix.p,
                                   unit.c_str(), n.stats, mfail));
  return frame.end(mfail);
}

// Finds the relation, asks whether its position may be changed, and then writes it, or shows why
// not. Unlike a creation it leaves trafoIndex empty.
PLTstatus updateRelation(const Node& n, Applied& a) {
  integer* mfail = n.mfail;
  bool noParent = false;
  G0_STEP(kLabel, "relation", findRelation(n, a, &noParent));
  if (noParent) return 0;
  if (!a.relation.p) {
    G0_CALL(kLabel, "23g0GenItm006", showAndKeep("23g0GenItm006", nullptr, 0, n.stats, kLabel));
    *n.updateOk = 0;
    return 0;
  }
  Obj left, right;
  std::string leftName, rightName;
  G0_STEP(kLabel, "_GetBothItemObjOfRelAtClass",
          _GetBothItemObjOfRelAtClass(nullptr, 0, a.relation.p, left.out(), right.out(), mfail));
  // Names are read only when both ends were found; otherwise both stay empty and are handed on
  // that way.
  if (left.p && right.p) {
    G0_STEP(kLabel, "left name", x3::displayedName(left.p, &leftName, mfail));
    G0_STEP(kLabel, "right name", x3::displayedName(right.p, &rightName, mfail));
  }
  // Zero allows the update, any other value leads to the explaining text below. Inside this
  // function the local hides the function of the same name.
  integer answer = 0;
  G0_CALL(kLabel, "_g3ValForUpdTrafoAtClass", _g3ValForUpdTrafoAtClass(nullptr, 0, a.relation.p, &answer));
  // For a standard part only a message is given and no position is written, whatever the check
  // above said; the node still counts as done.
  if (n.standard) {
    G0_CALL(kLabel, "40AssmStrc002", showAndKeep("40AssmStrc002", nullptr, 0, n.stats, kLabel));
  } else if (answer == 0) {
    // A position of fewer than sixteen values is not a matrix: nothing is written.
    if (sys_strlist_len(slot(n.rel, "MATRIX").c_str()) < kMatrixValues) {
      G0_CALL(kLabel, "23g2AsmPos010", showAndKeep("23g2AsmPos010", nullptr, 0, n.stats, kLabel));
      *n.updateOk = 0;
      // Written here because done stays false on this path and answer will not run.
      sys_obj_slot_set(n.res, "ACTION_SUCCESS", "0");
      return 0;
    }
    G0_STEP(kLabel, "position", writePosition(n, a.relation.p, leftName, rightName));
  } else {
    Nvs params;
    if (!rightName.empty()) G0_CALL(kLabel, "params", dlow_nvs_set(&params.p, "VYDPRTNRR", rightName.c_str()));
    if (!leftName.empty()) G0_CALL(kLabel, "params", dlow_nvs_set(&params.p, "VYDPRTNRL", leftName.c_str()));
    // With both names empty no parameter has been set, so an empty set is made for the call to
    // receive.
    if (!params.p) dlow_nvs_hash(&params.p, 2);
    G0_STEP(kLabel, "_x3ShowUpdTrafoTxtAtClass",
            _x3ShowUpdTrafoTxtAtClass(nullptr, 0, a.relation.p, "23x0WkBnch026", params.p, n.stats, mfail));
    *n.updateOk = 0;
  }
  a.done = true;
  return 0;
}

// Fills the result node from the applied relation. ACTION_SUCCESS is the last slot written on each
// path.
PLTstatus answer(const Node& n, Applied& a) {
  integer* mfail = n.mfail;
  ObjectPtr relation = a.relation.p;
  sys_obj_slot_set(n.res, "OBID", attr(relation, "OBID").c_str());
  sys_obj_slot_set(n.res, "DB_NAME", attr(relation, "CurDbName").c_str());
  if (a.parentPart.p) {
    int hasTrafo = 0;
    if (!n.reference)
      G0_STEP(kLabel, "_x3HasTrafoAtClass", _x3HasTrafoAtClass(nullptr, 0, relation, a.parentPart.p, &hasTrafo, mfail));
    // Only "0" is ever written here. A reference gets it without being asked; a result without the
    // slot means that a position exists or that no parent part was at hand.
    if (n.reference || !hasTrafo) sys_obj_slot_set(n.res, "HAS_TRAFO", "0");
  }
  // A standard part's answer ends here, with no matrix, instance name or new index.
  if (n.standard) {
    sys_obj_slot_set(n.res, "ACTION_SUCCESS", "1");
    return 0;
  }
  sys_obj_slot_set(n.res, "MATRIX", slot(n.rel, "MATRIX").c_str());
  Str name, indexed;
  G0_STEP(kLabel, "_g3GetInstanceNameAtClass", _g3GetInstanceNameAtClass(nullptr, 0, relation, name.out(), mfail));
  const bool index = a.trafoIndex.p && *a.trafoIndex.p;
  if (isOn("VYD_STORE_MULTI_INSTANCENAME") && index && !n.reference)
    G0_STEP(kLabel, "_x3GetInstNameForIndexAtClass",
            _x3GetInstNameForIndexAtClass(nullptr, 0, relation, a.trafoIndex.p, indexed.out(), mfail));
  // The name of the single occurrence wins over the relation's name when there is one: with "A.1"
  // on the relation and "A.3" for the index the result is "A.3"; with the switch off it is "A.1".
  sys_obj_slot_set(n.res, "INSTANCENAME", text(indexed.p && *indexed.p ? indexed : name).c_str());
  // Replaces the index the handler copied from the request: if "5" was asked for and the creation
  // returned "7", the result says "7".
  if (!n.reference && index) sys_obj_slot_set(n.res, "MATRIX_INDEX", a.trafoIndex.p);
  sys_obj_slot_set(n.res, "ACTION_SUCCESS", "1");
  return 0;
}

// Drops the occurrence from the identifiers in the nodes, without loading either part first.
PLTstatus dropOccurrence(const Node& n) {
  if (!*n.stats) *n.stats = low_set_create_str(4);
  const std::string index = slot(n.rel, "MATRIX_INDEX");
  PLTstatus dstat = _x3ProcessCATIADeletion("Part", 0, "Part", slot(n.child, "OBID").c_str(),
                                            slot(n.rel, "OBID").c_str(), slot(n.parent, "CLASSNAME").c_str(),
                                            slot(n.parent, "OBID").c_str(),
                                            sys_obj_slot_exists(n.rel, "MATRIX_INDEX") ? index.c_str() : nullptr,
                                            *n.stats, n.updateOk, n.mfail);
  // A failure in mfail gives "0"; otherwise a set run flag gives "1" and a cleared one "2". With a
  // bad status no outcome is written.
  if (dstat == 0) sys_obj_slot_set(n.res, "ACTION_SUCCESS", *n.mfail ? "0" : *n.updateOk ? "1" : "2");
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7ProcessSynchRel(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjRel, sysObj* vObjChild,
                                       SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats, integer* mfail) {
  g0tree::Args args(kLabel, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vObjParent, "vObjParent").need(vObjRel, "vObjRel").need(vObjChild, "vObjChild");
  args.need(objCache, "objCache").need(updateOk, "updateOk").need(vStats, "vStats").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  *mfail = 0;
  const std::string op = slot(vObjRel, "OPCODE");
  // Other opcodes, and nodes that already carry a RESULT, are left untouched and reported as
  // success, since mfail was set to 0 just before. The return comes ahead of the trace start, so
  // start and end stay paired.
  if ((op != "CREATE" && op != "UPDATE" && op != "DROP") || !slot(vObjRel, "RESULT").empty()) return 0;
  feput_trace_start(kLabel);
  // Made before the Node is built. The Node holds the address of the caller's pointer, so the new
  // list belongs to the caller as well.
  if (!*vStats) *vStats = low_set_create_str(4);
  Node n{vObjMgr, vObjParent, vObjRel, vObjChild, resultOf(vObjMgr, vObjRel, true), objCache, updateOk, vStats, mfail};
  if (sys_obj_slot_exists(vObjRel, "MATRIX_INDEX"))
    sys_obj_slot_set(n.res, "MATRIX_INDEX", slot(vObjRel, "MATRIX_INDEX").c_str());
  n.standard = slot(vObjChild, "IS_STD_PART") == "1";
  n.reference = slot(vObjRel, "REFERENCE") == "1";
  // A lambda, so that an early return from any step still passes through the trace end below.
  auto body = [&]() -> PLTstatus {
    if (op == "DROP") return dropOccurrence(n);
    const std::string list = slot(vObjRel, "PROCESSLIST");
    // An unknown list is answered with "0" before any part or relation is looked up. A drop has
    // already left by then and is not held to this check.
    if (!list.empty() && list != "PRODUCT" && list != "RESOURCE") {
      sys_obj_slot_set(n.res, "ACTION_SUCCESS", "0");
      return 0;
    }
    Applied a;
    G0_STEP(kLabel, op.c_str(), op == "CREATE" ? createRelation(n, a) : updateRelation(n, a));
    return a.done ? answer(n, a) : 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
