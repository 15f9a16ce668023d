// The change marks of the supplier import: the structure a supplier returned is walked from
// "ROOT" down, the workbench nodes of every model, position and product it flags as changed
// are marked, and the database objects concerned are collected; from those the export
// session's change lists are written. A flag counts only when its slot holds exactly "1".
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7Supplier.h"

using g0tree::Obj;
using g0tree::attr;
using g0tree::same;
using x7::flagged;
using x7::listOf;
using x7::slotText;

namespace {

// Put in *mfail when the structure cannot be walked, while the function's status stays 0, so a
// caller has to test both values.
constexpr integer kFailed = 1001;
const char kGenWB[] = "g0GenWB";
const char kWkBnch[] = "x0WkBnch";
const char kMarkOn[] = "x4MarkOn";

// The setting is on only when the read returns 0 and the value is the same as "ON"; a failed read
// therefore counts as off and raises no error.
bool configOn(const char* key) {
  string v = nullptr;
  return cfgGetValue(key, &v) == 0 && same(v, "ON");
}

// Marks the node, keeps a copy for the redraw and shows its new icons.
PLTstatus markNode(const char* label, ObjectPtr node, SetOfObjects* replace, integer* mfail) {
  // The attribute is set before the copy is taken, so that the copy in the redraw set carries the
  // mark too.
  G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(node, "x0MarkInWorkbench", kMarkOn));
  G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(replace, node));
  G0_STEP(label, "InflateDisplayedIcons", _InflateDisplayedIconsAtClass(nullptr, 0, node, mfail));
  return 0;
}

// The status of the read is ignored: a null object and an unreadable member both give null, so
// callers test just the pointer. They do not release the result.
ObjectPtr member(ObjectPtr o, const char* name) {
  ObjectPtr m = nullptr;
  if (o) objGetObject(o, name, &m);
  return m;
}

// A null context or a failed read leaves the list null instead of reporting an error, so the
// marking functions then end without having marked anything.
SetOfObjects displayRelations(ObjectPtr ctx) {
  SetOfObjects list = nullptr;
  if (ctx) objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  return list;
}

// A flagged product found in the database by its OBID; a class that is not a CATIA
// product's is not looked up, so a returned file cannot reach other objects.
PLTstatus collectProduct(const char* label, sysObj* prd, bool useDbName, SetOfObjects* prdSet, integer* mfail) {
  const std::string id = slotText(prd, "ID");
  const std::string cls = slotText(prd, "CLASSNAME");
  // An empty class is turned away before the class tree is asked, and an answer other than 1
  // refuses the product. The refusal is traced and returns 0, so the remaining marks are still
  // handled.
  if (cls.empty() || g0tree::isUnderParent(cls.c_str(), "x0CatPrd") != 1) {
    feput_trace(label, "product [%s] of class [%s] not looked up", id.c_str(), cls.c_str());
    return 0;
  }
  Obj found, rel;
  // The lookup is narrowed to one database only when the setting is on and the supplier's object
  // has the slot; otherwise the OBID and class alone decide.
  if (useDbName && sys_obj_slot_exists(prd, "DB_NAME"))
    G0_STEP(label, "g3GetObjViaObidAndDB",
            _g3GetObjViaObidAndDB(kGenWB, 0, kGenWB, cls.c_str(), id.c_str(), slotText(prd, "DB_NAME").c_str(),
                                  nullptr, nullptr, nullptr, found.out(), rel.out(), mfail));
  else
    G0_STEP(label, "g3GetObjectViaObid",
            _g3GetObjectViaObid(kGenWB, 0, kGenWB, cls.c_str(), id.c_str(), nullptr, nullptr, nullptr, found.out(),
                                rel.out(), mfail));
  // A product that is not found is no failure: prdSet just does not grow. The relation the lookup
  // also returns is not used.
  if (found.p) G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(prdSet, found.p));
  return 0;
}

// A flagged position: its relation listed and its workbench item marked.
PLTstatus markPosition(const char* label, sysObj* occ, bool useDbName, ObjectPtr ctx, SetOfObjects* pos,
                       SetOfObjects* replace, integer* mfail) {
  // One id serves two searches: it finds the relation in the database for the position list, and
  // x7MarkImportPart compares it with the relations on display to find the workbench item.
  const std::string nha = slotText(occ, "NHA_ID");
  Obj rel;
  if (useDbName && sys_obj_slot_exists(occ, "REL_DB_NAME"))
    G0_STEP(label, "x3GetRelevRelViaObidDb",
            _x3GetRelevRelViaObidDb(kWkBnch, 0, kWkBnch, nha.c_str(), slotText(occ, "REL_DB_NAME").c_str(), rel.out(),
                                    mfail));
  else
    G0_STEP(label, "x3GetRelevRelViaObid", _x3GetRelevRelViaObid(kWkBnch, 0, kWkBnch, nha.c_str(), rel.out(), mfail));
  // The two halves are independent. A relation the database does not return is left out of the
  // list, yet its workbench item is still searched for and marked.
  if (rel.p) G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(pos, rel.p));
  G0_CALL(label, "x7MarkImportPart", x7MarkImportPart(nha.c_str(), ctx, pos, replace, mfail));
  return 0;
}

// The displayed name of an object, computed first.
PLTstatus displayedName(const char* label, ObjectPtr o, std::string* name, integer* mfail) {
  // The name is read from the attribute that this step fills in, so the order matters. The step
  // can fail through *mfail with a status of 0, which is why callers test *mfail before they use
  // the name.
  G0_STEP(label, "InflateDisplayedName", _InflateDisplayedNameAtClass(nullptr, 0, o, mfail));
  const char* v = attr(o, "DisplayedName");
  *name = v ? v : "";
  return 0;
}

// The set in OBID order, once per object.
template <typename Visit>
PLTstatus eachDistinct(const char* label, SetOfObjects set, Visit visit) {
  // Sorting changes the caller's set in place. It brings equal OBIDs next to each other, so
  // comparing with the one before is enough: B, A, A becomes A, A, B and the visits are A and B.
  G0_CALL(label, "low_set_gsort", low_set_gsort(set, x7CmpObid));
  const char* previous = nullptr;
  for (int i = 0, n = low_set_size(set); i < n; ++i) {
    ObjectPtr o = static_cast<ObjectPtr>(low_set_get(set, i));
    const char* obid = attr(o, "OBID");
    // The test on i keeps the first object from being taken for a repeat when it has no OBID,
    // since previous starts as null. Later objects without an OBID count as repeats of the one
    // before them.
    if (i > 0 && ((!obid && !previous) || same(obid, previous))) continue;
    previous = obid;
    // A nonzero status from the visit ends the walk and is handed to the caller.
    if (PLTstatus dstat = visit(o)) return dstat;
  }
  return 0;
}

PLTstatus nameList(const char* label, ObjectPtr expObj, const char* list, SetOfObjects set, integer* mfail) {
  *mfail = 0;
  // The list is reset first, so names written by an earlier run do not stay in front of the new
  // ones, and an empty set leaves no names at all.
  G0_CALL(label, "objSetList", objSetList(expObj, list, nullptr));
  return eachDistinct(label, set, [&](ObjectPtr o) -> PLTstatus {
    std::string name;
    G0_CALL(label, "displayed name", displayedName(label, o, &name, mfail));
    if (*mfail) return 0;
    G0_CALL(label, "objListAdd", objListAdd(expObj, list, name.c_str()));
    return 0;
  });
}

}  // namespace

extern "C" {

// Byte order of the OBIDs, with a missing one treated as empty text so that it sorts first.
// eachDistinct depends on this order to find repeats.
int x7CmpObid(ObjectPtr a, ObjectPtr b) {
  const char* x = attr(a, "OBID");
  const char* y = attr(b, "OBID");
  return std::strcmp(x ? x : "", y ? y : "");
}

// Searches the models of each displayed item and stops at the first node whose original model has
// the given OBID. The model goes to geoSet and the node, a different object, goes to replaceSet.
// When nothing matches, both sets stay as they were and the result is still success.
PLTstatus x7MarkImportModel(VYDConstString modelObid, ObjectPtr ctxObj, SetOfObjects* geoSet, SetOfObjects* replaceSet,
                            integer* mfail) {
  static const char label[] = "x7MarkImportModel";
  *mfail = 0;
  SetOfObjects list = displayRelations(ctxObj);
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr item = member(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember");
    SetOfObjects reps = nullptr;
    // An item whose representations cannot be read is passed over like one that has none, so it
    // does not end the search.
    if (!item || objGetSetOfObjects(item, "g0ModRepObjSet", &reps) != 0 || !reps) continue;
    for (int j = 0, m = low_set_size(reps); j < m; ++j) {
      ObjectPtr node = static_cast<ObjectPtr>(low_set_get(reps, j));
      ObjectPtr model = member(node, "g0ModRepOrig");
      if (!model || !same(attr(model, "OBID"), modelObid)) continue;
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(geoSet, model));
      return markNode(label, node, replaceSet, mfail);
    }
  }
  return 0;
}

// The id is compared with the harvoOBID of the display relation, but the mark goes on the item at
// its right end. Just the first match is marked. The position set is not touched here;
// markPosition has already added the relation to it.
PLTstatus x7MarkImportPart(VYDConstString relObid, ObjectPtr ctxObj, SetOfObjects* /*posSet*/,
                           SetOfObjects* replaceSet, integer* mfail) {
  static const char label[] = "x7MarkImportPart";
  *mfail = 0;
  SetOfObjects list = displayRelations(ctxObj);
  for (int i = 0, n = low_set_size(list); i < n; ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(list, i));
    ObjectPtr item = member(rel, "RightMember");
    if (item && same(attr(rel, "harvoOBID"), relObid)) return markNode(label, item, replaceSet, mfail);
  }
  return 0;
}

PLTstatus x7MarkMgrSubAss(sysObjSet* objMgr, sysObj* partObj, ObjectPtr ctxObj, SetOfObjects* geoSet,
                          SetOfObjects* posSet, SetOfObjects* prdSet, SetOfObjects* replaceSet, integer* mfail) {
  static const char label[] = "x7MarkMgrSubAss";
  *mfail = 0;
  if (!partObj) return 0;
  // Read once before the loop, so that one run treats all products and positions alike.
  const bool useDbName = configOn("VYD_USE_DB_NAME");
  // The structure is walked first, then each change it flags is marked in the order met.
  for (const x7::SupplierMark& m : x7::x7SupplierMarks(objMgr, partObj)) {
    PLTstatus dstat = 0;
    switch (m.kind) {
      case x7::SupplierMark::Product:
        dstat = collectProduct(label, m.obj, useDbName, prdSet, mfail);
        break;
      case x7::SupplierMark::Model:
        dstat = x7MarkImportModel(slotText(m.obj, "ID").c_str(), ctxObj, geoSet, replaceSet, mfail);
        break;
      case x7::SupplierMark::Position:
        dstat = markPosition(label, m.obj, useDbName, ctxObj, posSet, replaceSet, mfail);
        break;
      case x7::SupplierMark::Refused:
        // A returned file is not ours: an occurrence of several parts, or a part below
        // itself, cannot be placed in the tree.
        feput_trace(label, "the structure cannot be walked here");
        *mfail = kFailed;
        break;
    }
    // Either kind of failure ends the loop. Marks made before it stay in the workbench and in the
    // sets, as nothing here takes them back.
    if (dstat != 0 || *mfail != 0) return dstat;
  }
  return 0;
}

PLTstatus x7MarkRootModels(sysObjSet* objMgr, sysObj* rootObj, ObjectPtr /*ctxObj*/, SetOfObjects* geoSet,
                           SetOfObjects* replaceSet, integer* mfail) {
  static const char label[] = "x7MarkRootModels";
  *mfail = 0;
  Obj root;
  // The root item is fetched from the session's global pointers and put back under the same name
  // at the end, because the nodes changed in between are reached through it.
  G0_STEP(label, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, "WbRootItem", root.out(), mfail));
  const std::vector<std::string> docs = listOf(rootObj, "DOCCOMS");
  if (!docs.empty() && root.p) {
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(root.p, "g0ModRepObjSet", &reps);
    // The root's documents are not told apart: each changed one marks every model there.
    for (const std::string& key : docs) {
      // With two changed documents and three representations the inner loop runs six times, so a
      // model can be handed to geoSet twice; x7ChangedGeoList later names each OBID once.
      if (!flagged(sys_objset_obj_get(objMgr, key.c_str()), "S_VYD_CHANGED_GEO")) continue;
      for (int j = 0, m = low_set_size(reps); j < m; ++j) {
        ObjectPtr node = static_cast<ObjectPtr>(low_set_get(reps, j));
        // A node without an original model adds nothing to geoSet but is still marked and redrawn.
        if (ObjectPtr model = member(node, "g0ModRepOrig"))
          G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(geoSet, model));
        G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(node, "x0MarkInWorkbench", kMarkOn));
        G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(replaceSet, node));
      }
    }
  }
  // Reached whether or not a document was flagged; only a missing root item skips it.
  if (root.p) G0_STEP(label, "g3GlobPtrPut WbRootItem", _g3GlobPtrPut(kWkBnch, 0, kWkBnch, "WbRootItem", root.p, mfail));
  return 0;
}

PLTstatus x7MarkChangedItems(sysObjSet* objMgr, SetOfObjects* geoSet, SetOfObjects* posSet, SetOfObjects* prdSet,
                             integer* mfail) {
  static const char label[] = "x7MarkChangedItems";
  *mfail = 0;
  feput_trace_start(label);
  Obj ctx;
  g0tree::Objs replace;
  // The steps run inside a lambda so that their early returns leave just the lambda, and the
  // closing trace is still written with the final status and mfail.
  PLTstatus dstat = [&]() -> PLTstatus {
    G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx(kGenWB, 0, kGenWB, ctx.out(), mfail));
    sysObj* root = sys_objset_obj_get(objMgr, "ROOT");
    // A structure without a "ROOT" object ends the run as a success, before the current window is
    // changed.
    if (!root) return 0;
    g0tree::Str window;
    G0_STEP(label, "g3GlobVarGet g0CatWBId",
            _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0CatWBId", window.out(), mfail));
    if (window.p) G0_CALL(label, "smSetSessionCurWindowId", smSetSessionCurWindowId(window.p));
    G0_CALL(label, "x7MarkMgrSubAss",
            x7MarkMgrSubAss(objMgr, root, ctx.p, geoSet, posSet, prdSet, replace.out(), mfail));
    // The call above can report a failure in *mfail with a status of 0. Without this test the
    // root's models would be marked and the context stored after a refused structure.
    if (*mfail) return 0;
    G0_CALL(label, "x7MarkRootModels", x7MarkRootModels(objMgr, root, ctx.p, geoSet, replace.out(), mfail));
    if (*mfail) return 0;
    // The context is stored only after both marking passes have succeeded, and before the redraw.
    G0_STEP(label, "g3StoreCtx", _g3StoreCtx(kGenWB, 0, kGenWB, ctx.p, mfail));
    if (replace.p) G0_STEP(label, "RefreshItObjSet", _RefreshItObjSet("x0ModRep", 0, "x0ModRep", replace.p, 1, 0, mfail));
    // The user is told only when at least one node was marked, and after the redraw.
    if (replace.size() > 0) G0_CALL(label, "uiShowText", g0tree::show("32MarkChngedItms010", 6, *mfail, "x7Funcs", label));
    return 0;
  }();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

PLTstatus x7ChangedGeoList(ObjectPtr expObj, SetOfObjects geoSet, integer* mfail) {
  return nameList("x7ChangedGeoList", expObj, "x0ChangedGeoList", geoSet, mfail);
}

PLTstatus x7ChangedPrdList(ObjectPtr expObj, SetOfObjects prdSet, integer* mfail) {
  return nameList("x7ChangedPrdList", expObj, "x0ChangedPrdList", prdSet, mfail);
}

PLTstatus x7ChangedPosList(ObjectPtr expObj, SetOfObjects posSet, integer* mfail) {
  static const char label[] = "x7ChangedPosList";
  *mfail = 0;
  // The table is reset first, so that rows of an earlier and longer run do not remain below the
  // new ones.
  G0_CALL(label, "objSetTable", objSetTable(expObj, "x0ChangedPosTable", 0, nullptr));
  // Rows count the distinct relations, so that a relation flagged twice leaves no gap.
  int row = 0;
  // Rows follow the OBID order, not the order of flagging: R2, R1, R1 gives row 0 to R1 and row 1
  // to R2.
  return eachDistinct(label, posSet, [&](ObjectPtr rel) -> PLTstatus {
    Obj left, right;
    g0tree::Str instance;
    std::string parent, child;
    G0_STEP(label, "GetBothItemObjOfRel", _GetBothItemObjOfRelAtClass(nullptr, 0, rel, left.out(), right.out(), mfail));
    // The left object is the parent and the right one the child. An end that is missing leaves its
    // name empty, and the row is still written.
    if (left.p) G0_CALL(label, "left name", displayedName(label, left.p, &parent, mfail));
    if (*mfail) return 0;
    if (right.p) G0_CALL(label, "right name", displayedName(label, right.p, &child, mfail));
    if (*mfail) return 0;
    G0_STEP(label, "g3GetInstanceName", _g3GetInstanceNameAtClass(nullptr, 0, rel, instance.out(), mfail));
    // The first pair is spelled out because the element type is deduced from it; the two in bare
    // braces could not supply one. The pointers stay valid since the strings outlive the loop.
    for (auto [column, value] : {std::pair{"x0PartNumber1", parent.c_str()},
                                 {"x0PartNumber2", child.c_str()},
                                 {"g0InstanceName", instance.c() ? instance.c() : ""}})
      G0_CALL(label, "objSetTableAttribute", objSetTableAttribute(expObj, "x0ChangedPosTable", row, column, value));
    ++row;
    return 0;
  });
}

}  // extern "C"
