// x0WbSess: saving the open workbench as a session. The item tree below the workbench's
// root item is written, item by item, into an object manager of exchange objects (the
// snapshot), which is kept in the session's list attribute x0ObjMgrSet in its string-set
// form. Each item is sent x3StoreWBSubtree; the snapshot is held across those sends and
// flattened only where a method other than this one would read the set.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/msg.h"
#include "plt/objlist.h"
#include "plt/window.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WbSess.h"
#include "vyd/vydutil/x7ipc.h"

using namespace g0tree;
using x0wbsess::Snapshot;

namespace {

const char kUnit[] = "x0WbSess";
const char kGenWB[] = "g0GenWB";
const char kWkBnch[] = "x0WkBnch";
const char kRoot[] = "ROOT";
constexpr integer kFailed = 1001;

// A string set owned with its strings, as the snapshot's conversions hand them out.
struct StrSet {
  SetOfStrings p = nullptr;
  StrSet() = default;
  StrSet(const StrSet&) = delete;
  StrSet& operator=(const StrSet&) = delete;
  ~StrSet() { vydut_strset_destroy(&p); }
};

const char* flag(const char* value, const char* on) { return same(value, on) ? "1" : "0"; }

// The part id of an item: Right of the first object the item was made from.
const char* partIdOf(ObjectPtr item) {
  SetOfObjects orig = nullptr;
  if (objGetSetOfObjects(item, "g2GIOrigObjSet", &orig) || low_set_size(orig) == 0) return nullptr;
  return attr(static_cast<ObjectPtr>(low_set_get(orig, 0)), "Right");
}

// One model object per representation node, in the order of g0ModRepObjSet.
PLTstatus storeModels(const char* label, sysObjSet* mgr, sysObj* itemObj, ObjectPtr item, integer* mfail) {
  SetOfObjects reps = nullptr;
  G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(item, "g0ModRepObjSet", &reps));
  const char* itemId = attr(item, "OBID");
  for (int i = 0, n = low_set_size(reps); i < n; ++i) {
    ObjectPtr rep = static_cast<ObjectPtr>(low_set_get(reps, i));
    ObjectPtr model = nullptr;
    G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(rep, "g0ModRepOrig", &model));
    if (!model) continue;
    G0_STEP(label, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, model, mfail));
    string cls = nullptr;
    objGetClass(model, &cls);
    const char* desc = attr(model, "x0DescInCatia");
    const char* swap = flag(attr(rep, "x0SwapFlag"), "x4SwapOn");
    G0_STEP(label, "x7InsertDocCmpnt",
            x7InsertDocCmpnt(mgr, itemObj, itemId, attr(model, "OBID"), attr(model, "OBID"), attr(model, "CurDbName"),
                             attr(model, "WorkingRelativePath"), desc && *desc ? desc : "-", "CATIA", "", nullptr,
                             nullptr, "CATIA 4.1.5", swap, flag(attr(rep, "x0DrawFlag"), "x4DrawOn"),
                             flag(attr(rep, "x0ActiveModel"), "x4Act"), swap, "", attr(rep, "harvoOBID"), nullptr, "",
                             nullptr, cls && *cls ? cls : "Null", flag(attr(rep, "x0MarkInWorkbench"), "x4MarkOn"),
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             0, attr(model, "LastUpdate"), nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0,
                             nullptr, nullptr, 0, nullptr, nullptr, 0, mfail));
  }
  return 0;
}

// The relation object from the item to a child; relId names it.
PLTstatus storeRelation(const char* label, sysObjSet* mgr, sysObj* itemObj, ObjectPtr item, ObjectPtr child,
                        const char* relId, sysObj** relObj, integer* mfail) {
  G0_STEP(label, "x7InsertSubAssRelInd",
          x7InsertSubAssRelInd(mgr, itemObj, relId, relId, nullptr, nullptr, nullptr, attr(item, "OBID"),
                               attr(child, "OBID"), nullptr, nullptr, nullptr, nullptr, 1, 0, nullptr, nullptr,
                               nullptr, relObj, mfail));
  return 0;
}

// The snapshot of one store, held while its items are sent x3StoreWBSubtree one by one.
// Flattening the whole snapshot for every item and reading it back made the store grow
// with the square of the tree; a send that this very method answers, in this process,
// carries the set `lent` instead, which stands for the held snapshot and is read by no
// one. Any other answer (a site's method, a method of another library) gets the whole
// snapshot flattened, as the set always carried it, and the set it returns is read back.
struct Held {
  Snapshot snap;
  SetOfStrings lent = nullptr;
  Held* outer = nullptr;  // the store this one runs inside, if any (a site's exit may store again)
};
Held* innermost = nullptr;

}  // namespace

extern "C" PLTstatus _vydx0WbSessx3StoreWBSubtree(void** args);

namespace {

// Whether a send of x3StoreWBSubtree to the class runs this method here: only a send
// routed in this process, inside a running message, to this method's own entry.
bool answeredHere(const char* className) {
  methodPtr_t entry = nullptr;
  return msgNesting() > 0 && msgResolve("x3StoreWBSubtree", className, 0, nullptr, &entry, nullptr) == 0 &&
         entry == &_vydx0WbSessx3StoreWBSubtree;
}

// The child's subtree, sent through the message; afterwards the held snapshot is the one
// the child's store left.
PLTstatus storeChild(const char* label, const char* className, Held& held, ObjectPtr child, const char* partId,
                     SetOfStrings* vObjMgrSet, integer* mfail) {
  const bool here = answeredHere(className);
  if (here)
    held.lent = *vObjMgrSet;
  else
    held.snap.flatten(vObjMgrSet);
  PLTstatus sent = _x3StoreWBSubtree(className, 0, className, child, partId ? partId : "", vObjMgrSet, mfail);
  held.lent = nullptr;
  G0_STEP(label, "x3StoreWBSubtree", sent);
  if (!here) held.snap.load(*vObjMgrSet);
  return 0;
}

// The top level: every child the site allows, each under a new relation id; the root's
// modification date follows the last child stored.
PLTstatus storeTopLevel(const char* label, const char* className, Held& held, ObjectPtr item,
                        SetOfStrings* vObjMgrSet, integer* mfail) {
  Objs children, rels;
  G0_STEP(label, "g3ExpandRelationCri", _g3ExpandRelationCriAtClass(nullptr, 0, item, children.out(), rels.out(), mfail));
  const std::string key = attr(item, "OBID") ? attr(item, "OBID") : "";
  for (int i = 0; i < children.size(); ++i) {
    ObjectPtr child = children.at(i);
    if (!child) continue;
    int allowed = 1;
    G0_STEP(label, "x3StoreTreeAllowed", _x3StoreTreeAllowedAtClass(nullptr, 0, child, &allowed, mfail));
    if (!allowed) continue;
    Str relId;
    G0_STEP(label, "g7CreateOBID", g7CreateOBID(relId.out(), mfail));
    sysObj* itemObj = sys_objset_obj_get(held.snap.p, key.c_str());
    sysObj* relObj = nullptr;
    G0_STEP(label, "storeRelation", storeRelation(label, held.snap.p, itemObj, item, child, relId.c(), &relObj, mfail));
    sys_obj_slot_set(itemObj, "MODIFICATION_DATE_GMT", attr(child, "LastUpdate"));
    G0_STEP(label, "storeChild", storeChild(label, className, held, child, partIdOf(child), vObjMgrSet, mfail));
  }
  return 0;
}

// The relation's own attributes that the site keeps with the snapshot.
PLTstatus storeRelAttrs(const char* label, sysObj* relObj, ObjectPtr pdmRel, integer* mfail) {
  Strs names, values;
  G0_STEP(label, "x3GetRelAttrForSaveSes",
          _x3GetRelAttrForSaveSes(kWkBnch, 0, kWkBnch, pdmRel, &names.p, &values.p, mfail));
  for (int i = 0; i < names.size() && i < values.size(); ++i) sys_obj_slot_set(relObj, names.at(i), values.at(i));
  return 0;
}

// A deeper level: each child stands under the PDM relation its workbench relation names;
// a child whose relation is gone is reported and left out.
PLTstatus storeLevel(const char* label, const char* className, const char* wbClass, Held& held, ObjectPtr item,
                     SetOfStrings* vObjMgrSet, integer* mfail) {
  Obj part;
  G0_STEP(label, "g3GetPartFromGenItem", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, item, mfail));
  Objs children, rels;
  G0_STEP(label, "g3ExpandRelationCri", _g3ExpandRelationCriAtClass(nullptr, 0, item, children.out(), rels.out(), mfail));
  const std::string key = attr(item, "OBID") ? attr(item, "OBID") : "";
  for (int i = 0; i < children.size(); ++i) {
    ObjectPtr child = children.at(i);
    ObjectPtr wbRel = i < rels.size() ? rels.at(i) : nullptr;
    if (!child || !wbRel) {
      *mfail = kFailed;
      return 0;
    }
    const char* harvo = attr(wbRel, "harvoOBID");
    Obj pdmRel;
    G0_STEP(label, "x3GetRelevRelViaObid",
            _x3GetRelevRelViaObid(wbClass, 0, wbClass, harvo ? harvo : "", pdmRel.out(), mfail));
    if (!pdmRel.p) {
      G0_CALL(label, "uiShowText 23g0GenItm006", show("23g0GenItm006", 1, 0, kUnit, "x3StoreWBSubtree"));
      continue;
    }
    sysObj* itemObj = sys_objset_obj_get(held.snap.p, key.c_str());
    sysObj* relObj = nullptr;
    G0_STEP(label, "storeRelation",
            storeRelation(label, held.snap.p, itemObj, item, child, harvo ? harvo : "Null", &relObj, mfail));
    G0_STEP(label, "storeRelAttrs", storeRelAttrs(label, relObj, pdmRel.p, mfail));
    G0_STEP(label, "storeChild", storeChild(label, className, held, child, partIdOf(child), vObjMgrSet, mfail));
  }
  return 0;
}

// The item object; *itemObj stays null when the item is in the snapshot already.
PLTstatus storeItem(const char* label, sysObjSet* mgr, ObjectPtr item, const char* partOBID, sysObj** itemObj,
                    integer* mfail) {
  int component = 0;
  G0_STEP(label, "x3IsComponent", _x3IsComponentAtClass(nullptr, 0, item, &component, mfail));
  string cls = nullptr;
  G0_CALL(label, "objGetClass", objGetClass(item, &cls));
  G0_STEP(label, "x7CreateDocument",
          x7CreateDocument(mgr, cls, attr(item, "OBID"), partOBID, nullptr, nullptr, itemObj, nullptr, nullptr,
                           nullptr, nullptr, attr(item, "LastUpdate"), component, 0, mfail));
  if (!*itemObj) return 0;
  sys_obj_slot_set(*itemObj, "PARTNUMBER", attr(item, "PartNumber"));
  sys_obj_slot_set(*itemObj, "REVISION", attr(item, "Revision"));
  if (const char* mark = attr(item, "x0MarkInWorkbench")) sys_obj_slot_set(*itemObj, "MARKED", mark);
  sys_obj_slot_set(*itemObj, "FETCHED", same(attr(item, "g0ModelsFetched"), "+") ? "+" : "-");
  return 0;
}

// The workbench's class, which finds the PDM relation of a workbench relation.
PLTstatus workbenchClass(const char* label, std::string* wbClass, integer* mfail) {
  Obj wb;
  G0_STEP(label, "g3GlobPtrGet x0WkBnch", _g3GlobPtrGet(kGenWB, 0, kGenWB, kWkBnch, wb.out(), mfail));
  string cls = nullptr;
  if (wb.p) objGetClass(wb.p, &cls);
  *wbClass = cls && *cls ? cls : kWkBnch;
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WbSessx3StoreWBSubtree(PLTconstString ClassName, ObjectPtr catiaItem,
                                                PLTconstString partOBID, SetOfStrings* vObjMgrSet, integer* mfail) {
  static const char label[] = "x0WbSess:x3StoreWBSubtree";
  PLTstatus args = Args("vydx0WbSessx3StoreWBSubtree", kUnit)
                       .need(ClassName, "ClassName")
                       .need(catiaItem, "catiaItem")
                       .need(partOBID, "partOBID")
                       .need(vObjMgrSet, "vObjMgrSet")
                       .need(vObjMgrSet ? *vObjMgrSet : nullptr, "*vObjMgrSet")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    // A send from a store running here, carrying its lent set, continues that store's
    // snapshot; any other starts a store of its own from the set it was given.
    const bool nested = innermost && innermost->lent && innermost->lent == *vObjMgrSet;
    Held own;
    if (!nested) {
      own.snap.load(*vObjMgrSet);
      own.outer = innermost;
      innermost = &own;
    }
    Held& held = *innermost;
    held.lent = nullptr;
    auto body = [&]() -> PLTstatus {
      sysObj* itemObj = nullptr;
      G0_STEP(label, "storeItem", storeItem(label, held.snap.p, catiaItem, partOBID, &itemObj, mfail));
      if (!itemObj) return 0;
      G0_STEP(label, "storeModels", storeModels(label, held.snap.p, itemObj, catiaItem, mfail));
      std::string wbClass;
      G0_STEP(label, "workbenchClass", workbenchClass(label, &wbClass, mfail));
      if (same(partOBID, kRoot))
        G0_STEP(label, "storeTopLevel", storeTopLevel(label, ClassName, held, catiaItem, vObjMgrSet, mfail));
      else
        G0_STEP(label, "storeLevel",
                storeLevel(label, ClassName, wbClass.c_str(), held, catiaItem, vObjMgrSet, mfail));
      return 0;
    };
    PLTstatus dstat = body();
    // The store that began here hands the snapshot back as far as it was written, on
    // every way out; a nested one leaves the lent set for its sender, which holds the rest.
    if (!nested) {
      innermost = own.outer;
      own.snap.flatten(vObjMgrSet);
    }
    return dstat;
  });
}
METHOD_ENTRY(vydx0WbSessx3StoreWBSubtree)

extern "C" PLTstatus vydx0WbSessx3StoreWBContents(ObjectPtr self, integer* mfail) {
  static const char label[] = "x0WbSess:x3StoreWBContents";
  PLTstatus args = Args("vydx0WbSessx3StoreWBContents", kUnit).need(self, "this").need(mfail, "mfail").result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    Obj root;
    StrSet set;
    auto body = [&]() -> PLTstatus {
      G0_STEP(label, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet(kGenWB, 0, kGenWB, "WbRootItem", root.out(), mfail));
      if (!root.p) return 0;
      Snapshot empty;
      empty.p = sys_objset_create();
      empty.flatten(&set.p);
      G0_STEP(label, "x3StoreWBSubtree", _x3StoreWBSubtree(kUnit, 0, kUnit, root.p, kRoot, &set.p, mfail));
      G0_CALL(label, "objSetList x0ObjMgrSet", objSetList(self, "x0ObjMgrSet", set.p));
      return 0;
    };
    PLTstatus dstat = body();
    PLTstatus activated = uiActivateBrowserWindow();
    return dstat ? dstat : activated;
  });
}
METHOD_ENTRY(vydx0WbSessx3StoreWBContents)

namespace {

// The create dialog's objects, released on every way out.
struct CreateDialog {
  Obj dialog;
  Objs extraObj;
  SetOfStrings extraStr = nullptr;
  CreateDialog() = default;
  CreateDialog(const CreateDialog&) = delete;
  CreateDialog& operator=(const CreateDialog&) = delete;
  ~CreateDialog() { low_set_destroy(&extraStr); }
};

// The session the dialog stored, by its own OBID: a query by name could answer another
// user's session of that name. Not stored: no set.
PLTstatus createdSession(const char* label, const char* className, ObjectPtr session, SetOfObjects* sessObjs,
                         integer* mfail) {
  const char* obid = attr(session, "OBID");
  if (!obid || !*obid) return 0;
  SqlPtr select = nullptr;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OBID", obid);
  if (dstat == 0) dstat = _QueryDbObject(className, 0, className, select, 1, 0, 1, sessObjs, mfail);
  oiSqlDispose(&select);
  if (dstat) feput_trace_failed(label, "QueryDbObject");
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0WbSessx3CreateInt(PLTconstString ClassName, SetOfObjects* sessObjs, integer* mfail) {
  static const char label[] = "x0WbSess:x3CreateInt";
  PLTstatus args = Args("vydx0WbSessx3CreateInt", kUnit)
                       .need(ClassName, "ClassName")
                       .need(sessObjs, "sessObjs")
                       .need(mfail, "mfail")
                       .result();
  if (!args) *sessObjs = nullptr;
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    Obj session;
    CreateDialog d;
    G0_STEP(label, "ConstructItem", _ConstructItem(ClassName, 0, ClassName, session.out(), mfail));
    G0_STEP(label, "x3StoreWBContents", _x3StoreWBContentsAtClass(nullptr, 0, session.p, mfail));
    G0_STEP(label, "ConstructDialog",
            _ConstructDialog("x1WSCre", 0, "x1WSCre", ClassName, session.p, &d.extraStr, d.extraObj.out(),
                             d.dialog.out(), mfail));
    G0_STEP(label, "InteractWithUser",
            _InteractWithUserAtClass(nullptr, 0, d.dialog.p, ClassName, session.p, &d.extraStr, d.extraObj.out(),
                                     mfail));
    if (!attr(d.dialog.p, "x0SessionName")) return 0;
    G0_STEP(label, "createdSession", createdSession(label, ClassName, session.p, sessObjs, mfail));
    if (low_set_size(*sessObjs) != 1) return 0;
    G0_STEP(label, "x3CreatePost",
            _x3CreatePostAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(*sessObjs, 0)), mfail));
    return 0;
  });
}
METHOD_ENTRY(vydx0WbSessx3CreateInt)

extern "C" PLTstatus vydx0WbSessx3Create(PLTconstString ClassName, integer* mfail) {
  static const char label[] = "x0WbSess:x3Create";
  PLTstatus args = Args("vydx0WbSessx3Create", kUnit).need(ClassName, "ClassName").need(mfail, "mfail").result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    Objs sessions;
    return _x3CreateInt(ClassName, 0, ClassName, sessions.out(), mfail);
  });
}
METHOD_ENTRY(vydx0WbSessx3Create)
