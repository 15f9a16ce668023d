// The platform's structure-relation messages: a structure relation made from a creation
// dialog (its values, such as the quantity, become the relation's before the creation
// hooks run), the view object named by network and name, the plain deletion of a stored
// relation, the relation class behind a relationship name, and the browser's drop of
// objects on an item's icon.
#include <string>

#include "internal.h"
#include "plt/browser.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/relation.h"
#include "plt/set.h"

PLT_BEGIN_C
PLTstatus _DropOnIcon1AtClass(PLTconstString, int, ObjectPtr, PLTconstString, SetOfObjects, integer*);
PLT_END_C

namespace {

using plt::arg;

bool isIdentity(const std::string& name) {
  return name == "OBID" || name == "Class" || name == "Left" || name == "Right" || name == "LeftClass" ||
         name == "RightClass" || name == "CurDbName";
}

// The dialog's set texts that the relation's class also has; the identity and the ends
// stay the relation's.
PLTstatus takeDialogValues(ObjectPtr rel, ObjectPtr dialog) {
  if (!dialog) return 0;
  plt::Home* h = plt::home();
  if (!h || !h->meta) return PLT_ERR_NOTFOUND;
  string relClass = nullptr, dialogClass = nullptr;
  objGetClass(rel, &relClass);
  objGetClass(dialog, &dialogClass);
  PLTstatus st = 0;
  for (const plt::AttrDef* a : plt::allAttrs(h->meta, relClass ? relClass : "")) {
    if (st || isIdentity(a->name) || (a->kind != plt::Kind::String && a->kind != plt::Kind::Integer)) continue;
    const plt::AttrDef* d = plt::findAttr(h->meta, dialogClass ? dialogClass : "", a->name);
    if (!d || (d->kind != plt::Kind::String && d->kind != plt::Kind::Integer)) continue;
    string v = nullptr;
    st = objGetAttribute(dialog, a->name.c_str(), &v);
    if (st == 0 && v) st = objSetAttribute(rel, a->name.c_str(), v);
  }
  return st;
}

PLTstatus setIfAny(ObjectPtr obj, PLTconstString name, const std::string& value) {
  return objSetAttribute(obj, name, value.empty() ? nullptr : value.c_str());
}

// (className, leftObj, rightObj, viewObj, dialogObj, relationObj out, mfail). The view
// only says where the relation is shown; this store keeps one view of every relation.
PLTstatus createStructRelation2(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr left = arg<ObjectPtr>(a, 1);
  ObjectPtr right = arg<ObjectPtr>(a, 2);
  ObjectPtr dialog = arg<ObjectPtr>(a, 4);
  ObjectPtr* out = arg<ObjectPtr*>(a, 5);
  integer* mfail = arg<integer*>(a, 6);
  *mfail = 0;
  *out = nullptr;
  if (plt::obidOf(left).empty() || plt::obidOf(right).empty()) return PLT_ERR_ARG;
  ObjectPtr rel = nullptr;
  PLTstatus st = objNew(cls, &rel);
  if (st == 0) st = setIfAny(rel, "Left", plt::obidOf(left));
  if (st == 0) st = setIfAny(rel, "Right", plt::obidOf(right));
  if (st == 0) st = setIfAny(rel, "CurDbName", plt::textOf(left, "CurDbName"));
  if (st == 0 && setIfAny(rel, "LeftClass", plt::textOf(left, "Class")) == 0)
    st = setIfAny(rel, "RightClass", plt::textOf(right, "Class"));
  if (st == 0) st = takeDialogValues(rel, dialog);
  if (st == 0) return plt::createWithHooks(rel, left, right, dialog, out, mfail);
  objDispose(rel);
  return st;
}

// (className, network, name, viewObj out, mfail): a copy of the first stored view of the
// class with both texts, none when there is none.
PLTstatus getVewObjByViewName(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString network = arg<PLTconstString>(a, 1);
  PLTconstString name = arg<PLTconstString>(a, 2);
  ObjectPtr* out = arg<ObjectPtr*>(a, 3);
  *arg<integer*>(a, 4) = 0;
  *out = nullptr;
  if (!network || !name) return PLT_ERR_ARG;
  SqlPtr select = nullptr;
  SetOfObjects found = nullptr;
  PLTstatus st = oiSqlCreateSelect(&select);
  if (st == 0) st = oiSqlWhereEQ(&select, "ViewNetwork", network);
  if (st == 0) st = oiSqlWhereAND(&select);
  if (st == 0) st = oiSqlWhereEQ(&select, "ViewName", name);
  if (st == 0) st = dbQuerySelect(cls, select, nullptr, &found);
  if (st == 0 && low_set_size(found) > 0) st = objCopy(static_cast<ObjectPtr>(low_set_get(found, 0)), out);
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  return st;
}

// (this, mfail): the stored relation goes, in the caller's frame if it has one.
PLTstatus deleteRelation(void** a) {
  *arg<integer*>(a, 1) = 0;
  ObjectPtr rel = arg<ObjectPtr>(a, 0);
  const std::string obid = plt::obidOf(rel);
  if (obid.empty()) return PLT_ERR_ARG;
  return dbDeleteObject(obid.c_str());
}

// (this, sourceWindowId, droppedItems, mfail): an item that does not take drops ignores them.
PLTstatus dropOnIconDefault(void** a) {
  *arg<integer*>(a, 3) = 0;
  return 0;
}

PLTstatus structLookup(char* key, methodPtr_t* entry) {
  const std::string k = key ? key : "";
  if (k == "PltRootCreateStructRelation2") *entry = createStructRelation2;
  else if (k == "PltRootGetVewObjByViewName") *entry = getVewObjByViewName;
  else if (k == "PltRootDeleteRelation") *entry = deleteRelation;
  else if (k == "PltRootDropOnIcon1") *entry = dropOnIconDefault;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

const int kRegistered = msgRegisterGetMethodPtr(structLookup);

}  // namespace

extern "C" {

PLTstatus metaGetRelationshipRelation(MetaPtr meta, PLTconstString relationship, string* relClass) {
  (void)kRegistered;
  if (!meta || !relationship || !relClass) return PLT_ERR_ARG;
  *relClass = nullptr;
  const std::string cls = plt::relationClassOf(relationship);
  if (!cls.empty()) *relClass = nlsStrDup(cls.c_str());
  return 0;
}

PLTstatus uiDropOnIcon(ObjectPtr target, PLTconstString sourceWindowId, SetOfObjects dropped, integer* mfail) {
  if (!target || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  return _DropOnIcon1AtClass(nullptr, 0, target, sourceWindowId, dropped, mfail);
}

}
