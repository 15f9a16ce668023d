// The viewer files of the viewer transfer: what the site's exits name for a part or a
// model, copied once per transfer into the exchange directory (a file found there already
// is left and reported) and recorded as document components; and the model pass over the
// items the part walk collected. A new file name that is no plain file name is never
// used as a destination: the representation counts as missing.
#include <string>
#include <unordered_set>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/cfg.h"
#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_text.h"

using namespace g0tree;

namespace {

// The sixteen numbers of a 4x4 identity matrix. It stands in when the caller's matrix text is null
// or empty, so a model without a position object still gets a MATRIX value that leaves it in
// place.
const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
const char kUnit[] = "x7toView";
constexpr integer kFailed = 1001;

// One file of a representation as the exits name it.
struct Entry {
  std::string host, user, path, name;
};

// Turns null into an empty text, since building a std::string from a null pointer is undefined.
// Code that tests for empty therefore covers null as well.
std::string str(const char* v) { return v ? v : ""; }

// Compares the class named in the object's Class slot, not a C++ type. An object without that slot
// is of no class, so the result is false.
bool isA(ObjectPtr obj, const char* cls) {
  const char* own = attr(obj, "Class");
  return own && isUnderParent(own, cls) == 1;
}

// The entries of the representation: all files of an item's part, or the one file of a
// model representation (four empty texts when it has none).
PLTstatus entriesOf(ObjectPtr nRep, ObjectPtr nObj, const char* format, ObjectPtr wb, std::vector<Entry>* out,
                    bool* missing, int* iStatus, integer* mfail) {
  static const char label[] = "x7CopyViewerFileForRep";
  integer state = 0;
  *missing = false;
  if (isA(nRep, "x0CTItem")) {
    Strs hosts, users, paths, names;
    G0_STEP(label, "x3GetViewerFileSet",
            _x3GetViewerFileSetAtClass(nullptr, 0, nRep, nObj, format, wb, &hosts.p, &users.p, &paths.p, &names.p,
                                       &state, mfail));
    *iStatus = static_cast<int>(state);
    // The four sets are read with one shared index, so they must be equally long before any
    // element is used. With 3 hosts and 2 names the call returns 0 but sets mfail to kFailed,
    // which is why callers must test both results.
    const int n = hosts.size();
    if (users.size() != n || paths.size() != n || names.size() != n) {
      feput_trace(label, "Sets are inconsistent ([%i], [%i], [%i], [%i]) -> abort.", n, users.size(), paths.size(),
                  names.size());
      *mfail = kFailed;
      return 0;
    }
    for (int i = 0; i < n; ++i) out->push_back({str(hosts.at(i)), str(users.at(i)), str(paths.at(i)), str(names.at(i))});
    return 0;
  }
  // A model has a single file, and it counts only when all four texts came back; one null is
  // enough to make the representation missing.
  Str host, user, path, name;
  G0_STEP(label, "x3GetViewerFile",
          _x3GetViewerFileAtClass(nullptr, 0, nRep, nObj, format, wb, host.out(), user.out(), path.out(), name.out(),
                                  &state, mfail));
  *iStatus = static_cast<int>(state);
  if (host.p && user.p && path.p && name.p) {
    out->push_back({host.c(), user.c(), path.c(), name.c()});
  } else {
    // The empty entry makes the caller's loop run once, so that it can ask for a placeholder. A
    // part with no files gives no entry and thus no component.
    out->push_back({});
    *missing = true;
  }
  return 0;
}

// The exits' viewer attributes of one file, as XML text, onto the component.
PLTstatus fileAttributes(ObjectPtr nRep, ObjectPtr nObj, const std::string& name, sysObj* doc, integer* mfail) {
  static const char label[] = "x7CopyViewerFileForRep";
  NVSET nv = nullptr;
  // The status is kept rather than acted on at once, so that the name-value set is destroyed on
  // the failing path too. After a failure n is 0 and nothing is appended.
  PLTstatus dstat = _x3GetInfoForViewFileAtClass(nullptr, 0, nRep, nObj, name.c_str(), &nv, mfail);
  for (int i = 0, n = dstat || *mfail ? 0 : dlow_nvs_size(nv); i < n; ++i) {
    string a = nullptr, v = nullptr;
    dlow_nvs_get_byi(nv, i, &a, &v);
    // A pair with either half empty is dropped whole. CUSTOM_ATTRS and CUSTOM_VALS are parallel
    // lists, and appending only one half would shift every later value to the wrong attribute.
    if (!a || !*a || !v || !*v) {
      feput_trace(label, "Ignore nvSlot [%s] - [%s].", a ? a : "", v ? v : "");
      continue;
    }
    sys_obj_slot_append(doc, "CUSTOM_ATTRS", x7view::xmlForList(a).c_str());
    sys_obj_slot_append(doc, "CUSTOM_VALS", x7view::xmlForList(v).c_str());
  }
  dlow_nvs_destroy(&nv);
  return dstat;
}

// Copies the file unless its destination was dealt with in this transfer or is there
// already (then reported once).
PLTstatus copyOnce(const Entry& e, const std::string& dest, const char* system, const char* dhost, const char* duser,
                   SetOfStrings* copyErrors, SetOfStrings* alreadyCopied, integer* mfail) {
  // This transfer's own set is asked before the disk. In the other order, a file copied for an
  // earlier occurrence would be found on disk and reported as one that had been there already.
  int dealt = 0;
  G0_STEP("x7CopyViewerFileForRep", "x7FileExistsInObjectSet",
          x7FileExistsInObjectSet(*alreadyCopied, dest.c_str(), &dealt, mfail));
  if (dealt) return 0;
  // Starts at -1 so that the file counts as present only if the call returns 0 and also sets the
  // code to 0.
  integer code = -1;
  if (osAccess(dhost, duser, dest.c_str(), PLT_OS_EXISTS, &code) == 0 && code == 0) {
    int listed = 0;
    return x7FileExistsInObjectSet(*copyErrors, dest.c_str(), &listed, mfail);
  }
  return x7CopyOrLinkCATIAFile("x0WkBnch", system, 0, e.host.c_str(), e.user.c_str(), e.path.c_str(), dhost, duser,
                               dest.c_str(), mfail);
}

}  // namespace

// Works entry by entry: check the new name, look for the source file, copy it or ask for a
// placeholder, then add one document component to vObjMgr and list its key in vObj. The two string
// sets carry state between calls, so one transfer must pass the same sets each time.
extern "C" PLTstatus x7CopyViewerFileForRep(ObjectPtr nRep, ObjectPtr nObj, VYDConstString viewFormat,
                                            ObjectPtr workBench, VYDConstString exchange, VYDConstString sCadSystem,
                                            VYDConstString dhost, VYDConstString duser, sysObjSet* vObjMgr,
                                            sysObj* vObj, VYDConstString matrixString, VYDConstString instName,
                                            VYDConstString descr, int* iStatus, SetOfStrings* copyErrors,
                                            SetOfStrings* alreadyCopied, integer* mfail) {
  static const char label[] = "x7CopyViewerFileForRep";
  *mfail = 0;
  *iStatus = 0;
  std::vector<Entry> entries;
  bool missingRep = false;
  PLTstatus dstat = entriesOf(nRep, nObj, viewFormat, workBench, &entries, &missingRep, iStatus, mfail);
  if (dstat || *mfail) return dstat;
  Str expanded;
  integer pathFormat = -1;
  // Called for pathFormat, which the path construction below needs; the destination itself is
  // built from the exchange directory as passed in.
  osExpandPath(dhost, duser, exchange, expanded.out(), &pathFormat);
  bool haveTexts = false;
  std::string compDescr, compInst;
  for (const Entry& e : entries) {
    bool missing = missingRep;
    if (!e.path.empty() && !x7IsPlainFileName(e.name.c_str())) {
      // A destination outside the viewer directory is never written to.
      feput_trace(label, "New file name [%s] is no plain file name; the file is missing", e.name.c_str());
      // For a model this leads to the placeholder question below. For a part it stays false, so
      // only this one file is skipped and the part's other files go on.
      missing = !isA(nRep, "x0CTItem");
    }
    Str destination;
    // With a name that is not plain, dest stays empty. The source is then not even looked for, so
    // exists can be 1 only with a usable destination.
    if (x7IsPlainFileName(e.name.c_str())) destination.reset(sysIndConstructPath(pathFormat, exchange, e.name.c_str()));
    const std::string dest = str(destination.c());
    int exists = 0;
    if (!dest.empty() && !e.path.empty())
      G0_STEP(label, "x7FileExists", x7FileExists(e.host.c_str(), e.user.c_str(), e.path.c_str(), &exists, mfail));
    int placeholder = 0;
    if (exists) {
      G0_STEP(label, "copy", copyOnce(e, dest, sCadSystem, dhost, duser, copyErrors, alreadyCopied, mfail));
      // The texts are taken at the first file found and shared by the part's further files.
      if (!haveTexts) compDescr = str(descr), compInst = str(instName), haveTexts = true;
    } else if (missing) {
      Str newDescr, newInst;
      // The exit supplies replacement texts and decides through placeholder whether a component is
      // made without a file.
      G0_STEP(label, "x3GetTextForMissingMod",
              _x3GetTextForMissingModAtClass(nullptr, 0, nRep, nObj, descr, instName, newDescr.out(), newInst.out(),
                                             &placeholder, mfail));
      compDescr = str(newDescr.c());
      compInst = str(newInst.c());
      haveTexts = true;
    }
    // A component needs a copied or present file, or a placeholder value of 1. A model whose four
    // texts are complete but whose source file does not exist is not marked missing, so it ends
    // here without a component.
    if (!exists && placeholder != 1) continue;
    string key = nullptr;
    G0_STEP(label, "g7CreateOBID", g7CreateOBID(&key, mfail));
    // The key is copied before it is freed, because it is needed twice more: to create the object
    // and to link it.
    const std::string docKey = str(key);
    nlsStrFree(key);
    sysObj* doc = nullptr;
    sys_objset_obj_create(vObjMgr, docKey.c_str(), &doc);
    sys_obj_slot_append(vObj, "DOCCOMS", docKey.c_str());
    sys_obj_slot_set(doc, "DESCRIPTION", compDescr.c_str());
    sys_obj_slot_set(doc, "DOCREL_DESC", compInst.c_str());
    // A placeholder has no file, so it carries the representation's OBID in place of a path.
    sys_obj_slot_set(doc, "EXTERNAL_LOCATION", exists ? dest.c_str() : attr(nRep, "OBID"));
    sys_obj_slot_set(doc, "MATRIX", matrixString && *matrixString ? matrixString : kIdentity);
    // The workbench id is the first pair in the two parallel lists; the exit's attributes follow
    // it.
    sys_obj_slot_append(doc, "CUSTOM_ATTRS", "WbObid");
    sys_obj_slot_append(doc, "CUSTOM_VALS", x7view::xmlForList(attr(nObj, "OBID")).c_str());
    G0_STEP(label, "x3GetInfoForViewFile", fileAttributes(nRep, nObj, e.name, doc, mfail));
  }
  return 0;
}

namespace {

const char kPass[] = "x7ProcessModelsForToView";

// The settings that stay the same for all items of one pass. The pointers belong to the caller or
// outlive the pass; only posClass is held as a copy.
struct Pass {
  ObjectPtr wb;
  sysObjSet* mgr;
  const char* exchange;
  const char* dhost;
  const char* duser;
  // 0 takes every item and model; 1 also demands a mark on the item or on the representation.
  int useMarks;
  const char* cadSystem;
  const char* format;
  SetOfStrings* copyErrors;
  SetOfStrings* alreadyCopied;
  int useCmp;
  bool sortByCus;
  std::string posClass;
};

PLTstatus showItemText(const char* id, ObjectPtr item) {
  NVSET params = nullptr;
  dlow_nvs_set(&params, "ITEMNAME", attr(item, "PartNumber"));
  PLTstatus st = uiShowText(id, params, 0, 0, kUnit, kPass, __LINE__);
  dlow_nvs_destroy(&params);
  return st;
}

// The root's models that CATIA V5 cannot take as components in the component data model.
PLTstatus dropRootModels(Objs& models, Objs& reps) {
  bool removed = false;
  // Runs backwards because a removal moves the later elements down. Removing index 1 of three puts
  // the old index 2 there, which has already been checked. Both sets lose the same index, so
  // models and representations stay paired.
  for (int j = models.size() - 1; j >= 0; --j) {
    ObjectPtr m = models.at(j);
    if (isA(m, "x0CatDrw") || isA(m, "x0CTMod") || isA(m, "x0CatArc")) continue;
    objDispose(static_cast<ObjectPtr>(low_set_remove(models.p, j)));
    objDispose(static_cast<ObjectPtr>(low_set_remove(reps.p, j)));
    removed = true;
  }
  return removed ? uiShowText("23x0WkBnch058", nullptr, 0, 0, kUnit, kPass, __LINE__) : 0;
}

// Only informs the user and removes nothing from the set; archives are left out later, in
// oneModel. An archive also counts as a solid, so a component with one archive and one x0CatPrt
// model has solids 2 and, except for V4, brings both messages.
PLTstatus componentWarnings(const Pass& p, ObjectPtr item, const Objs& models, int component) {
  int solids = 0, archives = 0, parts = 0;
  for (int j = 0; j < models.size(); ++j) {
    ObjectPtr m = models.at(j);
    if (!isA(m, "x0CatDrw") && !isA(m, "x0CatAna")) ++solids;
    if (isA(m, "x0CatArc")) ++archives;
    if (isA(m, "x0CatPrt")) ++parts;
  }
  PLTstatus dstat = 0;
  if (component) {
    if (solids > 1 && !same(p.cadSystem, "V4")) dstat = showItemText("23Part014", item);
    if (dstat == 0 && archives > 0) {
      feput_trace(kPass, "Found Archive in Component, Ignoring Archive ...");
      dstat = showItemText("87Part021", item);
    }
  } else if (parts > 0) {
    dstat = showItemText("23Part015", item);
  }
  return dstat;
}

// The occurrence name and matrix of a model from its position object, empty without one.
PLTstatus position(const Pass& p, ObjectPtr rep, std::string* instName, std::string* matrix, integer* mfail) {
  // Without a position reference or class both texts stay empty, which is no error: the copy step
  // then falls back to the identity matrix.
  const char* harvo = attr(rep, "harvoOBID");
  if (!harvo || !*harvo || p.posClass.empty()) return 0;
  Obj pos;
  G0_STEP(kPass, "x3GetModPosViaOBID",
          _x3GetModPosViaOBID("x0WkBnch", 0, "x0WkBnch", p.posClass.c_str(), harvo, pos.out(), mfail));
  if (!pos.p) {
    feput_trace(kPass, "Model position object not found: [%s]", harvo);
    return 0;
  }
  Str occ;
  G0_STEP(kPass, "g3GetOccName", _g3GetOccNameAtClass(nullptr, 0, pos.p, occ.out(), mfail));
  Strs values;
  G0_STEP(kPass, "g3GetTrafo", _g3GetTrafoAtClass(nullptr, 0, pos.p, &values.p, mfail));
  Str text;
  G0_STEP(kPass, "g7TrafoToString", g7TrafoToString(values.p, text.out(), mfail));
  *instName = str(occ.c());
  *matrix = str(text.c());
  return 0;
}

// Filters one model in steps: file kinds the CAD system does not take, view access, then marks.
// Each filter returns without failure, so one left-out model does not stop the item's others.
PLTstatus oneModel(const Pass& p, ObjectPtr item, sysObj* obj, ObjectPtr model, ObjectPtr rep, int component,
                   integer* mfail) {
  Obj work;
  G0_STEP(kPass, "x7SupplyObject", x7SupplyObject(model, work.out(), mfail));
  G0_STEP(kPass, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, work.p, mfail));
  const bool archive = isA(work.p, "x0CatArc");
  if (same(p.cadSystem, "V4") && (archive || isA(work.p, "x0CatDrw"))) {
    feput_trace(kPass, "File not supported by Catia V4");
    return 0;
  }
  if (component && same(p.cadSystem, "V5") && archive) {
    feput_trace(kPass, "Archive not supported by Catia V5 in the New Coponent model under Cmponent");
    return 0;
  }
  PLTstatus dstat = _ValidateMsgAccessAtClass(nullptr, 0, work.p, "View", mfail);
  if (dstat) return dstat;
  // A refused access is turned into a message to the user. mfail is cleared first, since a value
  // left in it would end the whole pass.
  if (*mfail) {
    *mfail = 0;
    const char* name = attr(work.p, "x0DescInCatia");
    NVSET params = nullptr;
    dlow_nvs_set(&params, "MODELNAME", name && *name ? name : "[Model name not available]");
    dstat = uiShowText("23x0WkBnch049", params, 0, 0, kUnit, kPass, __LINE__);
    dlow_nvs_destroy(&params);
    return dstat;
  }
  // One mark is enough. An unmarked item that came in through g0ModelsFetched "+" therefore
  // contributes only its marked representations.
  if (p.useMarks == 1 && !same(attr(item, "x0MarkInWorkbench"), "x4MarkOn") &&
      !same(attr(rep, "x0MarkInWorkbench"), "x4MarkOn"))
    return 0;
  std::string descr = str(attr(work.p, archive ? "x0ArchiveRootPartNumber" : "x0DescInCatia"));
  if (descr.empty()) descr = "-";
  std::string instName, matrix;
  G0_STEP(kPass, "position", position(p, rep, &instName, &matrix, mfail));
  int state = 0;
  return x7CopyViewerFileForRep(rep, work.p, p.format, p.wb, p.exchange, p.cadSystem, p.dhost, p.duser, p.mgr, obj,
                                matrix.c_str(), instName.c_str(), descr.c_str(), &state, p.copyErrors,
                                p.alreadyCopied, mfail);
}

PLTstatus oneItem(const Pass& p, ObjectPtr item, sysObj* obj, integer* mfail) {
  const bool take = same(attr(item, "g0ModelsFetched"), "+") || same(attr(item, "x0MarkInWorkbench"), "x4MarkOn") ||
                    p.useMarks == 0;
  if (!take) return 0;
  // The two sets are paired by index, so sorting and removal must always treat both together.
  Objs models, reps;
  G0_STEP(kPass, "g3GetModelsAndModReps",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
  if (p.sortByCus)
    G0_STEP(kPass, "x3SortModelsByCus", _x3SortModelsByCusAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
  // Applies only to the root object, and runs before the warnings so that they count just the
  // models that remain.
  if (p.useCmp == 1 && same(sys_obj_slotvalue_get(obj, "EDESC_ID"), "ROOT") && same(p.cadSystem, "V5"))
    G0_CALL(kPass, "23x0WkBnch058", dropRootModels(models, reps));
  int component = 0;
  G0_STEP(kPass, "x3IsComponent", _x3IsComponentAtClass(nullptr, 0, item, &component, mfail));
  if (p.useCmp == 1) G0_CALL(kPass, "component warnings", componentWarnings(p, item, models, component));
  for (int j = 0; j < models.size(); ++j)
    G0_STEP(kPass, "model",
            oneModel(p, item, obj, models.at(j), static_cast<ObjectPtr>(low_set_get(reps.p, j)), component, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus x7ProcessModelsForToView(ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString exchange,
                                              VYDConstString dhost, VYDConstString duser, int usex0MarkInWorkbench,
                                              SetOfObjects pSetOfTCTItems, SetOfStrings pSetOfTStatus,
                                              VYDConstString sCadSystem, VYDConstString viewFormat,
                                              SetOfStrings* copyErrors, SetOfStrings* alreadyCopied, integer* mfail) {
  *mfail = 0;
  string sort = nullptr;
  G0_CALL(kPass, "cfgGetValue", cfgGetValue("VYD_SORT_MODELS_BY_CUS", &sort));
  Str posClass;
  getConstant("x0WkBnch", "g4ModelPosObjC", posClass);
  const Pass p{WkBnchObj, vObjMgr, exchange, dhost, duser, usex0MarkInWorkbench, sCadSystem, viewFormat, copyErrors,
               alreadyCopied, g7UseCmponentDataModel(), same(sort, "ON"), str(posClass.c())};
  std::unordered_set<std::string> done;
  // The status set runs parallel to the items. An item skipped for status "1" is not entered in
  // done, so a later occurrence with another status is still handled.
  for (int k = 0, n = low_set_size(pSetOfTCTItems); k < n; ++k) {
    if (same(low_set_get_str(pSetOfTStatus, k), "1")) {
      feput_trace(kPass, "Part representation exists, ignoring models for this item ...");
      continue;
    }
    ObjectPtr item = static_cast<ObjectPtr>(low_set_get(pSetOfTCTItems, k));
    std::string key = str(attr(item, "OBID"));
    // The temporary root's object is looked up under ROOT. Mapping the key before the done check
    // also makes both ids count as one item.
    if (key == "TMPROOT") key = "ROOT";
    // The objects must already be in vObjMgr when this pass starts; it adds documents to them and
    // creates no item objects itself.
    sysObj* obj = sys_objset_obj_get(vObjMgr, key.c_str());
    if (!obj) {
      feput_trace(kPass, "No item object for [%s]; its models are left out", key.c_str());
      continue;
    }
    // An item the walk reached twice has one object: its models go into it once.
    if (!done.insert(key).second) continue;
    G0_STEP(kPass, "item", oneItem(p, item, obj, mfail));
  }
  return 0;
}
