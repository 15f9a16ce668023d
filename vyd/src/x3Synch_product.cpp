// Product nodes of a synchronisation: a part's CATProduct data. A creation for an existing
// part makes the data object and the product document in one frame, which is cleared (and
// the data object's vault file removed) on every end that does not give the part its
// product; a creation without part makes the part with its product; an update saves the
// product container again. The node's design tables are processed first and linked last.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/src/x3Synch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace x3synch;
using g0tree::Obj;
using g0tree::Str;

namespace {

const char kLabel[] = "x7ProcessSynchProduct";
const char kCreate[] = "x7CreateAndLinkNewProduct";

// One call's state.
struct Run {
  sysObjSet* tree = nullptr;
  // The first two are the nodes read from the tree; the other two are the result objects for the
  // same nodes, filled in before productSteps runs. The steps read from the former and write to
  // the latter.
  sysObj *part = nullptr, *product = nullptr, *partRes = nullptr, *productRes = nullptr;
  SetOfObjects* cache = nullptr;
  int* updateOk = nullptr;
  SetOfStrings* stats = nullptr;
  integer* mfail = nullptr;
  // Gathered once by productSteps and then extended with the standard attributes by createWithPart
  // or update. A creation for an existing part does not use it: dataAndDocument collects a set of
  // its own.
  Nvs infos;  // prodModelInfo
};

// An empty value counts as success and leaves the name out of the set altogether, so the receiver
// sees a missing entry rather than an empty one.
PLTstatus addIfFilled(NVSET* set, const char* name, const std::string& value) {
  return value.empty() ? 0 : dlow_nvs_set(set, name, value.c_str());
}

// The product node's standard attributes, each list whole under its own name.
PLTstatus addStandard(sysObj* product, NVSET* set) {
  // A failure on the first list ends the function, so the second is then not added.
  PLTstatus dstat = addIfFilled(set, "STANDARD_ATTRS", slot(product, "STANDARD_ATTRS"));
  return dstat ? dstat : addIfFilled(set, "STANDARD_VALS", slot(product, "STANDARD_VALS"));
}

PLTstatus tablePass(Run& r) {
  // Reads the same DES_TABLES slot as linkPass and shares its cache. This pass runs before the
  // product is created or saved, the other one after it.
  return designTablePass(r.tree, r.part, r.product, slot(r.product, "DES_TABLES"), r.cache, r.updateOk, r.stats,
                         r.mfail, kLabel);
}

PLTstatus linkPass(Run& r) {
  // Runs last in productSteps, when the product has been handled and cacheBoth has put newly made
  // objects into the cache that is passed on here.
  return designTableLinkPass(r.tree, r.part, r.product, slot(r.product, "DES_TABLES"), r.cache, r.updateOk, r.stats,
                             r.mfail);
}

PLTstatus cacheBoth(Run& r, ObjectPtr part, ObjectPtr product) {
  integer* mfail = r.mfail;
  // Either object may be null and is then skipped, so callers can hand over whatever a creation
  // gave them without testing it first.
  if (part) G0_STEP(kLabel, "x7AddObjToCache", x7AddObjToCache(part, r.cache, mfail));
  if (product) G0_STEP(kLabel, "x7AddObjToCache", x7AddObjToCache(product, r.cache, mfail));
  return 0;
}

// A new part with its product, made by the workbench class.
PLTstatus createWithPart(Run& r) {
  integer* mfail = r.mfail;
  Nvs in;
  Str path;
  G0_STEP(kLabel, "x7GetSvrExchgFileInMap",
          x7GetSvrExchgFileInMap(slot(r.product, "EXTERNAL_LOCATION").c_str(), path.out(), mfail));
  // Without an exchange file the PATH entry is left out and the creation still goes on, unlike in
  // dataAndDocument, where a missing path undoes the creation.
  if (path.p && *path.p) dlow_nvs_set(&in.p, "PATH", path.p);
  // These three go in whenever the slot exists, even when it is empty, while the user-defined
  // lists below go in only when filled. An existing but empty NOMENCLATURE is therefore passed on
  // as an empty value, an empty USER_DEF_VALS not at all.
  for (const char* name : {"PARTNUMBER", "NOMENCLATURE", "PARTCATEGORY"})
    if (sys_obj_slot_exists(r.part, name)) dlow_nvs_set(&in.p, name, slot(r.part, name).c_str());
  for (const char* name : {"USER_DEF_PROPS", "USER_DEF_DISPLAYS", "USER_DEF_VALS"})
    addIfFilled(&in.p, name, slot(r.part, name));
  // The standard attributes come from the product node, whereas the user-defined lists above come
  // from the part node.
  G0_CALL(kLabel, "standard attributes", addStandard(r.product, &r.infos.p));
  G0_STEP(kLabel, "x7SetCatiaInfos", x7SetCatiaInfos(r.tree, &r.infos.p, mfail));
  Nvs out1, out2;
  Obj part, product;
  G0_STEP(kLabel, "_x3CreateAssyCATProd",
          _x3CreateAssyCATProd("x0WkBnch", 0, "x0WkBnch", in.p, r.infos.p, &out1.p, &out2.p, part.out(),
                               product.out(), r.stats, mfail));
  G0_STEP(kLabel, "x7SetObjMgrStdAttrs", x7SetObjMgrStdAttrs(r.partRes, part.p, nullptr, mfail));
  G0_STEP(kLabel, "x7SetObjMgrUserDefProps", x7SetObjMgrUserDefProps(r.partRes, part.p, mfail));
  sys_obj_slot_set(r.productRes, "MODIFICATION_DATE_GMT", attr(part.p, "LastUpdate").c_str());
  static const struct {
    const char *from, *to;
  } kMapped[] = {{"ASSEMBLY_DB_NAME", "DB_NAME"},
                 {"ASSEMBLYCLASSNAME", "CLASSNAME"},
                 {"ASSEMBLYOBID", "OBID"},
                 {"ASSEMBLYCHANGEABLE", "CHANGEABLE"}};
  // The returned names are slot names of the part result, except for the four in kMapped:
  // ASSEMBLYOBID is stored as OBID, while a name outside the table keeps its spelling. No target
  // name is also a source name, so the inner loop renames an entry at most once.
  for (int i = 0, n = dlow_nvs_size(out1.p); i < n; ++i) {
    string name = nullptr, value = nullptr;  // the set's
    dlow_nvs_get_byi(out1.p, i, &name, &value);
    std::string to = name ? name : "";
    for (const auto& m : kMapped)
      if (to == m.from) to = m.to;
    sys_obj_slot_set(r.partRes, to.c_str(), value);
  }
  // The second set belongs to the product result and its names are used unchanged.
  for (int i = 0, n = dlow_nvs_size(out2.p); i < n; ++i) {
    string name = nullptr, value = nullptr;
    dlow_nvs_get_byi(out2.p, i, &name, &value);
    sys_obj_slot_set(r.productRes, name, value);
  }
  sys_obj_slot_set(r.productRes, "ACTION_SUCCESS", "1");
  return cacheBoth(r, part.p, product.p);
}

PLTstatus createForPart(Run& r) {
  integer* mfail = r.mfail;
  Obj part, product;
  // The creation hands over its references through the two out pointers, and the local holders own
  // them from here on. Both stay null when the creation was refused or undone, and cacheBoth then
  // adds nothing.
  G0_STEP(kLabel, kCreate,
          x7CreateAndLinkNewProduct(r.tree, r.part, r.product, r.partRes, r.productRes, part.out(), product.out(),
                                    r.updateOk, r.stats, mfail));
  sys_obj_slot_set(r.productRes, "ACTION_SUCCESS", "1");
  return cacheBoth(r, part.p, product.p);
}

PLTstatus update(Run& r) {
  integer* mfail = r.mfail;
  Str path;
  G0_STEP(kLabel, "x7GetSvrExchgFileInMap",
          x7GetSvrExchgFileInMap(slot(r.product, "EXTERNAL_LOCATION").c_str(), path.out(), mfail));
  const std::string cls = slot(r.product, "CLASSNAME");
  // The class name comes from the tree and serves as the receiver of the lookup below, so it has
  // to be g0GenCnt or a class under it before anything is sent to it.
  if (!isAtOrBelow(cls, "g0GenCnt")) return refuseClass(r.tree, r.product, cls, "g0GenCnt", r.updateOk, r.stats);
  Obj cnt;
  G0_STEP(kLabel, "_x3GetCntViaObidAndDb",
          _x3GetCntViaObidAndDb(cls.c_str(), 0, cls.c_str(), slot(r.product, "OBID").c_str(),
                                slot(r.product, "DB_NAME").c_str(), cnt.out(), mfail));
  // A missing container refuses this node without failing the run: updateOk is cleared, a line is
  // kept and mfail stays as it is. ACTION_SUCCESS is not set, which is how productSteps learns
  // that the update was not applied.
  if (!cnt.p) {
    feput_trace(kLabel, "could not get Product Object OBID [%s]", slot(r.product, "OBID").c_str());
    feput_trace(kLabel, "Update failed");
    *r.updateOk = 0;
    return formatAndKeep("23x0CatPrd007", nullptr, r.stats);
  }
  integer denied = 0;
  // A failing check counts as a denial. Its status is not returned, so the node is refused with
  // the same line in both cases.
  PLTstatus access = _ValidateMsgAccessAtClass(nullptr, 0, cnt.p, "Edit", &denied);
  if (access || denied) {
    feput_trace(kLabel, "No Permissions for Product Update");
    feput_trace(kLabel, "Update failed");
    *r.updateOk = 0;
    return formatAndKeep("23x0CatPrd008", nullptr, r.stats);
  }
  const char* form = sys_obj_form1_create(r.product);
  const std::string oneLine = form ? form : "";  // the form lives in a temporary buffer
  G0_CALL(kLabel, "standard attributes", addStandard(r.product, &r.infos.p));
  G0_STEP(kLabel, "x7SetCatiaInfos", x7SetCatiaInfos(r.tree, &r.infos.p, mfail));
  // Set up directly before the save, so that the text appended afterwards is the one shown by the
  // save and not by an earlier call.
  g7shown::Since saved;
  G0_STEP(kLabel, "_x3SaveContainerAtClass",
          _x3SaveContainerAtClass(nullptr, 0, cnt.p, oneLine.c_str(), r.infos.p, mfail));
  G0_CALL(kLabel, "uiGetLastText", saved.append(r.stats));
  // Read only after the save, since the save is what changes the container.
  sys_obj_slot_set(r.productRes, "MODIFICATION_DATE_GMT", attr(cnt.p, "LastUpdate").c_str());
  sys_obj_slot_set(r.productRes, "ACTION_SUCCESS", "1");
  return 0;
}

PLTstatus productSteps(Run& r) {
  integer* mfail = r.mfail;
  // Comes before the opcode is looked at, because both createWithPart and update build on the set
  // filled here.
  G0_STEP(kLabel, "x7GetModelInfo", x7GetModelInfo(r.tree, r.product, &r.infos.p, mfail));
  G0_STEP(kLabel, "table pass", tablePass(r));
  const std::string op = slot(r.product, "OPCODE");
  // The part's OBID decides between the two creations: with one, the part exists and only gets a
  // product; without one, part and product are made together. An opcode other than CREATE or
  // UPDATE changes no product and goes on to the link pass.
  if (op == "CREATE" && !slot(r.part, "OBID").empty()) G0_STEP(kLabel, kCreate, createForPart(r));
  else if (op == "CREATE") G0_STEP(kLabel, "_x3CreateAssyCATProd", createWithPart(r));
  else if (op == "UPDATE") {
    G0_STEP(kLabel, "update", update(r));
    // The refusals in update return without a failure, so the status cannot tell them from a saved
    // product. The slot can, because update writes it only at its end.
    if (!sys_obj_slot_exists(r.productRes, "ACTION_SUCCESS")) return 0;  // not applied: no link pass
  }
  return linkPass(r);
}

// The creation for an existing part, step by step inside its frame.
struct Creation {
  // x7CreateAndLinkNewProduct initialises this struct by position, from here through undo. A field
  // moved or inserted in that stretch needs the same change in the initialiser there.
  sysObjSet* tree;
  sysObj *part, *product, *productRes;
  int* updateOk;
  SetOfStrings* stats;
  integer* mfail;
  // Opened and ended by dataAndDocument. While it is still open, rollBack knows that there is
  // something to take back.
  Frame frame;
  // Sent as COUNT in the line of an undone creation: 0 when the path was missing, 1 when no
  // document came back, 3 when a step after the document failed.
  int count = 0;  // how far the creation got: 0, 1 (data object) or 3 (document)
  Obj data, doc;
  bool undo = false;  // an end without failure that still gives the part no product
  g7shown::Since shown{};  // from the step whose text becomes the next line
  std::string file{};      // the product file's name, for the line of an undone creation
};

PLTstatus dataAndDocument(Creation& c, ObjectPtr part) {
  // Leaves in one of three ways: with a failure, with undo set and no failure, or with the frame
  // ended. The caller sends the first two to rollBack.
  integer* mfail = c.mfail;
  Str dataClass;
  G0_CALL(kCreate, "g7fepGetConstant", g0tree::getConstant("x0WkBnch", "g4PrdDataClassC", dataClass));
  // Opened before the first object is made, so that clearing it covers the data object, the
  // document and their link.
  G0_STEP(kCreate, "_BeginDbFrame", c.frame.begin("WorkItem", mfail));
  Str path;
  G0_STEP(kCreate, "x7GetSvrExchgFileInMap",
          x7GetSvrExchgFileInMap(slot(c.product, "EXTERNAL_LOCATION").c_str(), path.out(), mfail));
  // Tested inside the open frame on purpose: rollBack writes its line only while the frame is
  // open. Here count is still 0 and no file name is known, so that line carries the part number.
  if (!path.p || !*path.p) {
    feput_trace(kCreate, "Product-PATH = NULL product neccessary for DesignTable");
    c.undo = true;
    return 0;
  }
  const char* cls = dataClass.c() ? dataClass.c() : "";
  c.file = x7GetPathTail(nullptr, nullptr, path.p);
  c.shown.restart();
  G0_STEP(kCreate, "_x3CreatePrdData", _x3CreatePrdData(cls, 0, cls, path.p, nullptr, c.data.out(), mfail));
  G0_CALL(kCreate, "uiGetLastText", c.shown.append(c.stats));
  // Raised only once the data object exists, so a failure in the creation itself is still reported
  // as 0.
  c.count = 1;
  // A set of its own, because this creation can also be called from outside, where there is no Run
  // to take one from.
  Nvs infos;
  G0_STEP(kCreate, "x7GetModelInfo", x7GetModelInfo(c.tree, c.product, &infos.p, mfail));
  G0_CALL(kCreate, "standard attributes", addStandard(c.product, &infos.p));
  if (infos.p) {
    G0_STEP(kCreate, "_x3SetVydAttrModInfAtClass", _x3SetVydAttrModInfAtClass(nullptr, 0, c.data.p, infos.p, mfail));
    G0_STEP(kCreate, "_x3SetStdAttrModInfAtClass", _x3SetStdAttrModInfAtClass(nullptr, 0, c.data.p, infos.p, mfail));
    G0_STEP(kCreate, "_x3SetCusAttrModInfAtClass", _x3SetCusAttrModInfAtClass(nullptr, 0, c.data.p, infos.p, mfail));
  }
  // Follows the attribute messages, so that one update of the data object covers what they set.
  G0_STEP(kCreate, "_UpdateDbObjectAtClass", _UpdateDbObjectAtClass(nullptr, 0, c.data.p, mfail));
  Str docClass;
  G0_CALL(kCreate, "g7fepGetConstant", g0tree::getConstant("x0WkBnch", "x4CreatePrdDocC", docClass));
  const char* dcls = docClass.c() ? docClass.c() : "";
  G0_STEP(kCreate, "_x3CreateAndLinkPrdDoc",
          _x3CreateAndLinkPrdDoc(dcls, 0, dcls, slot(c.part, "PARTNUMBER").c_str(), part, c.doc.out(), c.stats, mfail));
  // A missing document is not a failure of the message, hence undo. The data object made before
  // must not stay behind alone; count remains 1.
  if (!c.doc.p) {
    feput_trace(kCreate, "NO DOCUMENT FOR CATPRODUCT FILE");
    c.undo = true;
    return 0;
  }
  c.count = 3;
  c.shown.restart();  // the document's texts are lines already, appended by its message
  G0_STEP(kCreate, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, c.doc.p, mfail));
  G0_STEP(kCreate, "_RefreshDbObjectAtClass", _RefreshDbObjectAtClass(nullptr, 0, c.data.p, mfail));
  G0_STEP(kCreate, "_x3AddPrdDataAtClass", _x3AddPrdDataAtClass(nullptr, 0, c.doc.p, c.data.p, mfail));
  // The last change of the creation. Until this succeeds the frame is open, and rollBack can still
  // clear everything made above.
  G0_STEP(kCreate, "_EndDbFrame", c.frame.end(mfail));
  return c.shown.append(c.stats);
}

// The creation's failure step: the data object's vault file removed on its own host, the
// frame cleared, one line with how far it got. Its own failures are only traced.
void rollBack(Creation& c) {
  feput_trace(kCreate, "Update failed");
  *c.updateOk = 0;
  // Failures before the frame was opened, such as a part that was not found, made nothing. For
  // them clearing updateOk is all that is done here.
  if (!c.frame.open()) return;
  if (c.data.p) {
    // A separate failure flag, so that trouble while cleaning up does not replace the failure that
    // led here.
    integer own = 0;
    // Fills in host, owner and path of the vault file. This and the removal come before the frame
    // is cleared, while the data object made in it can still be asked.
    _InflateAllDynamicAttrsAtClass(nullptr, 0, c.data.p, &own);
    const std::string host = attr(c.data.p, "HostName"), user = attr(c.data.p, "OwnerName"),
                      path = attr(c.data.p, "FullPath");
    // An empty path means there is no file to remove. A failed removal is traced and the rollback
    // carries on, so the frame is cleared in either case.
    if (!path.empty() && osRemove(host.c_str(), user.c_str(), path.c_str()) != 0)
      feput_trace(kCreate, "osRemove failed:%s", path.c_str());
  }
  // Why, when the failing step showed a text: the CAD side reads it beside the count.
  c.shown.append(c.stats);
  c.frame.clear();
  Nvs params;
  // For example, a product file whose document could not be made gives COUNT "1" and FILENAME with
  // the tail of its exchange path.
  dlow_nvs_set(&params.p, "COUNT", std::to_string(c.count).c_str());
  // Without a product file the creation is named by its part.
  dlow_nvs_set(&params.p, "FILENAME", (c.file.empty() ? slot(c.part, "PARTNUMBER") : c.file).c_str());
  formatAndKeep("23Part013", params.p, c.stats);
}

}  // namespace

// Gives an existing part its product and reports in three ways: the return value for a failed
// call, mfail for a failed creation, and a cleared updateOk with both at zero for a node that was
// refused or undone. The out pointers are set only on success, and the references in them then
// belong to the caller.
extern "C" PLTstatus x7CreateAndLinkNewProduct(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjProduct,
                                               sysObj* vObjPartRes, sysObj* vObjProductRes, ObjectPtr* newPartObj,
                                               ObjectPtr* newProductObj, int* updateOk, SetOfStrings* vStats,
                                               integer* mfail) {
  g0tree::Args args(kCreate, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vObjPart, "vObjPart").need(vObjProduct, "vObjProduct");
  args.need(vObjPartRes, "vObjPartRes").need(vObjProductRes, "vObjProductRes").need(newPartObj, "newPartObj");
  args.need(newProductObj, "newProductObj").need(updateOk, "updateOk").need(vStats, "vStats").need(mfail, "mfail");
  // Precedes every write through the pointers, since mfail and the out pointers themselves may be
  // among the missing arguments.
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kCreate);
  *mfail = 0;
  *newPartObj = *newProductObj = nullptr;
  Creation c{vObjMgr, vObjPart, vObjProduct, vObjProductRes, updateOk, vStats, mfail, {}, 0, {}, {}, false};
  const std::string obid = slot(vObjPart, "OBID");
  Nvs custom;
  Obj part;
  // The custom data of the part node is extracted first because the part lookup takes it as an
  // argument.
  PLTstatus dstat = x7ExtractCustomData(vObjPart, &custom.p, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _x3GetPrdPartViaObidDb("ProdBI", 0, "ProdBI", obid.c_str(), slot(vObjPart, "DB_NAME").c_str(), custom.p,
                                   part.out(), mfail);
  // A lookup can succeed and still return no part. That is turned into a failure here, so the
  // later steps are skipped and part.p is not used while null.
  if (dstat == 0 && *mfail == 0 && !part.p) {
    feput_trace(kCreate, "Could not get Part Object with OBID [%s] from DB", obid.c_str());
    formatAndKeep("23x0CatPrd007", nullptr, vStats);
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0) {
    integer refused = 0;
    dstat = _x3ValidatePrdRelCreateAtClass(nullptr, 0, part.p, &refused);
    // A refusal by the part is an ordinary answer: it returns at once with mfail at zero, before a
    // frame is opened, so there is nothing for rollBack to do.
    if (dstat == 0 && refused) {
      feput_trace(kCreate, "Creation of CATProduct Relation for Part not allowed");
      Nvs params;
      dlow_nvs_set(&params.p, "PARTNUMBER", slot(vObjPart, "PARTNUMBER").c_str());
      formatAndKeep("23Part011", params.p, vStats);
      *updateOk = 0;
      feput_trace_end(kCreate, 0, 0);
      return 0;
    }
  }
  if (dstat == 0 && *mfail == 0) dstat = dataAndDocument(c, part.p);
  // The undo flag has to be tested as well, because a missing path or document leaves both the
  // status and mfail at zero.
  if (dstat || *mfail || c.undo) {
    rollBack(c);
  } else {
    // The identities only once the frame has ended: they name stored objects.
    string cls = nullptr;  // the platform's
    objGetClass(c.data.p, &cls);
    Str exmapName;
    // The creation is already stored at this point, so a failure to get the exchange map name is
    // kept out of mfail and does not turn it into a failed one.
    integer own = 0;
    x7GetFilenameForExmap(c.data.p, exmapName.out(), &own);
    sys_obj_slot_set(vObjProductRes, "OBID", attr(c.data.p, "OBID").c_str());
    sys_obj_slot_set(vObjProductRes, "DB_NAME", attr(c.data.p, "CurDbName").c_str());
    sys_obj_slot_set(vObjProductRes, "CLASSNAME", cls);
    sys_obj_slot_set(vObjProductRes, "EXTERNAL_LOCATION", text(exmapName).c_str());
    sys_obj_slot_set(vObjProductRes, "MODIFICATION_DATE_GMT", attr(c.data.p, "LastUpdate").c_str());
    *newProductObj = c.data.release();
    *newPartObj = part.release();
  }
  feput_trace_end(kCreate, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7ProcessSynchProduct(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjProduct,
                                           SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats,
                                           integer* mfail) {
  g0tree::Args args(kLabel, "x3Synch");
  args.need(vObjMgr, "vObjMgr").need(vObjPart, "vObjPart").need(vObjProduct, "vObjProduct");
  args.need(objCache, "objCache").need(updateOk, "updateOk").need(vStats, "vStats").need(mfail, "mfail");
  if (PLTstatus req = args.result()) return req;
  feput_trace_start(kLabel);
  *mfail = 0;
  if (!*vStats) *vStats = low_set_create_str(4);  // the messages add to it
  feput_trace(kLabel, "Product-Key =[%s]", keyOf(vObjMgr, vObjProduct).c_str());
  feput_trace(kLabel, "Part-Key =[%s]", keyOf(vObjMgr, vObjPart).c_str());
  Run r;
  r.tree = vObjMgr;
  r.part = vObjPart;
  r.product = vObjProduct;
  // Both result objects are fetched before the steps run, as the creations and the update write
  // into them directly.
  r.productRes = resultOf(vObjMgr, vObjProduct, true);
  r.partRes = resultOf(vObjMgr, vObjPart, true);
  r.cache = objCache;
  r.updateOk = updateOk;
  r.stats = vStats;
  r.mfail = mfail;
  PLTstatus dstat = productSteps(r);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
