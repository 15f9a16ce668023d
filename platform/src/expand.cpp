// The platform's expansion and query messages over stored relations (ExpandObject,
// GetRelatedObjects, QueryObjectRelation, QueryRelationObject, ExpSetGetRelObjs), the
// context of the user's database scope they may be checked against (SetUpContext,
// ValidateExpObjsCtxt), and the small set and schema lookups their callers use. Every
// expansion answers two new parallel sets, objects and the relations that reach them, in
// creation order, and null for none.
#include <string>

#include "internal.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/obj.h"
#include "plt/objlist.h"
#include "plt/set.h"

namespace {

using plt::arg;

const char kCtxClass[] = "PltCtx";

// (className, obj, relationship, objs out, rels out, mfail)
PLTstatus expandObject(void** a) {
  *arg<integer*>(a, 5) = 0;
  return plt::expandRelations(arg<PLTconstString>(a, 0), arg<ObjectPtr>(a, 1), arg<PLTconstString>(a, 2),
                              arg<SetOfObjects*>(a, 3), arg<SetOfObjects*>(a, 4));
}

// (className, flag1, flag2, relationship, obj, condition, objs out, rels out, mfail): the
// two flags and the condition take no part; the successors of a sequence are the
// objects at the other end of the relationship.
PLTstatus getRelatedObjects(void** a) {
  *arg<integer*>(a, 8) = 0;
  return plt::expandRelations(arg<PLTconstString>(a, 0), arg<ObjectPtr>(a, 4), arg<PLTconstString>(a, 3),
                              arg<SetOfObjects*>(a, 6), arg<SetOfObjects*>(a, 7));
}

// (className, obj, side, flag, condition, rels out, mfail): the stored relations of the
// class and below whose end `side` (1 left, 2 right) is the object.
PLTstatus queryObjectRelation(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr obj = arg<ObjectPtr>(a, 1);
  const integer side = arg<integer>(a, 2);
  SetOfObjects* rels = arg<SetOfObjects*>(a, 5);
  *arg<integer*>(a, 6) = 0;
  *rels = nullptr;
  if (side != 1 && side != 2) return PLT_ERR_ARG;
  const std::string obid = plt::obidOf(obj);
  if (obid.empty()) return 0;  // an object not stored has no stored relations
  return dbQueryAttr(cls, side == 1 ? "Left" : "Right", 0, obid.c_str(), rels);
}

// (className, rels, side, flag, count, condition, objs out, mfail): the stored objects at
// end `side` of each relation, in the relations' order; an end that is gone is no hit.
PLTstatus queryRelationObject(void** a) {
  SetOfObjects rels = arg<SetOfObjects>(a, 1);
  const integer side = arg<integer>(a, 2);
  SetOfObjects* objs = arg<SetOfObjects*>(a, 6);
  *arg<integer*>(a, 7) = 0;
  *objs = nullptr;
  if (side != 1 && side != 2) return PLT_ERR_ARG;
  for (int i = 0; i < low_set_size(rels); ++i) {
    const std::string end = plt::textOf(static_cast<ObjectPtr>(low_set_get(rels, i)), side == 1 ? "Left" : "Right");
    ObjectPtr other = nullptr;
    PLTstatus st = end.empty() ? PLT_ERR_NOTFOUND : dbLoadObject(end.c_str(), &other);
    if (st == PLT_ERR_NOTFOUND) continue;
    if (st == 0) st = ulyAddObjectToSet(objs, other);
    if (st) return st;
  }
  return 0;
}

// Whether a stored object's database lies in the context's scope (a context without a
// scope takes every database).
bool inScope(ObjectPtr ctx, ObjectPtr obj) {
  if (plt::textOf(ctx, "DbScoped") != "+") return true;
  SetOfStrings scope = nullptr;
  objListGetList(ctx, "DbScope", &scope);
  return low_set_find_str(scope, plt::textOf(obj, "CurDbName").c_str()) >= 0;
}

// Removes, last first, the pairs whose object lies outside the context's scope.
PLTstatus keepInScope(ObjectPtr ctx, SetOfObjects objs, SetOfObjects rels) {
  for (int i = low_set_size(objs) - 1; i >= 0; --i) {
    if (inScope(ctx, static_cast<ObjectPtr>(low_set_get(objs, i)))) continue;
    objDispose(static_cast<ObjectPtr>(low_set_remove(objs, i)));
    if (low_set_size(rels) > i) objDispose(static_cast<ObjectPtr>(low_set_remove(rels, i)));
  }
  return 0;
}

// (className, objs, relationship, condition, ctx, flag, objs out, rels out, mfail): the
// expansion of every object of the set, in the set's order, kept to the context's scope.
PLTstatus expSetGetRelObjs(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  SetOfObjects from = arg<SetOfObjects>(a, 1);
  PLTconstString relationship = arg<PLTconstString>(a, 2);
  ObjectPtr ctx = arg<ObjectPtr>(a, 4);
  SetOfObjects* objs = arg<SetOfObjects*>(a, 6);
  SetOfObjects* rels = arg<SetOfObjects*>(a, 7);
  *arg<integer*>(a, 8) = 0;
  *objs = *rels = nullptr;
  for (int i = 0; i < low_set_size(from); ++i) {
    SetOfObjects o = nullptr, r = nullptr;
    PLTstatus st = plt::expandRelations(cls, static_cast<ObjectPtr>(low_set_get(from, i)), relationship, &o, &r);
    for (int k = 0; st == 0 && k < low_set_size(o); ++k) {
      st = ulyAddObjectToSet(objs, static_cast<ObjectPtr>(low_set_get(o, k)));
      if (st == 0) st = ulyAddObjectToSet(rels, static_cast<ObjectPtr>(low_set_get(r, k)));
    }
    low_set_destroy(&o);  // the members now stand in the answer
    low_set_destroy(&r);
    if (st) return st;
  }
  if (ctx) keepInScope(ctx, *objs, *rels);
  if (low_set_size(*objs) == 0) {
    ulyObjDisposeAll(objs);
    ulyObjDisposeAll(rels);
  }
  return 0;
}

// (className, obj, ctx out, mfail): the session's database scope for a stored object;
// none for an object that is not stored.
PLTstatus setUpContext(void** a) {
  ObjectPtr obj = arg<ObjectPtr>(a, 1);
  ObjectPtr* ctx = arg<ObjectPtr*>(a, 2);
  *arg<integer*>(a, 3) = 0;
  *ctx = nullptr;
  if (!plt::isStored(plt::obidOf(obj))) return 0;
  PLTstatus st = objNew(kCtxClass, ctx);
  plt::Session* s = plt::currentSession();
  if (st == 0 && s && s->dbScoped) {
    SetOfStrings scope = low_set_create_str(static_cast<int>(s->dbScope.size()) + 1);
    for (const std::string& db : s->dbScope) low_set_add_str(scope, db.c_str());
    st = objSetAttribute(*ctx, "DbScoped", "+");
    if (st == 0) st = objSetList(*ctx, "DbScope", scope);
    low_set_destroy(&scope);
  }
  if (st) {
    objDispose(*ctx);
    *ctx = nullptr;
  }
  return st;
}

// (className, relationship, ctx, objs inout, rels inout, mfail)
PLTstatus validateExpObjsCtxt(void** a) {
  ObjectPtr ctx = arg<ObjectPtr>(a, 2);
  SetOfObjects* objs = arg<SetOfObjects*>(a, 3);
  SetOfObjects* rels = arg<SetOfObjects*>(a, 4);
  *arg<integer*>(a, 5) = 0;
  if (!ctx || !objs) return ctx ? PLT_ERR_ARG : 0;
  return keepInScope(ctx, *objs, rels ? *rels : nullptr);
}

struct Row {
  const char* key;
  methodPtr_t entry;
};

const Row kRows[] = {
    {"PltRootExpSetGetRelObjs", expSetGetRelObjs},     {"PltRootExpandObject", expandObject},
    {"PltRootGetRelatedObjects", getRelatedObjects},   {"PltRootQueryObjectRelation", queryObjectRelation},
    {"PltRootQueryRelationObject", queryRelationObject}, {"PltRootSetUpContext", setUpContext},
    {"PltRootValidateExpObjsCtxt", validateExpObjsCtxt},
};

PLTstatus expandLookup(char* key, methodPtr_t* entry) {
  for (const Row& r : kRows)
    if (std::string(key) == r.key) {
      *entry = r.entry;
      return 0;
    }
  return PLT_ERR_NOMETHOD;
}

const int kRegistered = msgRegisterGetMethodPtr(expandLookup);

}  // namespace

extern "C" {

PLTstatus ulyFindObjectInSet(SetOfObjects set, PLTconstString attr, PLTconstString value, int* pos) {
  (void)kRegistered;
  if (!attr || !pos) return PLT_ERR_ARG;
  *pos = -1;
  if (!value) return 0;
  for (int i = 0; i < low_set_size(set); ++i) {
    ObjectPtr o = static_cast<ObjectPtr>(low_set_get(set, i));
    string v = nullptr;
    if (o && objGetAttribute(o, attr, &v) == 0 && v && std::string(v) == value) {
      *pos = i;
      return 0;
    }
  }
  return 0;
}

int low_set_find(SetOfObjects set, void* element) {
  for (int i = 0; i < low_set_size(set); ++i)
    if (low_set_get(set, i) == element) return i;
  return -1;
}

PLTstatus objCopyAttribute(ObjectPtr target, ObjectPtr source, PLTconstString attr) {
  if (!target || !source || !attr) return PLT_ERR_ARG;
  string v = nullptr;
  PLTstatus st = objGetAttribute(source, attr, &v);
  return st ? st : objSetAttribute(target, attr, v);
}

PLTstatus metaIsClassAttribute(MetaPtr meta, PLTconstString cls, PLTconstString attr, int* flag) {
  if (!meta || !cls || !attr || !flag) return PLT_ERR_ARG;
  *flag = 0;
  if (!plt::findClass(meta, cls)) return PLT_ERR_NOTFOUND;
  *flag = std::string(attr) == "OBID" || std::string(attr) == "Class" || plt::findAttr(meta, cls, attr) ? 1 : 0;
  return 0;
}

}  // extern "C"
