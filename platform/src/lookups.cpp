// The platform's lookup messages: QueryWhere and QueryWhere3 with a select, Query2 with a
// query dialog or none, FindObjFromHandle, and the newest of an object's line:
// GetLatestRevision (by the platform's revision order) and GetLastCkiCkoSequence (along
// the successor relations).
#include <cstring>
#include <set>
#include <string>

#include "internal.h"
#include "plt/context.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/obj.h"
#include "plt/objlist.h"
#include "plt/query.h"
#include "plt/relation.h"
#include "plt/set.h"

namespace {

using plt::arg;

const char kSuccessorClass[] = "Successr";
const char kSuccessorOf[] = "SuccessorOfItem";

// The vector's mfail, preset 0; null when the sender passed none.
integer* mfailAt(void** a, int i) {
  integer* m = arg<integer*>(a, i);
  if (m) *m = 0;
  return m;
}

// (className, select, result out, mfail)
PLTstatus queryWhere(void** a) {
  SetOfObjects* result = arg<SetOfObjects*>(a, 2);
  if (!mfailAt(a, 3) || !result) return PLT_ERR_ARG;
  return dbQuerySelect(arg<PLTconstString>(a, 0), arg<SqlPtr>(a, 1), nullptr, result);
}

// (className, select, flags, option, result out, mfail): the flags ask nothing of this
// platform's store.
PLTstatus queryWhere3(void** a) {
  SetOfObjects* result = arg<SetOfObjects*>(a, 4);
  if (!mfailAt(a, 5) || !result) return PLT_ERR_ARG;
  return dbQuerySelect(arg<PLTconstString>(a, 0), arg<SqlPtr>(a, 1), nullptr, result);
}

PLTstatus joinAnd(SqlPtr* select, bool* first) {
  PLTstatus st = *first ? 0 : oiSqlWhereAND(select);
  *first = false;
  return st;
}

PLTstatus addMatch(SqlPtr* select, const char* attr, const char* value) {
  return std::strchr(value, '*') ? oiSqlWhereLikeEQ(select, attr, value) : oiSqlWhereEQ(select, attr, value);
}

// A list NAMEList of the dialog: any of its entries on NAME.
PLTstatus addAnyOf(SqlPtr* select, const std::string& attr, SetOfStrings entries, bool* first) {
  int used = 0;
  for (int i = 0; i < low_set_size(entries); ++i)
    if (*low_set_get_str(entries, i)) ++used;
  if (used == 0) return 0;
  PLTstatus st = joinAnd(select, first);
  if (st == 0) st = oiSqlWhereBegParen(select);
  for (int i = 0, n = 0; st == 0 && i < low_set_size(entries); ++i) {
    const char* v = low_set_get_str(entries, i);
    if (!*v) continue;
    if (n++) st = oiSqlWhereOR(select);
    if (st == 0) st = addMatch(select, attr.c_str(), v);
  }
  return st ? st : oiSqlWhereEndParen(select);
}

// The dialog's criteria on `cls`: each set string attribute that the class has, and each
// list NAMEList whose NAME the class has.
PLTstatus dialogSelect(MetaPtr meta, const std::string& cls, ObjectPtr dialog, SqlPtr* select) {
  string dcls = nullptr;
  PLTstatus st = objGetClass(dialog, &dcls);
  bool first = true;
  for (const plt::AttrDef* d : st ? std::vector<const plt::AttrDef*>{} : plt::allAttrs(meta, dcls)) {
    const std::string& name = d->name;
    if (d->kind == plt::Kind::String && name != "OBID" && name != "Class" && plt::findAttr(meta, cls, name)) {
      const std::string v = plt::textOf(dialog, name.c_str());
      if (v.empty()) continue;
      if ((st = joinAnd(select, &first)) == 0) st = addMatch(select, name.c_str(), v.c_str());
    } else if ((d->kind == plt::Kind::List || d->kind == plt::Kind::Strings) && name.size() > 4 &&
               name.compare(name.size() - 4, 4, "List") == 0) {
      const std::string target = name.substr(0, name.size() - 4);
      if (!plt::findAttr(meta, cls, target)) continue;
      SetOfStrings entries = nullptr;
      if ((st = objListGetList(dialog, name.c_str(), &entries)) == 0) st = addAnyOf(select, target, entries, &first);
    }
    if (st) break;
  }
  return st;
}

// (className, dialog may be null, result out, mfail): without a dialog every object of the
// class; with one, the objects its criteria select.
PLTstatus query2(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr dialog = arg<ObjectPtr>(a, 1);
  SetOfObjects* result = arg<SetOfObjects*>(a, 2);
  if (!mfailAt(a, 3) || !cls || !result) return PLT_ERR_ARG;
  *result = nullptr;
  plt::Home* h = plt::home();
  if (!h) return PLT_ERR_NOTFOUND;
  if (!plt::findClass(h->meta, cls)) return PLT_ERR_NOTFOUND;
  SqlPtr select = nullptr;
  PLTstatus st = oiSqlCreateSelect(&select);
  if (st == 0 && dialog) st = dialogSelect(h->meta, cls, dialog, &select);
  if (st == 0) st = dbQuerySelect(cls, select, nullptr, result);
  oiSqlDispose(&select);
  return st;
}

bool isUnder(const std::string& cls, PLTconstString ancestor) {
  int flag = 0;
  return ulyIsSubClass(ancestor, cls.c_str(), &flag) == 0 && flag;
}

// (className, handle, obj out, mfail): the handle is the object's OBID; an object that is
// not stored, or not of the class or below, is none.
PLTstatus findObjFromHandle(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString handle = arg<PLTconstString>(a, 1);
  ObjectPtr* out = arg<ObjectPtr*>(a, 2);
  if (!mfailAt(a, 3) || !cls || !out) return PLT_ERR_ARG;
  *out = nullptr;
  if (!handle || !*handle) return 0;
  ObjectPtr o = nullptr;
  PLTstatus st = dbLoadObject(handle, &o);
  if (st == PLT_ERR_NOTFOUND) return 0;
  string ocls = nullptr;
  if (st == 0) st = objGetClass(o, &ocls);
  if (st == 0 && isUnder(ocls, cls)) {
    *out = o;
    return 0;
  }
  objDispose(o);
  return st;
}

// (this, latest out, mfail): of the stored objects of exactly the object's class with its
// PartNumber, a copy of the one of the highest Revision (the first of equal ones); the
// object's own copy when none is stored.
PLTstatus getLatestRevision(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  ObjectPtr* out = arg<ObjectPtr*>(a, 1);
  if (!mfailAt(a, 2) || !self || !out) return PLT_ERR_ARG;
  *out = nullptr;
  string cls = nullptr;
  PLTstatus st = objGetClass(self, &cls);
  SetOfObjects same = nullptr;
  if (st == 0) st = dbQueryAttr(cls, "PartNumber", 0, plt::textOf(self, "PartNumber").c_str(), &same);
  ObjectPtr best = self;
  for (int i = 0; st == 0 && i < low_set_size(same); ++i) {
    ObjectPtr o = static_cast<ObjectPtr>(low_set_get(same, i));
    string ocls = nullptr;
    objGetClass(o, &ocls);
    if (std::strcmp(ocls, cls) != 0) continue;
    if (best == self ||
        pltCompareRevisions(plt::textOf(best, "Revision").c_str(), plt::textOf(o, "Revision").c_str()) < 0)
      best = o;
  }
  if (st == 0) st = objCopy(best, out);
  ulyObjDisposeAll(&same);
  return st;
}

// The first stored successor of `obid`, empty when it has none.
PLTstatus successorOf(const std::string& obid, std::string* next) {
  next->clear();
  SetOfObjects rels = nullptr;
  PLTstatus st = dbQueryAttr(kSuccessorClass, "Left", 0, obid.c_str(), &rels);
  if (st == 0 && low_set_size(rels) > 0) *next = plt::textOf(static_cast<ObjectPtr>(low_set_get(rels, 0)), "Right");
  ulyObjDisposeAll(&rels);
  return st;
}

// (this, last out, mfail): a stored copy of the last object along the successor
// relations, or a copy of the object itself when it has no successor. A line that comes
// back on itself ends where it would repeat.
PLTstatus getLastCkiCkoSequence(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  ObjectPtr* out = arg<ObjectPtr*>(a, 1);
  if (!mfailAt(a, 2) || !self || !out) return PLT_ERR_ARG;
  *out = nullptr;
  MetaPtr meta = nullptr;
  int side = 0;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = metaGetRelationshipSide(meta, kSuccessorClass, kSuccessorOf, &side);
  if (st == 0 && side != 1) st = PLT_ERR_NOTFOUND;
  std::string last = plt::obidOf(self), next;
  std::set<std::string> seen{last};
  while (st == 0 && !last.empty() && (st = successorOf(last, &next)) == 0 && !next.empty() && seen.insert(next).second)
    last = next;
  if (st) return st;
  return last == plt::obidOf(self) ? objCopy(self, out) : dbLoadObject(last.c_str(), out);
}

struct Row {
  const char* key;
  methodPtr_t entry;
};

const Row kRows[] = {
    {"PltRootFindObjFromHandle", findObjFromHandle},
    {"PltRootGetLastCkiCkoSequence", getLastCkiCkoSequence},
    {"PltRootGetLatestRevision", getLatestRevision},
    {"PltRootQuery2", query2},
    {"PltRootQueryWhere", queryWhere},
    {"PltRootQueryWhere3", queryWhere3},
};

PLTstatus lookupsLookup(char* key, methodPtr_t* entry) {
  for (const Row& r : kRows)
    if (std::strcmp(key, r.key) == 0) {
      *entry = r.entry;
      return 0;
    }
  return PLT_ERR_NOMETHOD;
}

// The messages are there as soon as the platform library is loaded.
[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(lookupsLookup);

}  // namespace
