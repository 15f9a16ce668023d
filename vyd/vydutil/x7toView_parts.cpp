// The part walk of the viewer transfer: one item object per workbench item with its
// part's viewer attributes and files, and one relation object per position of every
// child, depth first, each child's subtree after its positions. The translation of a
// position is converted into its length unit; a position without a placement gets the
// identity. Numbers are read and printed with "." whatever the process's locale.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/cfg.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_text.h"

using namespace g0tree;

namespace {

const char kLabel[] = "x7ProcessPartsForToView";
// The translation sits at positions 12 to 14, counted from 0; placed() relies on this layout when
// it scales those three numbers.
const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
// Reported through *mfail while the returned status stays 0, so a caller must test both before it
// goes on.
constexpr integer kFailed = 1001;

// The arguments the walk hands down unchanged.
struct Walk {
  ObjectPtr wb;
  sysObjSet* mgr;
  const char* exchange;
  const char* dhost;
  const char* duser;
  int useMarks;
  // items and states are filled side by side: x7ProcessPartsForToView adds the copy of an item,
  // then its state, so the same index describes the same item in both as long as no step between
  // the two fails.
  SetOfObjects items;
  SetOfStrings states;
  const char* cadSystem;
  const char* format;
  SetOfStrings* copyErrors;
  SetOfStrings* alreadyCopied;
};

// Closes the recursion: the child becomes the itemObj of a new call, key its ObjName and partObid
// its partOBID. The rest comes from w, so a new argument of the walk has to be added to Walk and
// here.
PLTstatus visit(const Walk& w, ObjectPtr item, const char* key, const char* partObid, integer* mfail) {
  return x7ProcessPartsForToView(item, w.wb, w.mgr, w.exchange, w.dhost, w.duser, key, partObid, w.useMarks, w.items,
                                 w.states, w.cadSystem, w.format, w.copyErrors, w.alreadyCopied, mfail);
}

ObjectPtr firstOrigin(ObjectPtr item) {
  SetOfObjects orig = nullptr;
  objGetSetOfObjects(item, "g2GIOrigObjSet", &orig);
  return static_cast<ObjectPtr>(low_set_get(orig, 0));
}

std::string orNull(const char* v) { return v ? v : "Null"; }

// The matrix of one position in its length unit: every number re-printed with six
// decimals, the translation multiplied by the unit's factor. A unit of "1.0" or none,
// or a matrix that is not 16 numbers, leaves the text as it is; an empty one is the
// identity.
std::string placed(const char* matrix, const char* unit) {
  if (!matrix || !*matrix) return kIdentity;
  double factor = 1;
  std::vector<std::string> el;
  // A unit that cannot be read as a number also ends here, and the text goes on in its own
  // spelling. The unit "1" is not caught by the text comparison; it passes through the loop with
  // factor 1, which only rounds the numbers to six decimals.
  if (!unit || !*unit || same(unit, "1.0") || !x7view::readNumber(unit, &factor) || !x7view::splitMatrix(matrix, &el))
    return matrix;
  std::string out;
  for (int k = 0; k < 16; ++k) {
    double v = 0;
    // One unreadable element drops the output built so far, so the result is never converted in
    // part.
    if (!x7view::readNumber(el[k], &v)) return matrix;
    // Rotation elements have no length and keep their value. With the unit "25.4" a translation
    // element "2" becomes "50.800000", while an element "1" at index 0 becomes "1.000000".
    if (k >= 12 && k <= 14) v *= factor;
    out += x7view::printNumber(v, std::chars_format::fixed, 6) + " ";
  }
  return out;
}

// The viewer attributes of the part, as XML text, onto the item object.
PLTstatus viewAttributes(ObjectPtr item, ObjectPtr part, sysObj* obj, integer* mfail) {
  NVSET nv = nullptr;
  PLTstatus dstat = _x3GetInfoForViewPartAtClass(nullptr, 0, item, part, &nv, mfail);
  if (dstat || *mfail) {
    dlow_nvs_destroy(&nv);
    return dstat;
  }
  for (int i = 0, n = dlow_nvs_size(nv); i < n; ++i) {
    string name = nullptr, value = nullptr;
    dlow_nvs_get_byi(nv, i, &name, &value);
    // A pair with an empty half is left out whole. Names and values go into two separate slots and
    // belong together by their order, so appending just one of them would shift the pairs that
    // follow.
    if (!name || !*name || !value || !*value) {
      feput_trace(kLabel, "Invalid slot ignored: [%s] - [%s]", name ? name : "", value ? value : "");
      continue;
    }
    sys_obj_slot_append(obj, "CUSTOM_ATTRS", x7view::xmlForList(name).c_str());
    sys_obj_slot_append(obj, "CUSTOM_VALS", x7view::xmlForList(value).c_str());
  }
  dlow_nvs_destroy(&nv);
  return 0;
}

// Both callers pair kids and rels by index, so the filter is given the two sets together: dropping
// a child from only one would attach later children to the wrong relation.
PLTstatus children(const Walk& w, ObjectPtr item, Objs& kids, Objs& rels, integer* mfail) {
  G0_STEP(kLabel, "_x3GetItemsOfItemAtClass",
          _x3GetItemsOfItemAtClass(nullptr, 0, w.wb, item, kids.out(), rels.out(), mfail));
  G0_STEP(kLabel, "x7FilterItemsToSend", x7FilterItemsToSend("Viewer", kids.out(), rels.out(), mfail));
  return 0;
}

// Children of the root get one relation object each, with the identity and the instance name ROOT,
// and without index, unit or quantity; no positions are read for them.
PLTstatus rootChildren(const Walk& w, ObjectPtr item, sysObj* obj, const char* ObjName, integer* mfail) {
  if (g7UseCmponentDataModel() == 1) sys_obj_slot_set(obj, "CMPONENTDATAMODEL", "1");
  Objs kids, rels;
  PLTstatus dstat = children(w, item, kids, rels, mfail);
  if (dstat || *mfail) return dstat;
  for (int i = 0; i < kids.size(); ++i) {
    ObjectPtr kid = kids.at(i);
    // The same key goes to the relation object and, through visit, to the child's document as its
    // ObjName, which ties the two together. A child without an OBID is called "Null" in both
    // places.
    const std::string key = orNull(attr(kid, "OBID"));
    const char* relId = attr(rels.at(i), "OBID");
    sysObj* relObj = nullptr;
    G0_STEP(kLabel, "x7InsertSubAssRelInd",
            x7InsertSubAssRelInd(w.mgr, obj, relId, relId, nullptr, kIdentity, nullptr, ObjName, key.c_str(), "",
                                 "ROOT", nullptr, nullptr, 1, 0, nullptr, nullptr, nullptr, &relObj, mfail));
    G0_STEP(kLabel, "x7ProcessPartsForToView", visit(w, kid, key.c_str(), attr(firstOrigin(kid), "Right"), mfail));
  }
  return 0;
}

// One child below an item other than the root: one relation object per position, then
// its subtree once.
PLTstatus assemblyChild(const Walk& w, ObjectPtr item, sysObj* obj, const char* ObjName, ObjectPtr kid, ObjectPtr disp,
                        int storeMulti, integer* mfail) {
  const char* kidPart = attr(firstOrigin(kid), "Right");
  const char* relId = attr(disp, "harvoOBID");
  string wbClass = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(w.wb, &wbClass));
  const std::string cls = wbClass ? wbClass : "x0WkBnch";
  Obj rel;
  G0_STEP(kLabel, "_x3CusGetRlvRelViaObid",
          _x3CusGetRlvRelViaObid(cls.c_str(), 0, cls.c_str(), relId, kid, rel.out(), mfail));
  // Without a relation object there are no positions to read: the child is reported by its
  // PartNumber, and the return skips its subtree as well.
  if (!rel.p) {
    NVSET params = nullptr;
    dlow_nvs_set(&params, "NAME", attr(kid, "PartNumber"));
    PLTstatus st = uiShowText("85x0WkBnch030", params, 0, *mfail, "x7toView", kLabel, __LINE__);
    dlow_nvs_destroy(&params);
    return st;
  }
  const std::string key = orNull(attr(kid, "OBID"));
  const std::string relName = orNull(relId);
  Strs indexes, trafos;
  Str unit, instName, quantity;
  G0_STEP(kLabel, "x3GetTrafos", _x3GetTrafosAtClass(nullptr, 0, rel.p, &indexes.p, &trafos.p, unit.out(), mfail));
  G0_STEP(kLabel, "g3GetInstanceName", _g3GetInstanceNameAtClass(nullptr, 0, rel.p, instName.out(), mfail));
  G0_STEP(kLabel, "g3GetQuantity", _g3GetQuantityAtClass(nullptr, 0, rel.p, quantity.out(), mfail));
  const char* archive = attr(rel.p, "g0IsArchiveChild");
  // Entry j of indexes and entry j of trafos describe the same position, and indexes alone sets
  // the count. With no entry, or with a reference relation, no relation object is inserted, yet
  // the subtree is still visited below.
  for (int j = 0, n = indexes.size(); j < n; ++j) {
    const std::string index = orNull(indexes.at(j));
    int hasTrafo = 0, isReference = 0;
    G0_STEP(kLabel, "x3HasTrafo", _x3HasTrafoAtClass(nullptr, 0, rel.p, item, &hasTrafo, mfail));
    G0_STEP(kLabel, "x7IsReferenceRel", x7IsReferenceRel(rel.p, &isReference, mfail));
    if (isReference) continue;
    Str rowName;
    if (storeMulti)
      G0_STEP(kLabel, "x3GetInstNameForIndex",
              _x3GetInstNameForIndexAtClass(nullptr, 0, rel.p, index.c_str(), rowName.out(), mfail));
    const std::string matrix = placed(trafos.at(j), unit.c());
    sysObj* relObj = nullptr;
    G0_STEP(kLabel, "x7InsertSubAssRelInd",
            x7InsertSubAssRelInd(w.mgr, obj, relName.c_str(), relName.c_str(), index.c_str(), matrix.c_str(), unit.c(),
                                 ObjName, key.c_str(), "", instName.c(), quantity.c(), archive, hasTrafo, 0,
                                 rowName.c(), nullptr, nullptr, &relObj, mfail));
  }
  // Visited once here however many positions there are: a child with four positions gets four
  // relation objects but one visit.
  return visit(w, kid, key.c_str(), kidPart, mfail);
}

PLTstatus assemblyChildren(const Walk& w, ObjectPtr item, sysObj* obj, const char* ObjName, int storeMulti,
                           integer* mfail) {
  Objs kids, rels;
  PLTstatus dstat = children(w, item, kids, rels, mfail);
  if (dstat || *mfail) return dstat;
  for (int i = 0; i < kids.size(); ++i) {
    ObjectPtr kid = kids.at(i), disp = static_cast<ObjectPtr>(low_set_get(rels.p, i));
    if (!kid || !disp) {
      feput_trace(kLabel, kid ? "NO thisItemRel" : "NO thisItem");
      *mfail = kFailed;
      return 0;
    }
    G0_STEP(kLabel, "child", assemblyChild(w, item, obj, ObjName, kid, disp, storeMulti, mfail));
  }
  return 0;
}

// The part's viewer attributes and files of a taken item, and its state.
PLTstatus partFiles(const Walk& w, ObjectPtr item, Obj& part, sysObj* obj, bool taken, const char* descr,
                    integer* mfail) {
  int state = 0;
  if (!part.p) G0_STEP(kLabel, "g3GetPartFromGenItem", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  if (part.p && taken && obj) {
    G0_STEP(kLabel, "x3GetInfoForViewPart", viewAttributes(item, part.p, obj, mfail));
    G0_STEP(kLabel, "x7CopyViewerFileForRep",
            x7CopyViewerFileForRep(item, part.p, w.format, w.wb, w.exchange, w.cadSystem, w.dhost, w.duser, w.mgr, obj,
                                   kIdentity, descr, descr, &state, w.copyErrors, w.alreadyCopied, mfail));
  }
  // Appended also when the item is not taken or has no part or document; the entry is then 0.
  // Leaving it out would shift the states against the items.
  low_set_add_str(w.states, std::to_string(state).c_str());
  return 0;
}

}  // namespace

// Handles one item and, through rootChildren or assemblyChildren and visit, everything below it.
// The document is made before the children are read, because their relation objects are inserted
// with it as the parent.
extern "C" PLTstatus x7ProcessPartsForToView(ObjectPtr itemObj, ObjectPtr WkBnchObj, sysObjSet* vObjMgr,
                                             VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                                             VYDConstString ObjName, VYDConstString partOBID,
                                             int usex0MarkInWorkbench, SetOfObjects pSetOfTCTItems,
                                             SetOfStrings pSetOfTStatus, VYDConstString sCadSystem,
                                             VYDConstString viewFormat, SetOfStrings* copyErrors,
                                             SetOfStrings* alreadyCopied, integer* mfail) {
  *mfail = 0;
  string multi = nullptr;
  G0_CALL(kLabel, "cfgGetValue", cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &multi));
  const int storeMulti = same(multi, "ON") ? 1 : 0;
  const Walk w{WkBnchObj, vObjMgr,    exchange, dhost,     duser,       usex0MarkInWorkbench,
               pSetOfTCTItems, pSetOfTStatus, sCadSystem, viewFormat, copyErrors, alreadyCopied};
  const bool isRoot = same(partOBID, "ROOT");
  // With usex0MarkInWorkbench 0 every item is taken, otherwise just those marked x4MarkOn. An item
  // that is not taken still gets its document, state and children, but no viewer attributes or
  // files.
  const bool taken = same(attr(itemObj, "x0MarkInWorkbench"), "x4MarkOn") || usex0MarkInWorkbench == 0;

  Obj part;
  ObjectPtr origin = firstOrigin(itemObj);
  // When this early fetch is skipped, partFiles fetches the part itself for an item other than the
  // root. For the root the part serves only as the origin's RightMember.
  if (taken && !same(attr(itemObj, "g0ModelsFetched"), "+") && origin) {
    G0_STEP(kLabel, "g3GetPartFromGenItem", _g3GetPartFromGenItemAtClass(nullptr, 0, itemObj, part.out(), mfail));
    if (part.p) G0_CALL(kLabel, "objSetObject RightMember", objSetObject(origin, "RightMember", part.p));
  }
  ObjectPtr copy = nullptr;
  G0_CALL(kLabel, "objCopy", objCopy(itemObj, &copy));
  low_set_add(pSetOfTCTItems, copy);

  Str descr;
  if (isRoot) descr.reset(nlsStrDup("ROOT"));
  else G0_STEP(kLabel, "x3GetDescriptionInCAD", _x3GetDescriptionInCADAtClass(nullptr, 0, itemObj, descr.out(), mfail));
  int component = 0;
  G0_STEP(kLabel, "x3IsComponent", _x3IsComponentAtClass(nullptr, 0, itemObj, &component, mfail));
  string cls = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(itemObj, &cls));
  sysObj* obj = nullptr;
  G0_STEP(kLabel, "x7CreateDocument",
          x7CreateDocument(vObjMgr, cls, ObjName, partOBID, descr.c(), nullptr, &obj, nullptr, nullptr, nullptr,
                           nullptr, nullptr, component, 0, mfail));
  // No files are copied for the root, so its state is the fixed "0", which keeps pSetOfTStatus
  // level with pSetOfTCTItems.
  if (isRoot) low_set_add_str(pSetOfTStatus, "0");
  else G0_STEP(kLabel, "partFiles", partFiles(w, itemObj, part, obj, taken, descr.c(), mfail));
  // Without a document object there is nothing to attach relations to, so the children are not
  // visited; the item and its state are already recorded.
  if (!obj) {
    feput_trace(kLabel, "Instance prepared for IPC");
    return 0;
  }
  return isRoot ? rootChildren(w, itemObj, obj, ObjName, mfail)
                : assemblyChildren(w, itemObj, obj, ObjName, storeMulti, mfail);
}
