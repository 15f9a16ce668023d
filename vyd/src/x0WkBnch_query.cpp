// x0WkBnch: what CATIA asks while it works on a workbench's assembly (x3GetAttrsMg,
// x3GetAttrs, x3GetModelInfoMsg) and its notice of a removed sub-assembly
// (x3DropSubAssMsg). The answers go back as object managers in string-set form; a removal
// that fails is answered to the listener with 102. Each failure reaches the CAD side in
// mfail: the pending request is reset with a failure variable of its own.
#include <string>

#include "fep/feputil/g7route.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_ipc.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

using namespace g0tree;
using namespace x0wb;

// A text of the request readers (sys_string_free).
struct Text {
  // Owned by this object: the request readers fill it through its address and the destructor frees
  // it, so an early return from a steps function needs no cleanup of its own.
  char* p = nullptr;
  Text() = default;
  // A copy would hold the same pointer, and both destructors would free it.
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { sys_string_free(&p); }
};

// Copies a slot of the object `key` so that the text can still be used once the request set is
// released. Both callers read their slots first and then call req.release().
char* slotCopy(sysObjSet* set, const char* key, const char* name) {
  return sys_string_dup(sys_obj_slotvalue_get(sys_objset_obj_get(set, key), name));
}

// The answer object manager of names and values, packed into *vRetSet.
PLTstatus packAnswer(SetOfStrings names, SetOfStrings values, SetOfStrings* vRetSet, integer* mfail) {
  // Starts as null and is removed at the end on the failure path too. The conversion reads it, so
  // the removal has to come after.
  sysObjSet* answer = nullptr;
  PLTstatus dstat = x7RetAttrsToCAX(&answer, names, values, mfail);
  // *vRetSet is replaced only when status and mfail are both 0; otherwise the empty set that
  // answered() put there stays as the answer.
  if (dstat == 0 && *mfail == 0) {
    // The preset set is destroyed before its handle is overwritten, otherwise it would be lost.
    low_set_destroy(vRetSet);
    *vRetSet = vydut_conv_objmgr_to_strlist(answer);
  }
  sys_objset_rm(&answer);
  return dstat;
}

/* ---- x3DropSubAssMsg ---- */

const char kDrop[] = "x0WkBnch:x3DropSubAssMsg";

// The state of one removal. Keeping it in members lets steps() return from the middle while the
// caller can still read ip and port to tell the listener of the failure.
struct Drop {
  PLTconstString cls;
  integer* mfail;
  Request req;
  Str host, ip, port;
  Text parent, relId, matrix, index, child;
  Obj workbench, root, rel, ctx;
  Objs items, itemRels;
  Shell shown;  // the context's display relations of the removed relation
  Drop(PLTconstString c, SetOfStrings set, integer* mf) : cls(c), mfail(mf), req(set) {}

  // The first top item whose part holds the relation.
  PLTstatus findRelation() {
    // A filled rel.p stops the loop. When no item's part holds the relation, rel.p is still null
    // with status 0, which steps() treats as a case of its own.
    for (int i = 0, n = items.size(); i < n && !rel.p; ++i) {
      Obj part;
      G0_STEP(kDrop, "_g3GetPartFromGenItemAtClass",
              _g3GetPartFromGenItemAtClass(nullptr, 0, items.at(i), part.out(), mfail));
      G0_STEP(kDrop, "_x3GetRelToBeUpdatedAtClass",
              _x3GetRelToBeUpdatedAtClass(nullptr, 0, part.p, relId.p, rel.out(), mfail));
    }
    return 0;
  }

  // The order matters at both ends: the listener's address is fetched first because the failure
  // answer needs it whichever later step fails, and the display is touched last, after the
  // deletion has gone through.
  PLTstatus steps() {
    G0_STEP(kDrop, "_g3GetPortAndHost", _g3GetPortAndHost(kWkBnch, 0, kWkBnch, host.out(), ip.out(), port.out(), mfail));
    G0_STEP(kDrop, "x7ReadRelUpdate",
            x7ReadRelUpdate(req.p, &parent.p, &relId.p, &matrix.p, &index.p, &child.p, mfail));
    G0_STEP(kDrop, "_g3GlobPtrGet", _g3GlobPtrGet(kGenWB, 0, kGenWB, cls, workbench.out(), mfail));
    G0_STEP(kDrop, "_g3GlobPtrGet WbRootItem", _g3GlobPtrGet(kGenWB, 0, kGenWB, "WbRootItem", root.out(), mfail));
    G0_STEP(kDrop, "_x3GetItemsOfItemAtClass",
            _x3GetItemsOfItemAtClass(nullptr, 0, workbench.p, root.p, items.out(), itemRels.out(), mfail));
    G0_CALL(kDrop, "findRelation", findRelation());
    // Without this test a failed lookup would look like a relation that was not found, and the
    // user would get that text as well.
    if (*mfail != 0) return 0;
    if (!rel.p) {
      G0_CALL(kDrop, "uiShowText",
              uiShowText("23x0WkBnch005", nullptr, 0, *mfail, kUnit, "vydx0WkBnchx3DropSubAssMsg", __LINE__));
      *mfail = kFailed;
      // Status 0 with mfail set: the caller then shows its own text and sends 102 to the listener.
      return 0;
    }
    // Copied before the deletion because the display relations are matched against it afterwards.
    // The null test is needed since a std::string cannot be built from a null pointer.
    std::string obid = attr(rel.p, "OBID") ? attr(rel.p, "OBID") : "";
    // Filled by the deletion. A value other than 0 ends the method before the hiding, so the
    // displayed branches stay as they are.
    integer left = 0;
    G0_STEP(kDrop, "_x3DelAssmStrcRelAtClass",
            _x3DelAssmStrcRelAtClass(g7route::forRelation("x3DelAssmStrcRel", rel.p), 0, rel.p, index.p, &left,
                                     mfail));
    G0_STEP(kDrop, "_g3ReStoreCtx", _g3ReStoreCtx(kGenWB, 0, kGenWB, ctx.out(), mfail));
    SetOfObjects list = nullptr;
    if (ctx.p) objGetSetOfObjects(ctx.p, "g2GnItDpList", &list);
    shown.p = low_set_create(4);
    for (int i = 0, n = low_set_size(list); i < n; ++i) {
      auto* dp = static_cast<ObjectPtr>(low_set_get(list, i));
      // Several display relations may carry the OBID of the one removed relation, so the loop goes
      // on after a hit.
      if (!same(attr(dp, "harvoOBID"), obid.c_str())) continue;
      if (low_set_add(shown.p, dp) < 0) return 0;
    }
    if (left != 0) return 0;
    // Hiding runs over the gathered set, so g2GnItDpList itself is not being walked while branches
    // are hidden.
    for (int i = 0, n = low_set_size(shown.p); i < n; ++i) {
      ObjectPtr member = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(shown.p, i)), "RightMember", &member);
      // member starts as null in each round, so a relation without a right member is skipped and
      // the previous member is not hidden again.
      if (!member) continue;
      G0_STEP(kDrop, "_g3HideThisBranchNIAtClass", _g3HideThisBranchNIAtClass(nullptr, 0, member, 0, mfail));
    }
    return 0;
  }
};

/* ---- x3GetAttrsMg, x3GetAttrs, x3GetModelInfoMsg ---- */

const char kAttrsMg[] = "x0WkBnch:x3GetAttrsMg";
const char kAttrs[] = "x0WkBnch:x3GetAttrs";
const char kInfoMg[] = "x0WkBnch:x3GetModelInfoMsg";

PLTstatus attrsMgSteps(SetOfStrings vStrSet, SetOfStrings* vRetSet, integer* mfail) {
  Request req(vStrSet);
  Text id, part, model;
  Strs names, doccoms, locs, values;
  G0_STEP(kAttrsMg, "x7ReadAttrsFromCAX", x7ReadAttrsFromCAX(req.p, &id.p, &names.p, mfail));
  G0_STEP(kAttrsMg, "x7ReadIpcDocComps", x7ReadIpcDocComps(req.p, "ROOT", &doccoms.p, &locs.p, mfail));
  part.p = slotCopy(req.p, "ROOT", "EDESC_ID");
  // The first document component names the object whose ID is the model. A request without one
  // leaves model.p null, and the lookup below gets the text "Null" in its place.
  if (doccoms.size() > 0) model.p = slotCopy(req.p, doccoms.at(0), "ID");
  // req is not read after this, so a further slot has to be copied above this line.
  req.release();
  G0_STEP(kAttrsMg, "_x3GetAttrs",
          _x3GetAttrs(kWkBnch, 0, kWkBnch, part.p ? part.p : "Null", model.p ? model.p : "Null", names.p, &values.p,
                      mfail));
  G0_STEP(kAttrsMg, "x7RetAttrsToCAX", packAnswer(names.p, values.p, vRetSet, mfail));
  return 0;
}

// The part of that OBID, a copy of the first hit, or none.
PLTstatus partOf(const char* obid, Obj& part, integer* mfail) {
  // Each step runs only if the one before gave status 0, and the select is disposed of after the
  // chain whatever the outcome. No hit is no failure: part stays null and attrsSteps goes on with
  // the model.
  SqlPtr select = nullptr;
  Objs found;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OBID", obid);
  if (dstat == 0) dstat = _QueryWhere3("Part", 0, "Part", select, 0, 1, found.out(), mfail);
  oiSqlDispose(&select);
  if (dstat == 0 && *mfail == 0 && found.size() > 0) dstat = objCopy(found.at(0), part.out());
  return dstat;
}

// Appends one value per name to `values`, which the caller has created. Part and model are read
// separately, and either may be missing.
PLTstatus attrsSteps(PLTconstString PartOBID, PLTconstString ModelOBID, SetOfStrings names, SetOfStrings values,
                     integer* mfail) {
  Obj part, model, rel;
  Strs partVals, modelVals;
  // "ROOT" stands in the place of an OBID but is not queried; partVals then stays empty and the
  // model alone supplies values.
  if (!same(PartOBID, "ROOT")) {
    G0_STEP(kAttrs, "QueryWhere3 Part", partOf(PartOBID, part, mfail));
    if (part.p)
      G0_STEP(kAttrs, "_x3GetAttrsForCADAtClass",
              _x3GetAttrsForCADAtClass(nullptr, 0, part.p, names, &partVals.p, mfail));
  }
  G0_STEP(kAttrs, "_g3GetObjectViaObid",
          _g3GetObjectViaObid(kGenWB, 0, kGenWB, "x0CTFile", ModelOBID, nullptr, nullptr, nullptr, model.out(),
                              rel.out(), mfail));
  if (model.p)
    G0_STEP(kAttrs, "_x3GetAttrsForCADAtClass",
            _x3GetAttrsForCADAtClass(nullptr, 0, model.p, names, &modelVals.p, mfail));
  // Per name the model's value, else the part's, else the empty text.
  for (int i = 0, n = low_set_size(names); i < n; ++i) {
    const char* value = "";
    // A list is empty when its object was not found, so the index is checked against each list and
    // not just against names.
    const char* p = i < partVals.size() ? partVals.at(i) : nullptr;
    const char* m = i < modelVals.size() ? modelVals.at(i) : nullptr;
    if (p && *p) value = p;
    // Tested last so that the model wins. With part values "1", "2", "" and model values "", "9",
    // "" the three names get "1", "9" and "".
    if (m && *m) value = m;
    // Added for an empty value too: the caller matches values to names by position.
    low_set_add_str(values, value);
  }
  return 0;
}

PLTstatus infoMgSteps(PLTconstString cls, SetOfStrings vStrSet, SetOfStrings* vRetSet, integer* mfail) {
  Request req(vStrSet);
  Text rel, part, docRel, model;
  rel.p = slotCopy(req.p, "ROOT", "NHA_ID");
  part.p = slotCopy(req.p, "ROOT", "EDESC_ID");
  docRel.p = slotCopy(req.p, "ROOT", "DOCREL_ID");
  model.p = slotCopy(req.p, "ROOT", "ID");
  // "ROOT" is not passed on as a part id; the text is freed before the call. attrsSteps draws the
  // same line by skipping its part query.
  if (same(part.p, "ROOT")) sys_string_free(&part.p);
  req.release();
  Strs labels, values;
  PLTstatus dstat = _x3GetInfoForCAD(cls, 0, cls, rel.p, part.p, docRel.p, model.p, &labels.p, &values.p, mfail);
  if (dstat != 0) {
    feput_trace_failed(kInfoMg, "_x3GetInfoForCAD");
    return dstat;
  }
  G0_STEP(kInfoMg, "x7RetAttrsToCAX", packAnswer(labels.p, values.p, vRetSet, mfail));
  return 0;
}

// The frame of the two requests answered by an object manager: the answer preset empty,
// the failure text after an application failure, the pending request reset and the
// browser window activated on every way out after the argument check.
template <class Steps>
PLTstatus answered(const char* func, const char* label, PLTconstString cls, SetOfStrings vStrSet,
                   SetOfStrings* vRetSet, integer* mfail, Steps steps) {
  PLTstatus dstat = Args(func, kUnit)
                        .need(cls, "ClassName")
                        .need(vStrSet, "vStrSet")
                        .need(vRetSet, "vRetSet")
                        .need(mfail, "mfail")
                        .result();
  // Returns before the trace starts and before *vRetSet is written, as the pointers may be null
  // here.
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *vRetSet = low_set_create_str(4);
  dstat = steps();
  // Covers application failures, which come as status 0 with mfail set. A non-zero status goes
  // back to the caller without this text.
  if (dstat == 0 && *mfail != 0) uiShowText("23x0WkBnch007", nullptr, 0, *mfail, kUnit, func, __LINE__);
  // Reached after success and failure alike, since steps() hands its status back instead of
  // leaving this function.
  resetCommState(cls, label, "Problem in g3ChngCommState");
  uiActivateBrowserWindow();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

// Runs the removal and, after an application failure, tells the user and the listener. After a
// success this method itself sends no answer.
extern "C" PLTstatus vydx0WkBnchx3DropSubAssMsg(PLTconstString ClassName, SetOfStrings vStrSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3DropSubAssMsg";
  PLTstatus dstat =
      Args(func, kUnit).need(ClassName, "ClassName").need(vStrSet, "vStrSet").need(mfail, "mfail").result();
  if (dstat != 0) return dstat;
  feput_trace_start(kDrop);
  *mfail = 0;
  {
    // The inner block ends the life of drop, and with it the texts it owns, before the pending
    // request is looked at.
    Drop drop(ClassName, vStrSet, mfail);
    dstat = drop.steps();
    if (dstat == 0 && *mfail != 0) {
      uiShowText("23x0WkBnch006", nullptr, 0, *mfail, kUnit, func, __LINE__);
      // A separate mfail for the answer, so that sending it cannot overwrite the failure the
      // caller is to see in *mfail.
      integer own = 0;
      // Without an address there is nobody to answer. Otherwise the status of the answer becomes
      // the status of the method.
      if (drop.ip.c())
        dstat = _x3AnswerToListener(kWkBnch, 0, kWkBnch, drop.ip.c(), portOf(drop.port.c()), 102, nullptr, &own);
    }
  }
  // A pending replace outlives the removal of the sub-assembly it replaces.
  Str comm, pending;
  integer own = 0;
  // The class constant names the variable that holds the state, so it is read first, and a failure
  // there skips the second read. Either failure is just traced: dstat and *mfail keep the outcome
  // of the removal.
  if (getConstant(ClassName, "g0CommC", comm) != 0 ||
      _g3GlobVarGet(kGenWB, 0, kGenWB, comm.c() ? comm.c() : "", "g0CommStatus", pending.out(), &own) != 0)
    feput_trace(kDrop, "pending request not read");
  if (!pending.is("ASSEMBLY_MODIFY_REPLACE")) resetCommState(ClassName, kDrop, "Problem in g3ChngCommState");
  uiActivateBrowserWindow();
  feput_trace_end(kDrop, dstat, *mfail);
  return dstat;
}

// answered() presets *vRetSet before it runs the lambda, so packAnswer finds a set there to
// replace.
extern "C" PLTstatus vydx0WkBnchx3GetAttrsMg(PLTconstString ClassName, SetOfStrings vStrSet, SetOfStrings* vRetSet,
                                            integer* mfail) {
  return answered("vydx0WkBnchx3GetAttrsMg", kAttrsMg, ClassName, vStrSet, vRetSet, mfail,
                  [&] { return attrsMgSteps(vStrSet, vRetSet, mfail); });
}

// Takes its names and OBIDs as arguments instead of a request set, so it neither resets a pending
// request nor activates the browser window.
extern "C" PLTstatus vydx0WkBnchx3GetAttrs(PLTconstString className, PLTconstString PartOBID, PLTconstString ModelOBID,
                                          SetOfStrings Attrs_demanded, SetOfStrings* AttrVals_found, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetAttrs";
  PLTstatus dstat = Args(func, kUnit)
                        .need(className, "className")
                        .need(PartOBID, "PartOBID")
                        .need(ModelOBID, "ModelOBID")
                        .need(Attrs_demanded, "Attrs_demanded")
                        .need(AttrVals_found, "AttrVals_found")
                        .need(mfail, "mfail")
                        .result();
  if (dstat != 0) return dstat;
  feput_trace_start(kAttrs);
  *mfail = 0;
  *AttrVals_found = low_set_create_str(low_set_size(Attrs_demanded) + 1);
  dstat = attrsSteps(PartOBID, ModelOBID, Attrs_demanded, *AttrVals_found, mfail);
  if (dstat == 0 && *mfail != 0) uiShowText("23x0WkBnch008", nullptr, 0, *mfail, kUnit, func, __LINE__);
  feput_trace_end(kAttrs, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3GetModelInfoMsg(PLTconstString ClassName, SetOfStrings vStrSet,
                                                 SetOfStrings* vRetSet, integer* mfail) {
  return answered("vydx0WkBnchx3GetModelInfoMsg", kInfoMg, ClassName, vStrSet, vRetSet, mfail,
                  [&] { return infoMgSteps(ClassName, vStrSet, vRetSet, mfail); });
}

METHOD_ENTRY(vydx0WkBnchx3DropSubAssMsg)
METHOD_ENTRY(vydx0WkBnchx3GetAttrsMg)
METHOD_ENTRY(vydx0WkBnchx3GetAttrs)
METHOD_ENTRY(vydx0WkBnchx3GetModelInfoMsg)
