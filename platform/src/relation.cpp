// The platform's relation and stored-object messages (CreateRelation2 with its hooks,
// CreateTempRelation, DeleteRelation2, GetItemObjOfRel, UpdateDbObject, ExpandObject3),
// its browser messages and display hooks, and the schema's drop and relationship lines they read. The messages are bound
// through a lookup of their own, registered when the library loads.
#include "plt/relation.h"

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "internal.h"
#include "plt/browser.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/sys.h"

// The platform's own send stubs (generated from schema/platform.msgdecl into libplt) that
// fire the hooks; the generated header is not on the platform's include path.
PLT_BEGIN_C
PLTstatus _ValidateForCreateRelAtClass(PLTconstString, int, ObjectPtr, ObjectPtr, ObjectPtr, integer*);
PLTstatus _DoCreateRelPostAtClass(PLTconstString, int, ObjectPtr, ObjectPtr, SetOfStrings*, SetOfObjects*,
                                  integer*);
PLTstatus _DoUpdatePreAtClass(PLTconstString, int, ObjectPtr, integer*);
PLT_END_C

namespace {

using plt::arg;

// ---- the schema's drop and relationship lines -------------------------------------

struct RelLines {
  std::string dir;
  MetaPtr meta = nullptr;
  std::map<std::string, std::vector<std::pair<std::string, int>>> relNames;  // class -> (name, side)
  std::map<std::string, std::pair<std::string, std::string>> ends;            // class -> end classes
};

const RelLines& relLines(MetaPtr meta) {
  static RelLines cached;
  plt::Home* h = plt::home();
  const std::string dir = h ? h->schemaDir : "";
  if (cached.meta == meta && cached.dir == dir) return cached;
  cached = RelLines{};
  cached.dir = dir;
  cached.meta = meta;
  DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
  std::vector<std::string> files;
  for (dirent* e = d ? readdir(d) : nullptr; e; e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 7 && n.compare(n.size() - 7, 7, ".schema") == 0) files.push_back(dir + "/" + n);
  }
  if (d) closedir(d);
  for (const std::string& f : files) {
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line.substr(0, line.find('#')));
      std::string kind, a, b, c, leftClass, rightClass;
      if (!(words >> kind >> a >> b >> c)) continue;
      if (kind == "relation") {
        cached.relNames[a].push_back({b, 1});
        cached.relNames[a].push_back({c, 2});
        if (words >> leftClass >> rightClass) cached.ends[a] = {leftClass, rightClass};
      }
    }
  }
  return cached;
}

std::vector<std::string> chain(MetaPtr meta, PLTconstString cls) {
  std::vector<std::string> v;
  for (string c = const_cast<char*>(cls); c;) {
    v.push_back(c);
    string p = nullptr;
    if (metaGetParent(meta, c, &p)) break;
    c = p;
  }
  return v;
}

// ---- small helpers ----------------------------------------------------------------

PLTstatus setIfAny(ObjectPtr obj, PLTconstString name, const std::string& value) {
  return objSetAttribute(obj, name, value.empty() ? nullptr : value.c_str());
}

int persistentClass(ObjectPtr obj) {
  MetaPtr meta = nullptr;
  string cls = nullptr;
  int flag = 0;
  if (oiMetaGetDefaultMeta(&meta) == 0 && objGetClass(obj, &cls) == 0) metaClassIsPersistent(meta, cls, &flag);
  return flag;
}

// ---- relations --------------------------------------------------------------------

// A relation object of `cls` between the two ends, in memory.
PLTstatus newRelation(PLTconstString cls, ObjectPtr left, ObjectPtr right, ObjectPtr* rel) {
  *rel = nullptr;
  PLTstatus st = objNew(cls, rel);
  if (st == 0) st = setIfAny(*rel, "Left", plt::textOf(left, "OBID"));
  if (st == 0) st = setIfAny(*rel, "Right", plt::textOf(right, "OBID"));
  if (st == 0) st = setIfAny(*rel, "CurDbName", plt::textOf(left, "CurDbName"));
  return st;
}

PLTstatus createRelation2(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr dialog = arg<ObjectPtr>(a, 1);
  ObjectPtr left = arg<ObjectPtr>(a, 2);
  ObjectPtr right = arg<ObjectPtr>(a, 3);
  ObjectPtr* out = arg<ObjectPtr*>(a, 4);
  integer* mfail = arg<integer*>(a, 5);
  *mfail = 0;
  if (plt::textOf(left, "OBID").empty() || plt::textOf(right, "OBID").empty()) return PLT_ERR_ARG;
  ObjectPtr rel = nullptr;
  PLTstatus st = newRelation(cls, left, right, &rel);
  // The ends' classes where the relation class has room for them (Relation and below).
  if (st == 0 && setIfAny(rel, "LeftClass", plt::textOf(left, "Class")) == 0)
    st = setIfAny(rel, "RightClass", plt::textOf(right, "Class"));
  if (st == 0) return plt::createWithHooks(rel, left, right, dialog, out, mfail);
  objDispose(rel);
  return st;
}

PLTstatus createTempRelation(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr* out = arg<ObjectPtr*>(a, 3);
  *arg<integer*>(a, 4) = 0;
  *out = nullptr;
  ObjectPtr rel = nullptr;
  PLTstatus st = newRelation(cls, arg<ObjectPtr>(a, 1), arg<ObjectPtr>(a, 2), &rel);
  string obid = nullptr;
  if (st == 0) st = sysGetTempName("", &obid);
  if (st == 0) st = objSetAttribute(rel, "OBID", obid);
  nlsStrFree(obid);
  *out = rel;
  return st;
}

// Deletes a stored object with the relations that end at it.
PLTstatus deleteStored(ObjectPtr obj) {
  const std::string obid = plt::textOf(obj, "OBID");
  if (obid.empty()) return PLT_ERR_ARG;
  PLTstatus st = 0;
  for (const char* end : {"Left", "Right"}) {
    SetOfObjects rels = nullptr;
    st = dbQueryAttr("Relation", end, 0, obid.c_str(), &rels);
    for (int i = 0; st == 0 && i < low_set_size(rels); ++i)
      st = dbDeleteObject(plt::textOf(static_cast<ObjectPtr>(low_set_get(rels, i)), "OBID").c_str());
    ulyObjDisposeAll(&rels);
    if (st) return st;
  }
  return dbDeleteObject(obid.c_str());
}

PLTstatus deleteRelation2(void** a) {
  *arg<integer*>(a, 1) = 0;
  return deleteStored(arg<ObjectPtr>(a, 0));
}

PLTstatus getItemObjOfRel(void** a) {
  ObjectPtr rel = arg<ObjectPtr>(a, 0);
  integer side = arg<integer>(a, 1);
  ObjectPtr* item = arg<ObjectPtr*>(a, 2);
  *arg<integer*>(a, 3) = 0;
  *item = nullptr;
  if (side != 1 && side != 2) return PLT_ERR_ARG;
  const std::string obid = plt::textOf(rel, side == 1 ? "Left" : "Right");
  return obid.empty() ? PLT_ERR_NOTFOUND : dbLoadObject(obid.c_str(), item);
}

PLTstatus updateDbObject(void** a) {
  ObjectPtr obj = arg<ObjectPtr>(a, 0);
  integer* mfail = arg<integer*>(a, 1);
  *mfail = 0;
  if (!obj) return PLT_ERR_ARG;
  PLTstatus st = _DoUpdatePreAtClass(nullptr, 0, obj, mfail);
  // A dynamic object lives in memory only: its update hook runs, and nothing is stored.
  if (st == 0 && *mfail == 0 && persistentClass(obj)) st = dbStoreObject(obj);
  return st;
}

// The objects at the other end of the stored relations of `relClass` (and below) that
// leave `obj` through `relationship`, with those relations, as two parallel new sets.
PLTstatus expandStored(PLTconstString relClass, ObjectPtr obj, PLTconstString relationship,
                       SetOfObjects* objs, SetOfObjects* rels) {
  *objs = nullptr;
  *rels = nullptr;
  MetaPtr meta = nullptr;
  int side = 0, persistent = 0;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = metaGetRelationshipSide(meta, relClass, relationship, &side);
  if (st == 0) st = metaClassIsPersistent(meta, relClass, &persistent);
  if (st || side == 0) return st ? st : PLT_ERR_NOTFOUND;
  const std::string obid = plt::textOf(obj, "OBID");
  if (!persistent || obid.empty()) return 0;  // relations in memory are the holder's business
  plt::ReadSnapshot snapshot;
  SetOfObjects found = nullptr;
  st = dbQueryAttr(relClass, side == 1 ? "Left" : "Right", 0, obid.c_str(), &found);
  for (int i = 0; st == 0 && i < low_set_size(found); ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(found, i));
    ObjectPtr other = nullptr;
    st = dbLoadObject(plt::textOf(rel, side == 1 ? "Right" : "Left").c_str(), &other);
    if (st == PLT_ERR_NOTFOUND) {  // an end that is gone is no hit
      st = 0;
      continue;
    }
    if (st == 0) ulyAddObjectToSet(objs, other);
    if (st == 0) ulyCopyObjectToSet(rels, rel);
  }
  ulyObjDisposeAll(&found);
  return st;
}

PLTstatus expandObject3(void** a) {
  *arg<integer*>(a, 7) = 0;
  return expandStored(arg<PLTconstString>(a, 0), arg<ObjectPtr>(a, 1), arg<PLTconstString>(a, 2),
                      arg<SetOfObjects*>(a, 5), arg<SetOfObjects*>(a, 6));
}

// The relation class that declares the relationship for objects of this class' chain:
// the first relation line naming it.
std::string relClassOf(PLTconstString relationship) {
  MetaPtr meta = nullptr;
  if (oiMetaGetDefaultMeta(&meta)) return "";
  for (const auto& [cls, names] : relLines(meta).relNames)
    for (const auto& n : names)
      if (n.first == relationship) return cls;
  return "";
}

PLTstatus expandInWindow(void** a) {
  ObjectPtr obj = arg<ObjectPtr>(a, 0);
  PLTconstString relationship = arg<PLTconstString>(a, 1);
  *arg<integer*>(a, 2) = 0;
  const std::string relClass = relClassOf(relationship);
  if (relClass.empty()) return PLT_ERR_NOTFOUND;
  SetOfObjects objs = nullptr, rels = nullptr;
  PLTstatus st = expandStored(relClass.c_str(), obj, relationship, &objs, &rels);
  if (st == 0 && objs) st = uiExpandObject(objs, rels, obj, relationship);
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);
  return st;
}

// ---- browser messages and display hooks -------------------------------------------

// A redraw asks each object for its name and icons again, as the browser computes them
// before it draws (so an item's icons follow a mark set just before), on a copy: the
// sender's objects stay as they are. A failing display message fails the redraw.
PLTstatus redraw(SetOfObjects objects, integer* mfail) {
  SetOfObjects faces = nullptr;
  PLTstatus st = 0;
  for (int i = 0; st == 0 && *mfail == 0 && i < low_set_size(objects); ++i) {
    ObjectPtr copy = nullptr;
    st = objCopy(static_cast<ObjectPtr>(low_set_get(objects, i)), &copy);
    if (st == 0) st = ulyAddObjectToSet(&faces, copy);
    if (st == 0) st = _InflateDisplayedNameAtClass(nullptr, 0, copy, mfail);
    if (st == 0 && *mfail == 0) st = _InflateDisplayedIconsAtClass(nullptr, 0, copy, mfail);
  }
  if (st == 0 && *mfail == 0 && faces) st = uiReplaceObjects(faces);
  ulyObjDisposeAll(&faces);
  return st;
}

// (className, objs, flag1, flag2, mfail)
PLTstatus refreshItObjSet(void** a) {
  integer* mfail = arg<integer*>(a, 4);
  *mfail = 0;
  return redraw(arg<SetOfObjects>(a, 1), mfail);
}

// (className, objs, rels, mfail): the relations that reach the objects are not drawn.
PLTstatus refreshItemD(void** a) {
  integer* mfail = arg<integer*>(a, 3);
  *mfail = 0;
  return redraw(arg<SetOfObjects>(a, 1), mfail);
}

// (this, flag1, flag2, mfail): the one object redrawn.
PLTstatus refreshObjectD(void** a) {
  integer* mfail = arg<integer*>(a, 3);
  *mfail = 0;
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  if (!self) return PLT_ERR_ARG;
  SetOfObjects one = low_set_create(1);
  low_set_add(one, self);
  PLTstatus st = redraw(one, mfail);
  low_set_destroy(&one);
  return st;
}

// Hooks whose default has nothing to compute: instance (this, mfail), class (class, set, mfail).
PLTstatus nothingInstance(void** a) {
  *arg<integer*>(a, 1) = 0;
  return 0;
}

PLTstatus nothingForSet(void** a) {
  *arg<integer*>(a, 2) = 0;
  return 0;
}

struct Row {
  const char* key;
  methodPtr_t entry;
};

const Row kRows[] = {
    {"PltRootCreateRelation2", createRelation2},
    {"PltRootCreateTempRelation", createTempRelation},
    {"PltRootDeleteRelation2", deleteRelation2},
    {"PltRootExpandObject3", expandObject3},
    {"PltRootExpandObjectInWindowDP", expandInWindow},
    {"PltRootExpandObjectToWindowDP", expandInWindow},
    {"PltRootGetItemObjOfRel", getItemObjOfRel},
    {"PltRootInflateDisplayedIcons", nothingInstance},
    {"PltRootInflateDisplayedPopups", nothingInstance},
    {"PltRootInflateObjSetDspInfo", nothingForSet},
    {"PltRootRefreshItObjSet", refreshItObjSet},
    {"PltRootRefreshItemD", refreshItemD},
    {"PltRootRefreshObjectD", refreshObjectD},
    {"PltRootUpdateDbObject", updateDbObject},
};

PLTstatus relationLookup(char* key, methodPtr_t* entry) {
  for (const Row& r : kRows)
    if (std::strcmp(key, r.key) == 0) {
      *entry = r.entry;
      return 0;
    }
  return PLT_ERR_NOMETHOD;
}

// The messages are there as soon as the platform library is loaded.
const int kRegistered = msgRegisterGetMethodPtr(relationLookup);

}  // namespace

extern "C" {

int ulyCompareOBIDS(ObjectPtr a, ObjectPtr b) {
  const std::string x = plt::textOf(a, "OBID"), y = plt::textOf(b, "OBID");
  return !x.empty() && x == y ? 1 : 0;
}

PLTstatus objCopyRelationAttributes(ObjectPtr target, ObjectPtr source) {
  (void)kRegistered;
  if (!target || !source) return PLT_ERR_ARG;
  MetaPtr meta = nullptr;
  string cls = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = objGetClass(source, &cls);
  if (st) return st;
  for (const plt::AttrDef* d : plt::allAttrs(meta, cls)) {
    const char* n = d->name.c_str();
    // The ends are the target's own: a display relation keeps its parent and child.
    if (d->name == "Left" || d->name == "Right" || d->name == "LeftClass" || d->name == "RightClass") continue;
    if (d->kind == plt::Kind::String || d->kind == plt::Kind::Integer) {
      string v = nullptr;
      st = objGetAttribute(source, n, &v);
      if (st == 0) st = plt::copyText(target, n, v);
    } else if (d->kind == plt::Kind::Object) {
      ObjectPtr v = nullptr;
      st = objGetObject(source, n, &v);
      if (st == 0) st = objSetObject(target, n, v);
    } else if (d->kind == plt::Kind::Objects) {
      SetOfObjects v = nullptr;
      st = objGetSetOfObjects(source, n, &v);
      if (st == 0) st = objSetSetOfObjects(target, n, v);
    }
    if (st == PLT_ERR_NOTFOUND) st = 0;  // declared on the source's class only
    if (st) return st;
  }
  return 0;
}

PLTstatus metaGetRelationshipSide(MetaPtr meta, PLTconstString relClass, PLTconstString relationship, int* side) {
  if (!meta || !relClass || !relationship || !side) return PLT_ERR_ARG;
  *side = 0;
  const RelLines& lines = relLines(meta);
  for (const std::string& c : chain(meta, relClass)) {
    auto it = lines.relNames.find(c);
    if (it == lines.relNames.end()) continue;
    for (const auto& n : it->second)
      if (n.first == relationship) {
        *side = n.second;
        return 0;
      }
  }
  return 0;
}

// The relationships of a relation class as its relation line declares them (the nearest
// line up the class's parent chain); the end classes only where the line names them.
PLTstatus metaGetRelation(MetaPtr meta, PLTconstString relClass, string* leftRelship, string* leftClass,
                          string* rightRelship, string* rightClass) {
  if (!meta || !relClass || !leftRelship || !leftClass || !rightRelship || !rightClass) return PLT_ERR_ARG;
  *leftRelship = *leftClass = *rightRelship = *rightClass = nullptr;
  if (!plt::findClass(meta, relClass)) return PLT_ERR_NOTFOUND;
  const RelLines& lines = relLines(meta);
  for (const std::string& c : chain(meta, relClass)) {
    auto it = lines.relNames.find(c);
    if (it == lines.relNames.end() || it->second.size() < 2) continue;
    *leftRelship = const_cast<char*>(it->second[0].first.c_str());
    *rightRelship = const_cast<char*>(it->second[1].first.c_str());
    auto e = lines.ends.find(c);
    if (e != lines.ends.end()) {
      *leftClass = const_cast<char*>(e->second.first.c_str());
      *rightClass = const_cast<char*>(e->second.second.c_str());
    }
    return 0;
  }
  return PLT_ERR_NOTFOUND;
}

}  // extern "C"

namespace plt {
PLTstatus expandRelations(PLTconstString relClass, ObjectPtr obj, PLTconstString relationship, SetOfObjects* objs,
                          SetOfObjects* rels) {
  return expandStored(relClass, obj, relationship, objs, rels);
}
std::string relationClassOf(PLTconstString relationship) { return relClassOf(relationship); }

PLTstatus createWithHooks(ObjectPtr rel, ObjectPtr left, ObjectPtr right, ObjectPtr dialog, ObjectPtr* out,
                          integer* mfail) {
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  PLTstatus st = _ValidateForCreateRelAtClass(nullptr, 0, rel, left, right, mfail);
  // The relation and what its post-create step adds stand or fall together.
  int frame = 0;
  if (st == 0 && *mfail == 0) st = dbBeginFrame(&frame);
  if (st == 0 && *mfail == 0) st = dbStoreObject(rel);
  if (st == 0 && *mfail == 0) st = _DoCreateRelPostAtClass(nullptr, 0, rel, dialog, &extraStr, &extraObj, mfail);
  // What a post step set on the relation without storing it is kept as well.
  if (st == 0 && *mfail == 0) st = dbStoreObject(rel);
  low_set_destroy(&extraStr);
  ulyObjDisposeAll(&extraObj);
  if (st == 0 && *mfail == 0) st = dbEndFrame(frame);
  if (st == 0 && *mfail == 0) {
    *out = rel;
    return 0;
  }
  if (frame) dbClearFrame(frame);
  objDispose(rel);
  return st;
}
}  // namespace plt
