// The transfer to CATIA: its entry (the parts pass, the models pass and the black-box pass
// over one workbench tree, then one copy of every listed file) and its parts pass, which
// writes one exchange object per item and one relation object per matrix row of each
// occurrence, and collects the items the later passes work through.
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toCat_levels.h"
#include "vyd/vydutil/x7toView.h"

using namespace g0tree;


namespace {

const char kUnit[] = "x7toCat";
// Failures found by this code itself go into *mfail with this value, while the returned status
// stays 0. A caller therefore has to test both the status and *mfail.
constexpr integer kFailed = 1001;
// A 4x4 identity matrix written row by row. Children of the root get it because rootChildren reads
// no matrices for them.
const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// Both spellings count as a temporary read. The answer steers the description prefix and decides
// whether the children of an item with sending objects are described.
bool isTmpRead(const char* request) { return same(request, "ASSEMBLY_TMP_READ_V5") || same(request, "ASSEMBLY_TMP_READ"); }

// The first object of an item's g2GIOrigObjSet (the relation to what the item stands for).
PLTstatus firstOrigin(ObjectPtr item, ObjectPtr* origin, bool* hasSet) {
  SetOfObjects orig = nullptr;
  // Both outputs are written whatever the status is, so a caller that drops the status, as
  // partObidOf does, still reads defined values.
  PLTstatus dstat = objGetSetOfObjects(item, "g2GIOrigObjSet", &orig);
  *hasSet = orig != nullptr;
  *origin = static_cast<ObjectPtr>(low_set_get(orig, 0));
  return dstat;
}

// The part OBID an item stands for: Right of its first origin relation, null without one.
const char* partObidOf(ObjectPtr item) {
  ObjectPtr origin = nullptr;
  bool hasSet = false;
  firstOrigin(item, &origin, &hasSet);
  return attr(origin, "Right");
}

// Key of a child, and the name of a relation: "Null" where the value is missing.
std::string orNull(const char* v) { return v ? v : "Null"; }

// The arguments that the walk hands down unchanged.
struct Walk {
  ObjectPtr wb;
  // The one object set that every level writes its documents and relations into. It also holds the
  // COMMAND object from which description takes the prefix.
  sysObjSet* mgr;
  const char* request;
  // Zero means that marks are ignored: children are not filtered by mark, and every item counts as
  // one to send.
  int useMarks;
  // Only "+" makes the walk fetch the custom attributes of items and relations.
  const char* customAttrs;
  // Receives a copy of each visited item. All levels share the set, and the later passes in
  // x7PartToCatia work from it.
  SetOfObjects items;
  const char* cadSystem;
  int prdSupport;
  // The parts pass only hands this and stats down; it neither reads nor writes them itself.
  int* readOk;
  SetOfStrings* stats;
};

// Declared ahead because the recursion is mutual: the child functions below call visit, and visit
// leads back through x7ProcessPartsForToCatia into them.
PLTstatus visit(const Walk& w, ObjectPtr itemObj, const char* ObjName, const char* partOBID, int bSetWorkplane,
                const char* sInstDescript, integer* mfail);

// Keeps the part in the item's first origin relation, so that every later lookup of the
// item's part takes it from there.
PLTstatus keepPart(const char* label, ObjectPtr item, integer* mfail) {
  ObjectPtr origin = nullptr;
  bool hasSet = false;
  G0_CALL(label, "objGetSetOfObjects g2GIOrigObjSet", firstOrigin(item, &origin, &hasSet));
  // Without an origin relation there is nowhere to keep the part, which counts as success.
  // Likewise RightMember stays as it was when no part is found.
  if (!origin) return 0;
  Obj part;
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  if (part.p) G0_CALL(label, "objSetObject RightMember", objSetObject(origin, "RightMember", part.p));
  return 0;
}

// The description for CATIA; on a temporary read into V5 prefixed with the request's
// temporary part number prefix (none when the request carries none).
PLTstatus description(const Walk& w, ObjectPtr item, Str& descr, integer* mfail) {
  static const char label[] = "x7ProcessPartsForToCatia";
  G0_STEP(label, "_x3GetDescriptionInCADAtClass", _x3GetDescriptionInCADAtClass(nullptr, 0, item, descr.out(), mfail));
  // An item without a description gets no prefix either; its description stays null.
  if (descr.p && isTmpRead(w.request) && same(w.cadSystem, "V5")) {
    const char* prefix = sys_obj_slotvalue_get(sys_objset_obj_get(w.mgr, "COMMAND"), "TMP_PRAEFIX");
    // With prefix "T_" and description "Bracket" the text becomes "T_Bracket". A missing prefix is
    // turned into an empty text first, since a std::string must not be built from a null pointer.
    // The old description is copied into text before reset replaces it.
    const std::string text = std::string(prefix ? prefix : "") + descr.c();
    descr.reset(nlsStrDup(text.c_str()));
  }
  return 0;
}

// The slots of an item below the root: type, standard-part flag, user-defined properties
// and database of its part.
PLTstatus itemSlots(ObjectPtr item, sysObj* obj, const char* partOBID, integer* mfail) {
  static const char label[] = "x7ProcessPartsForToCatia";
  const char* type = attr(item, "g0ItemType");
  // A missing or empty type writes no slot at all, unlike DB_NAME below, which is written as an
  // empty text when there is no value.
  if (type && *type) sys_obj_slot_set(obj, "ITEM_TYPE", type);
  int standard = 0;
  G0_STEP(label, "_x3IsStandardPartAtClass", _x3IsStandardPartAtClass(nullptr, 0, item, partOBID, &standard, mfail));
  // Only the answer 1 gives "1"; any other value is written as "0", so the slot is there in both
  // cases.
  sys_obj_slot_set(obj, "IS_STD_PART", standard == 1 ? "1" : "0");
  Obj part;
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  G0_STEP(label, "x7SetObjMgrUserDefProps", x7SetObjMgrUserDefProps(obj, part.p, mfail));
  // The database is that of the part, not that of the workbench item.
  const char* db = attr(part.p, "CurDbName");
  sys_obj_slot_set(obj, "DB_NAME", db ? db : "");
  return 0;
}

// The children of an item, with their display relations, as far as the marks and the
// site's filter let them through.
// The children's parts are read in one go before the filter asks for them; the level lives
// while the caller visits the children.
PLTstatus children(const Walk& w, ObjectPtr item, Objs& kids, Objs& rels, std::optional<x7levels::Level>& level,
                   integer* mfail) {
  static const char label[] = "x7ProcessPartsForToCatia";
  // kids and rels run in parallel: the relation at index i belongs to the child at index i. Both
  // filters get both sets, because a child dropped from one has to go from the other too.
  G0_STEP(label, "_x3GetItemsOfItemAtClass",
          _x3GetItemsOfItemAtClass(nullptr, 0, w.wb, item, kids.out(), rels.out(), mfail));
  // The mark filter runs before the OBIDs are collected, so no part is read ahead for a child that
  // is dropped here.
  if (w.useMarks) G0_STEP(label, "x7FilterUnmarkedComponents", x7FilterUnmarkedComponents(kids.out(), rels.out(), mfail));
  std::vector<std::string> partObids;
  // Null children and children without a part add nothing, so this list can be shorter than kids
  // and must not be indexed by child position.
  for (int i = 0; i < kids.size(); ++i)
    if (const char* part = kids.at(i) ? partObidOf(kids.at(i)) : nullptr) partObids.push_back(part);
  level.emplace(partObids);
  G0_STEP(label, "x7FilterItemsToSend", x7FilterItemsToSend(w.cadSystem, kids.out(), rels.out(), mfail));
  return 0;
}

// Describes the level right below the root. Each child gets exactly one relation object, named
// after the OBID of its display relation and placed with the identity matrix; no matrix rows,
// quantity or instance name are read here, in contrast to assemblyChild.
PLTstatus rootChildren(const Walk& w, ObjectPtr item, sysObj* obj, const char* ObjName, const char* sInstDescript,
                       int useCmpModel, integer* mfail) {
  static const char label[] = "x7ProcessPartsForToCatia";
  if (w.prdSupport == 1) sys_obj_slot_set(obj, "PRDSUPPORT", "1");
  sys_obj_slot_set(obj, "VYDVER", "830");
  if (useCmpModel == 1) sys_obj_slot_set(obj, "CMPONENTDATAMODEL", "1");
  Objs kids, rels;
  std::optional<x7levels::Level> level;
  PLTstatus dstat = children(w, item, kids, rels, level, mfail);
  // children reports a failure through either channel, so both are tested before its sets are
  // used.
  if (dstat || *mfail) return dstat;
  for (int i = 0; i < kids.size(); ++i) {
    ObjectPtr kid = kids.at(i);
    // The same key goes into the relation object and, as the object name, into the child's own
    // document, which is how the two refer to each other.
    const std::string key = orNull(attr(kid, "OBID"));
    const char* relName = attr(rels.at(i), "OBID");
    sysObj* relObj = nullptr;
    // The 1 and 0 after the null arguments stand where assemblyChild passes hasTrafo and
    // isReference: a root child counts as having a matrix and as not being a reference.
    G0_STEP(label, "x7InsertSubAssRelInd",
            x7InsertSubAssRelInd(w.mgr, obj, relName, relName, nullptr, kIdentity, nullptr, ObjName, key.c_str(),
                                 nullptr, nullptr, nullptr, nullptr, 1, 0, nullptr, nullptr, nullptr, &relObj, mfail));
    // Only the first child carries the workplane flag: three children get 1, 0, 0. All of them
    // take over the instance description given for the root.
    G0_STEP(label, "x7ProcessPartsForToCatia",
            visit(w, kid, key.c_str(), partObidOf(kid), i == 0 ? 1 : 0, sInstDescript, mfail));
  }
  return 0;
}

// One child of an assembly: its relevant relation, one relation object per matrix row,
// then the child's own subtree.
PLTstatus assemblyChild(const Walk& w, ObjectPtr item, sysObj* obj, const char* ObjName, ObjectPtr kid,
                        ObjectPtr dispRel, int storeMulti, integer* mfail) {
  static const char label[] = "x7ProcessPartsForToCatia";
  const char* kidPart = partObidOf(kid);
  // The display relation only carries the OBID of the relation that holds the matrices and
  // instance data; that relation is fetched with it below.
  const char* harvo = attr(dispRel, "harvoOBID");
  string wbClass = nullptr;
  G0_CALL(label, "objGetClass", objGetClass(w.wb, &wbClass));
  const std::string receiver = wbClass ? wbClass : "";
  Obj rel;
  G0_STEP(label, "_x3CusGetRlvRelViaObid",
          _x3CusGetRlvRelViaObid(receiver.c_str(), 0, receiver.c_str(), harvo, kid, rel.out(), mfail));
  // Without that relation the user gets a message with the child's part number, and the child is
  // left out together with its subtree. The status returned is the one from showing the message.
  if (!rel.p) {
    NVSET params = nullptr;
    dlow_nvs_set(&params, "NAME", attr(kid, "PartNumber"));
    PLTstatus st = uiShowText("85x0WkBnch030", params, 6, *mfail, kUnit, label, __LINE__);
    dlow_nvs_destroy(&params);
    return st;
  }
  // Custom data is fetched once per relation, so all matrix rows of the child carry the same names
  // and values.
  Strs cusNames, cusValues;
  if (same(w.customAttrs, "+"))
    G0_STEP(label, "_x3GetCusDataForCADExt",
            _x3GetCusDataForCADExt("g2AsmPos", 0, "g2AsmPos", dispRel, rel.p, nullptr, &cusNames.p,
                                   &cusValues.p, mfail));
  const std::string key = orNull(attr(kid, "OBID"));
  const std::string relName = orNull(harvo);
  Strs indexes, trafos;
  Str unit, instName, quantity, instDescript;
  // indexes and trafos are parallel: row r of one goes with row r of the other. A part built in
  // twice through one relation gives two rows and so two relation objects, which share the unit,
  // instance name and quantity read here.
  G0_STEP(label, "_x3GetTrafosAtClass",
          _x3GetTrafosAtClass(nullptr, 0, rel.p, &indexes.p, &trafos.p, unit.out(), mfail));
  G0_STEP(label, "_g3GetInstanceNameAtClass", _g3GetInstanceNameAtClass(nullptr, 0, rel.p, instName.out(), mfail));
  G0_STEP(label, "_g3GetQuantityAtClass", _g3GetQuantityAtClass(nullptr, 0, rel.p, quantity.out(), mfail));
  G0_STEP(label, "_g3GetInstanceDescriptAtClass",
          _g3GetInstanceDescriptAtClass(nullptr, 0, rel.p, kid, instDescript.out(), mfail));
  const char* dbName = attr(rel.p, "CurDbName");
  const char* archive = attr(rel.p, "g0IsArchiveChild");
  // The number of indexes sets the number of relation objects. With no rows none is written, yet
  // the child is still visited after the loop.
  for (int r = 0, n = low_set_size(indexes.p); r < n; ++r) {
    const std::string index = orNull(low_set_get_str(indexes.p, r));
    int hasTrafo = 0, isReference = 0;
    G0_STEP(label, "_x3HasTrafoAtClass", _x3HasTrafoAtClass(nullptr, 0, rel.p, item, &hasTrafo, mfail));
    G0_STEP(label, "x7IsReferenceRel", x7IsReferenceRel(rel.p, &isReference, mfail));
    // Declared inside the loop so that a row for which no name is fetched does not inherit the
    // name of the row before.
    Str rowName;
    if (storeMulti == 1 && !isReference)
      G0_STEP(label, "_x3GetInstNameForIndexAtClass",
              _x3GetInstNameForIndexAtClass(nullptr, 0, rel.p, index.c_str(), rowName.out(), mfail));
    sysObj* relObj = nullptr;
    G0_STEP(label, "x7InsertSubAssRelInd",
            x7InsertSubAssRelInd(w.mgr, obj, relName.c_str(), relName.c_str(), index.c_str(),
                                 low_set_get_str(trafos.p, r), unit.c(), ObjName, key.c_str(), dbName, instName.c(),
                                 quantity.c(), archive, hasTrafo, isReference, rowName.c(), cusNames.p, cusValues.p,
                                 &relObj, mfail));
  }
  // The subtree is visited once, after all rows, however many occurrences there are. The child
  // gets the description of its own instance, not the one handed to its parent, and never the
  // workplane flag.
  return visit(w, kid, key.c_str(), kidPart, 0, instDescript.c(), mfail);
}

// Describes the level below an item that is not the root. The children are read and filtered
// first; then the item's sending state decides whether they are described at all. Its own document
// already exists at this point.
PLTstatus assemblyChildren(const Walk& w, ObjectPtr item, sysObj* obj, const char* ObjName, int storeMulti,
                           integer* mfail) {
  static const char label[] = "x7ProcessPartsForToCatia";
  Objs kids, rels;
  std::optional<x7levels::Level> level;
  PLTstatus dstat = children(w, item, kids, rels, level, mfail);
  if (dstat || *mfail) return dstat;
  int sending = 0;
  G0_STEP(label, "_x3HasSendingObjsAtClass", _x3HasSendingObjsAtClass(nullptr, 0, item, &sending, mfail));
  // The children of an item with sending objects are described only on a temporary read.
  if (sending == 1 && !isTmpRead(w.request)) return 0;
  std::vector<std::string> relObids;
  for (int i = 0; i < rels.size(); ++i)
    if (const char* harvo = rels.at(i) ? attr(rels.at(i), "harvoOBID") : nullptr) relObids.push_back(harvo);
  // The relation OBIDs are handed over before the loop, in which assemblyChild asks for the
  // relation of each child by the same harvoOBID.
  if (level) level->relations(relObids);
  for (int i = 0; i < kids.size(); ++i) {
    // A gap in either set stops the whole level with kFailed instead of being skipped, since a
    // child cannot be placed without its relation. Children before the gap have been written by
    // then and stay in the object set.
    if (!kids.at(i) || !static_cast<ObjectPtr>(low_set_get(rels.p, i))) {
      feput_trace(label, "child or display relation %d missing", i);
      *mfail = kFailed;
      return 0;
    }
    G0_STEP(label, "child",
            assemblyChild(w, item, obj, ObjName, kids.at(i), static_cast<ObjectPtr>(low_set_get(rels.p, i)),
                          storeMulti, mfail));
  }
  return 0;
}

// Takes the walk one level down by unpacking w into the arguments of x7ProcessPartsForToCatia.
// That function sets *mfail to 0 on entry, so an earlier failure has to be dealt with before this
// call.
PLTstatus visit(const Walk& w, ObjectPtr itemObj, const char* ObjName, const char* partOBID, int bSetWorkplane,
                const char* sInstDescript, integer* mfail) {
  return x7ProcessPartsForToCatia(itemObj, w.wb, w.mgr, ObjName, partOBID, w.request, w.useMarks, bSetWorkplane,
                                  w.customAttrs, w.items, w.cadSystem, w.prdSupport, sInstDescript, w.readOk,
                                  w.stats, mfail);
}

}  // namespace

extern "C" {

// Describes one item and then its subtree, depth first: the item's document, then for each child
// the relation objects followed by the child's own call. A partOBID of "ROOT" selects the root
// branch, which has no description, standard data or item slots.
PLTstatus x7ProcessPartsForToCatia(ObjectPtr itemObj, ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString ObjName,
                                   VYDConstString partOBID, VYDConstString vCommStatus, int usex0MarkInWorkbench,
                                   int bSetWorkplane, VYDConstString scustomattr, SetOfObjects pSetOfTCTItems,
                                   VYDConstString sCadSystem, int bCatPrdV5Sup, VYDConstString sInstDescript,
                                   int* bReadOk, SetOfStrings* vStats, integer* mfail) {
  static const char label[] = "x7ProcessPartsForToCatia";
  *mfail = 0;
  const int useCmpModel = g7UseCmponentDataModel();
  string multi = nullptr;
  G0_CALL(label, "cfgGetValue", cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &multi));
  const int storeMulti = same(multi, "ON") ? 1 : 0;
  const Walk w{WkBnchObj, vObjMgr, vCommStatus, usex0MarkInWorkbench, scustomattr, pSetOfTCTItems,
               sCadSystem, bCatPrdV5Sup, bReadOk, vStats};
  const bool isRoot = same(partOBID, "ROOT");

  // An item is to be sent when it is marked or when marks are ignored. keepPart runs only for such
  // items, and only while g0ModelsFetched is not "+".
  const bool toSend = same(attr(itemObj, "x0MarkInWorkbench"), "x4MarkOn") || usex0MarkInWorkbench == 0;
  if (toSend && !same(attr(itemObj, "g0ModelsFetched"), "+")) {
    PLTstatus dstat = keepPart(label, itemObj, mfail);
    if (dstat || *mfail) return dstat;
  }
  ObjectPtr copy = nullptr;
  // The copy is taken after keepPart, so it is made from the item with its part already in place.
  // It is added before the document is created, so an item that turns out to be described already
  // is still collected for the later passes.
  G0_CALL(label, "objCopy", objCopy(itemObj, &copy));
  low_set_add(pSetOfTCTItems, copy);

  Str descr;
  if (!isRoot) G0_STEP(label, "description", description(w, itemObj, descr, mfail));
  Strs cusNames, cusValues, stdNames, stdValues;
  if (same(scustomattr, "+"))
    G0_STEP(label, "_x3GetCusDataForCADExt",
            _x3GetCusDataForCADExt("x0CTItem", 0, "x0CTItem", itemObj, nullptr, partOBID, &cusNames.p,
                                   &cusValues.p, mfail));
  if (!isRoot)
    G0_STEP(label, "_x3GetStdDataForCAD",
            _x3GetStdDataForCAD("x0CTItem", 0, "x0CTItem", itemObj, nullptr, &stdNames.p, &stdValues.p, mfail));
  const char* lastUpdate = attr(itemObj, "LastUpdate");
  int component = 0, catalogRead = 0;
  G0_STEP(label, "_x3IsComponentAtClass", _x3IsComponentAtClass(nullptr, 0, itemObj, &component, mfail));
  // Only the catalog request asks this question; for all other requests the flag stays 0.
  if (same(vCommStatus, "ASSEMBLY_GETCATALOG"))
    G0_STEP(label, "_x3IsCatalogReadTypeAtClass",
            _x3IsCatalogReadTypeAtClass(nullptr, 0, itemObj, &catalogRead, mfail));
  ObjectPtr origin = nullptr;
  bool hasOrig = false;
  G0_CALL(label, "objGetSetOfObjects g2GIOrigObjSet", firstOrigin(itemObj, &origin, &hasOrig));
  string ownClass = nullptr;
  G0_CALL(label, "objGetClass", objGetClass(itemObj, &ownClass));
  // An empty origin set has no Class2 to read: the item's own class is written.
  const char* className = origin ? attr(origin, "Class2") : ownClass;

  sysObj* obj = nullptr;
  G0_STEP(label, "x7CreateDocument",
          x7CreateDocument(vObjMgr, className, ObjName, partOBID, descr.c(), sInstDescript, &obj, stdNames.p,
                           stdValues.p, cusNames.p, cusValues.p, lastUpdate, component, catalogRead, mfail));
  // An item met again under a second parent loses nothing: that parent wrote its relation object
  // before the visit, and only the repeated subtree is saved.
  if (!obj) return 0;  // described already: neither its slots nor its children again
  PLTstatus dstat = 0;
  // From here each step runs only if the ones before it left both dstat and *mfail at 0, so a
  // failure in the slots also keeps the children from being visited.
  if (!isRoot) dstat = itemSlots(itemObj, obj, partOBID, mfail);
  if (dstat == 0 && *mfail == 0 && bSetWorkplane != 0) sys_obj_slot_set(obj, "WORKPLANE", "1");
  if (dstat == 0 && *mfail == 0)
    dstat = isRoot ? rootChildren(w, itemObj, obj, ObjName, sInstDescript, useCmpModel, mfail)
                   : assemblyChildren(w, itemObj, obj, ObjName, storeMulti, mfail);
  return dstat;
}

// Removes unmarked components from two parallel sets in place and disposes of the removed objects,
// so the caller must not hold on to pointers to them.
PLTstatus x7FilterUnmarkedComponents(SetOfObjects* itemObjs, SetOfObjects* relObjs, integer* mfail) {
  static const char label[] = "x7FilterUnmarkedComponents";
  *mfail = 0;
  // Entries are removed by index from both sets, which is right only if they are equally long. On
  // a mismatch or a null argument nothing is removed and *mfail reports it.
  if (!itemObjs || !relObjs || low_set_size(*itemObjs) != low_set_size(*relObjs)) {
    feput_trace(label, "Size of itemObjs [%i] differs from size of relObjs [%i].",
                itemObjs ? low_set_size(*itemObjs) : 0, relObjs ? low_set_size(*relObjs) : 0);
    *mfail = kFailed;
    return 0;
  }
  // Runs from the back because a removal shifts only the entries behind it. After index 2 of 4 is
  // removed, indexes 1 and 0 still name the same pairs.
  for (int i = low_set_size(*itemObjs) - 1; i >= 0; --i) {
    ObjectPtr item = static_cast<ObjectPtr>(low_set_get(*itemObjs, i));
    string cls = nullptr;
    G0_CALL(label, "objGetClass", objGetClass(item, &cls));
    int under = 0;
    G0_CALL(label, "ulyIsSubClass", ulyIsSubClass("x0CTCmIt", cls, &under));
    // The mark matters only for classes under x0CTCmIt; items of other classes stay whether marked
    // or not.
    if (!under || same(attr(item, "x0MarkInWorkbench"), "x4MarkOn")) continue;
    // The set gives the object back on removal, and it is disposed of here. The same index goes
    // from both sets, which keeps the pairs aligned.
    objDispose(static_cast<ObjectPtr>(low_set_remove(*itemObjs, i)));
    objDispose(static_cast<ObjectPtr>(low_set_remove(*relObjs, i)));
  }
  return 0;
}

// Answers 1 when the relation's class falls under the reference class, and 0 otherwise or when a
// call fails. The reference class is not fixed here but read from the constant x4PartToRefPartC of
// x0WkBnch.
PLTstatus x7IsReferenceRel(ObjectPtr Relation, int* answer, integer* mfail) {
  static const char label[] = "x7IsReferenceRel";
  *answer = 0;
  *mfail = 0;
  MetaPtr meta = nullptr;
  G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&meta));
  string refClass = nullptr;
  G0_CALL(label, "metaGetConstant x4PartToRefPartC", metaGetConstant(meta, "x0WkBnch", "x4PartToRefPartC", &refClass));
  string cls = nullptr;
  G0_CALL(label, "objGetClass", objGetClass(Relation, &cls));
  int under = 0;
  G0_CALL(label, "ulyIsSubClass", ulyIsSubClass(refClass, cls, &under));
  *answer = under ? 1 : 0;
  return 0;
}

}  // extern "C"

namespace {

// The part and relation OBIDs shown in the workbench, each once, in the order met.
PLTstatus collectShown(ObjectPtr ctx, SetOfStrings parts, SetOfStrings rels) {
  static const char label[] = "x7GetPartRelObidsFromCtx";
  SetOfObjects shown = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx, "g2GnItDpList", &shown));
  // The hash sets only detect repeats; the string sets keep the order. Relations A, B, A are
  // listed as A, B.
  std::unordered_set<std::string> seenParts, seenRels;
  for (int i = 0, n = low_set_size(shown); i < n; ++i) {
    ObjectPtr disp = static_cast<ObjectPtr>(low_set_get(shown, i));
    ObjectPtr item = nullptr;
    // When the display relation has no item, item stays null: its relation can still be listed,
    // but no part is.
    objGetObject(disp, "RightMember", &item);
    const char* left = attr(disp, "Left");
    const char* harvo = attr(disp, "harvoOBID");
    // A display relation that starts at TMPROOT or ROOT adds no relation OBID, although its part
    // is still collected below. The insert stands last in the condition, so only an OBID that is
    // really listed is noted as seen.
    if (!same(left, "TMPROOT") && !same(left, "ROOT") && harvo && seenRels.insert(harvo).second)
      low_set_add_str(rels, harvo);
    const char* part = item ? partObidOf(item) : nullptr;
    if (part && *part && seenParts.insert(part).second) low_set_add_str(parts, part);
  }
  return 0;
}

// Copies all files listed by the models and black-box passes in one call. The sixth list alone
// decides whether there is anything to copy, and the order of the six must match the order in
// which those passes filled them.
PLTstatus copyListedFiles(SetOfStrings* lists, int* bReadOk, SetOfStrings* vStats, integer* mfail) {
  if (low_set_size(lists[5]) == 0) return 0;
  // The copy answers its failures as lines; the message's set must exist to take them.
  if (!*vStats) *vStats = low_set_create_str(4);
  return _x3CopyCatiaFileSet("x0WkBnch", 0, "x0WkBnch", lists[0], lists[1], lists[2], lists[3], lists[4], lists[5],
                             bReadOk, vStats, mfail);
}

}  // namespace

extern "C" {

// Creates all three sets anew and leaves them to the caller. Whatever the pointers held before is
// overwritten without being released, so they should come in as null.
PLTstatus x7GetPartRelObidsFromCtx(SetOfStrings* pPartObids, SetOfStrings* pRel_PartObids, SetOfStrings* pRel_RelObids,
                                   integer* mfail) {
  static const char label[] = "x7GetPartRelObidsFromCtx";
  *mfail = 0;
  *pPartObids = low_set_create_str(8);
  *pRel_PartObids = low_set_create_str(1);
  *pRel_RelObids = low_set_create_str(8);
  // Holds the context only if it had to be restored, and keeps it alive until collectShown has
  // read it. A context from the cache is used without being taken over.
  Obj restored;
  ObjectPtr ctx = x0CtxObjCache;
  if (!ctx) {
    G0_STEP(label, "x7ReStoreCtx", x7ReStoreCtx("g0GenWB", restored.out(), mfail));
    ctx = restored.p;
  }
  return collectShown(ctx, *pPartObids, *pRel_RelObids);
}

// Runs the transfer in a fixed order: the preparation needs the shown OBIDs, the models and
// black-box passes need the items collected by the parts pass, and the copy needs the file lists
// those two passes fill.
PLTstatus x7PartToCatia(ObjectPtr itemObj, ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString ObjName,
                        VYDConstString partOBID, VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                        VYDConstString vCommStatus, SetOfStrings pSetOfTModels, SetOfStrings pSetOfTProducts,
                        int usex0MarkInWorkbench, int bSetWorkplane, VYDConstString scustomattr, int bCreateLink,
                        VYDConstString sCadSystem, int bCatPrdV5Sup, VYDConstString sExchangemapContext,
                        NVSET nvExtraInfos, int* bReadOk, SetOfStrings* vStats, integer* mfail) {
  static const char label[] = "x7PartToCatia";
  *mfail = 0;
  feput_trace_start(label);
  // Six file lists shared by the models pass and the black-box pass, which both receive them in
  // this same order. They are created up front, so each pass can add to what is already there.
  Strs lists[6];
  for (Strs& l : lists) l.p = low_set_create_str(8);
  Objs items;
  items.p = low_set_create(16);
  Strs partObids, relPartObids, relRelObids;
  sysObjSet* context = nullptr;
  // The steps sit in a lambda so that a return from any of them leaves only the lambda. The
  // release of context and the end of the trace below therefore run on failure as well.
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "x7GetPartRelObidsFromCtx",
            x7GetPartRelObidsFromCtx(&partObids.p, &relPartObids.p, &relRelObids.p, mfail));
    G0_STEP(label, "_x3PrepPartsForToCatiaAtClass",
            _x3PrepPartsForToCatiaAtClass(nullptr, 0, WkBnchObj, sCadSystem, partObids.p, relPartObids.p,
                                          relRelObids.p, mfail));
    // The null is the instance description: the item the walk starts from is not an instance in
    // any assembly.
    G0_STEP(label, "x7ProcessPartsForToCatia",
            x7ProcessPartsForToCatia(itemObj, WkBnchObj, vObjMgr, ObjName, partOBID, vCommStatus,
                                     usex0MarkInWorkbench, bSetWorkplane, scustomattr, items.p, sCadSystem,
                                     bCatPrdV5Sup, nullptr, bReadOk, vStats, mfail));
    // Must follow the parts pass, since items is empty until the walk has added its copies.
    G0_STEP(label, "_x3PrepModelsForToCatiaAtClass",
            _x3PrepModelsForToCatiaAtClass(nullptr, 0, WkBnchObj, items.p, mfail));
    // Without a context name no map is read, and the models pass gets a null context.
    if (sExchangemapContext)
      G0_STEP(label, "x7ReadFileToObjMgr", x7ReadFileToObjMgr(dhost, duser, sExchangemapContext, &context, mfail));
    G0_STEP(label, "x7ProcessModelsForToCatia",
            x7ProcessModelsForToCatia(WkBnchObj, vObjMgr, exchange, dhost, duser, vCommStatus, pSetOfTModels,
                                      pSetOfTProducts, usex0MarkInWorkbench, scustomattr, bCreateLink, items.p,
                                      sCadSystem, bCatPrdV5Sup, nvExtraInfos, context, &lists[0].p,
                                      &lists[1].p, &lists[2].p, &lists[3].p, &lists[4].p,
                                      &lists[5].p, bReadOk, vStats, mfail));
    // A temporary read into CATIA V5 ignores black-box items.
    const bool tmpV5 =
        (same(vCommStatus, "ASSEMBLY_TMP_READ_V5") || same(vCommStatus, "ASSEMBLY_TMP_READ")) && same(sCadSystem, "V5");
    // "ASSEMBLY_TMP_READ" with "V5" skips the pass, while the same request for another CAD system
    // runs it.
    if (!tmpV5)
      G0_STEP(label, "x7ProcessBBObjsForToCatia",
              x7ProcessBBObjsForToCatia(WkBnchObj, vObjMgr, vCommStatus, pSetOfTProducts, items.p, exchange, dhost,
                                        duser, bCreateLink, sCadSystem, &lists[0].p, &lists[1].p,
                                        &lists[2].p, &lists[3].p, &lists[4].p, &lists[5].p, mfail));
    // The pointers are taken only now, because both passes receive the addresses of the lists and
    // could put other sets in their place.
    SetOfStrings copy[6] = {lists[0].p, lists[1].p, lists[2].p, lists[3].p, lists[4].p, lists[5].p};
    G0_STEP(label, "_x3CopyCatiaFileSet", copyListedFiles(copy, bReadOk, vStats, mfail));
    return 0;
  };
  PLTstatus dstat = steps();
  // Runs after success and failure alike; context is still null here if no map was read.
  sys_objset_rm(&context);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // extern "C"
