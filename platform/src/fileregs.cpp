// The platform's messages of the save road over stored files and relations: ExpandObject2
// (an expansion named by the relation class or by the item class over it),
// ExtQueryObjectByOwner (one object of an owner's query), the registration of a file that
// was copied into a vault directory or a work location (ExtFindFitToRegister, RegisterAs),
// and DeleteItem (the stored object, the relations that name it and, for a registered
// file, its file on the host).
#include <string>

#include "files.h"
#include "internal.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/query.h"
#include "plt/relation.h"
#include "plt/nls.h"
#include "plt/set.h"
#include "plt/sm.h"

namespace {

using plt::arg;

// The vector's mfail, preset 0; null when the sender passed none.
integer* mfailAt(void** a, int i) {
  integer* m = arg<integer*>(a, i);
  if (m) *m = 0;
  return m;
}

// (className, obj, relationship, mode, objs out, rels out, mfail). The receiver is the
// relation class itself (its subclasses count too) or an item class, which the relation
// class that declares the relationship stands for. Every mode answers the stored
// relations; the mode only says how the caller means to use them.
PLTstatus expandObject2(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString relationship = arg<PLTconstString>(a, 2);
  SetOfObjects* objs = arg<SetOfObjects*>(a, 4);
  SetOfObjects* rels = arg<SetOfObjects*>(a, 5);
  if (!mfailAt(a, 6) || !cls || !relationship || !objs || !rels) return PLT_ERR_ARG;
  *objs = *rels = nullptr;
  MetaPtr meta = nullptr;
  int side = 0;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = metaGetRelationshipSide(meta, cls, relationship, &side);
  if (st) return st;
  const std::string relClass = side ? std::string(cls) : plt::relationClassOf(relationship);
  if (relClass.empty()) return PLT_ERR_NOTFOUND;
  return plt::expandRelations(relClass.c_str(), arg<ObjectPtr>(a, 1), relationship, objs, rels);
}

// (className, select, owner, obj out, mfail): the first object the select finds, none
// without a hit. The select already names the owner.
PLTstatus extQueryObjectByOwner(void** a) {
  ObjectPtr* out = arg<ObjectPtr*>(a, 3);
  if (!mfailAt(a, 4) || !out) return PLT_ERR_ARG;
  *out = nullptr;
  SetOfObjects hits = nullptr;
  PLTstatus st = dbQuerySelect(arg<PLTconstString>(a, 0), arg<SqlPtr>(a, 1), nullptr, &hits);
  if (st == 0 && low_set_size(hits) > 0) *out = static_cast<ObjectPtr>(low_set_remove(hits, 0));
  ulyObjDisposeAll(&hits);
  return st;
}

// The part of `path` below the directory `dir`, when `path` lies below it; empty otherwise.
std::string below(const std::string& dir, const std::string& path) {
  if (dir.empty() || path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return "";
  const char last = dir.back();
  if (last == '/' || last == '\\') return path.substr(dir.size());
  const char next = path[dir.size()];
  return next == '/' || next == '\\' ? path.substr(dir.size() + 1) : "";
}

// The stored owner (vault directory or work location) on the host whose directory holds
// the path, the deepest where several do, with the path below it; none when no owner does.
PLTstatus ownerOf(PLTconstString host, const std::string& path, ObjectPtr* owner, std::string* rel) {
  *owner = nullptr;
  rel->clear();
  SetOfObjects owners = nullptr;
  PLTstatus st = dbQueryAttr("Owner", "HostName", 0, host, &owners);
  int pick = -1;
  size_t depth = 0;
  for (int i = 0; st == 0 && i < low_set_size(owners); ++i) {
    const std::string dir = plt::textOf(static_cast<ObjectPtr>(low_set_get(owners, i)), "FullPath");
    const std::string r = below(dir, path);
    if (!r.empty() && dir.size() >= depth &&
        plt::heldByLocation(static_cast<ObjectPtr>(low_set_get(owners, i)), host, path)) {
      pick = i;
      depth = dir.size();
      *rel = r;
    }
  }
  if (pick >= 0) *owner = static_cast<ObjectPtr>(low_set_remove(owners, pick));
  ulyObjDisposeAll(&owners);
  return st;
}

// Whether a stored file object of the class (or below) names this path on this host.
PLTstatus isRegistered(PLTconstString cls, PLTconstString host, PLTconstString path, bool* registered) {
  *registered = false;
  SetOfObjects hits = nullptr;
  PLTstatus st = dbQueryAttr(cls, "FullPath", 0, path, &hits);
  for (int i = 0; st == 0 && i < low_set_size(hits); ++i)
    if (plt::textOf(static_cast<ObjectPtr>(low_set_get(hits, i)), "HostName") == host) *registered = true;
  ulyObjDisposeAll(&hits);
  return st;
}

// The file's path below its owner as the work location knows it, in the host's path
// format, where the file's class keeps them.
PLTstatus setWorkingPath(ObjectPtr file, PLTconstString host, const std::string& rel) {
  plt::Home* h = plt::home();
  if (!h || !h->meta) return PLT_ERR_NOTFOUND;
  const std::string cls = plt::textOf(file, "Class");
  string format = nullptr;  // the configuration's
  PLTstatus st = osGetOsType2(host, nullptr, &format);
  if (st == 0 && plt::findAttr(h->meta, cls, "WorkingRelativePath"))
    st = objSetAttribute(file, "WorkingRelativePath", rel.c_str());
  if (st == 0 && format && plt::findAttr(h->meta, cls, "WorkingPathFormat"))
    st = objSetAttribute(file, "WorkingPathFormat", format);
  return st;
}

PLTstatus setFileAttrs(ObjectPtr file, PLTconstString host, PLTconstString path, const std::string& rel,
                       ObjectPtr owner) {
  PLTstatus st = objSetAttribute(file, "HostName", host);
  if (st == 0) st = objSetAttribute(file, "FullPath", path);
  if (st == 0) st = objSetAttribute(file, "RelativePath", rel.c_str());
  if (st == 0) st = setWorkingPath(file, host, rel);
  if (st == 0) st = objSetAttribute(file, "OwnerDirName", plt::textOf(owner, "OwnerDirName").c_str());
  const std::string ownerName = plt::textOf(owner, "OwnerName");
  if (st == 0 && !ownerName.empty()) st = objSetAttribute(file, "OwnerName", ownerName.c_str());
  return st;
}

// (className, host, path, unregistered out, mfail): an object of the file class in memory
// that describes the file at the path, for RegisterAs. None when the file is not there,
// when no vault directory or work location holds it, or when a file object of the class
// already names it.
PLTstatus extFindFitToRegister(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString host = arg<PLTconstString>(a, 1);
  PLTconstString path = arg<PLTconstString>(a, 2);
  ObjectPtr* out = arg<ObjectPtr*>(a, 3);
  if (!mfailAt(a, 4) || !cls || !host || !path || !out) return PLT_ERR_ARG;
  *out = nullptr;
  integer code = -1;
  osAccess(host, nullptr, path, PLT_OS_EXISTS, &code);
  if (code != 0) return 0;
  bool registered = false;
  PLTstatus st = isRegistered(cls, host, path, &registered);
  if (st || registered) return st;
  ObjectPtr owner = nullptr, file = nullptr;
  std::string rel;
  st = ownerOf(host, path, &owner, &rel);
  if (st == 0 && owner) st = objNew(cls, &file);
  if (st == 0 && file) st = setFileAttrs(file, host, path, rel, owner);
  objDispose(owner);
  if (st) {
    objDispose(file);
    return st;
  }
  *out = file;
  return 0;
}

// (className, unregistered, registered out, mfail): the file stored as a new object of the
// class, owned by the owner the unregistered object names; none when it names no file or
// owner, or when the file was registered meanwhile.
PLTstatus registerAs(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr unreg = arg<ObjectPtr>(a, 1);
  ObjectPtr* out = arg<ObjectPtr*>(a, 2);
  if (!mfailAt(a, 3) || !cls || !unreg || !out) return PLT_ERR_ARG;
  *out = nullptr;
  const std::string host = plt::textOf(unreg, "HostName"), path = plt::textOf(unreg, "FullPath");
  if (host.empty() || path.empty() || plt::textOf(unreg, "OwnerDirName").empty()) return 0;
  bool registered = false;
  PLTstatus st = isRegistered(cls, host.c_str(), path.c_str(), &registered);
  if (st || registered) return st;
  ObjectPtr file = nullptr;
  st = objNew(cls, &file);
  for (const char* attr : {"HostName", "FullPath", "RelativePath", "OwnerDirName", "OwnerName"})
    if (st == 0) st = objCopyAttribute(file, unreg, attr);
  if (st == 0) st = setWorkingPath(file, host.c_str(), plt::textOf(unreg, "RelativePath"));
  if (st == 0) st = dbStoreObject(file);
  if (st) {
    objDispose(file);
    return st;
  }
  *out = file;
  return 0;
}

// (className, pathFormat, path, argument out, mfail): an object of the file class in
// memory for the file at the path on the session's work host, outside any vault or work
// location: HostName, FullPath and RelativePath (the path's last component in its format).
// None when the file is not there, the format is unknown or a file object of the class
// already names it.
PLTstatus constructArgsRegUnMan(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString format = arg<PLTconstString>(a, 1);
  PLTconstString path = arg<PLTconstString>(a, 2);
  ObjectPtr* out = arg<ObjectPtr*>(a, 3);
  if (!mfailAt(a, 4) || !cls || !path || !out) return PLT_ERR_ARG;
  *out = nullptr;
  string host = nullptr;
  PLTstatus st = smGetSessionCurWrkHost(&host);
  if (st) return st;
  string tail = sysIndGetPathTail(sysIndPathFormatFromStr(format), path);
  integer code = -1;
  osAccess(host, nullptr, path, PLT_OS_EXISTS, &code);
  bool registered = false;
  if (tail && *tail && code == 0) st = isRegistered(cls, host, path, &registered);
  ObjectPtr file = nullptr;
  if (st == 0 && tail && *tail && code == 0 && !registered) {
    st = objNew(cls, &file);
    if (st == 0) st = objSetAttribute(file, "HostName", host);
    if (st == 0) st = objSetAttribute(file, "FullPath", path);
    if (st == 0) st = objSetAttribute(file, "RelativePath", tail);
  }
  nlsStrFree(tail);
  if (st) {
    objDispose(file);
    return st;
  }
  *out = file;
  return 0;
}

// (className, argument, registered out, mfail): the unmanaged file stored as a new object
// of the class without owner; none when the argument names no file or the file was
// registered meanwhile.
PLTstatus registerUnmanaged(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr args = arg<ObjectPtr>(a, 1);
  ObjectPtr* out = arg<ObjectPtr*>(a, 2);
  if (!mfailAt(a, 3) || !cls || !args || !out) return PLT_ERR_ARG;
  *out = nullptr;
  const std::string host = plt::textOf(args, "HostName"), path = plt::textOf(args, "FullPath");
  if (host.empty() || path.empty()) return 0;
  bool registered = false;
  PLTstatus st = isRegistered(cls, host.c_str(), path.c_str(), &registered);
  if (st || registered) return st;
  ObjectPtr file = nullptr;
  st = objNew(cls, &file);
  for (const char* attr : {"HostName", "FullPath", "RelativePath"})
    if (st == 0) st = objCopyAttribute(file, args, attr);
  if (st == 0) st = dbStoreObject(file);
  if (st) {
    objDispose(file);
    return st;
  }
  *out = file;
  return 0;
}

// The relations of every class that name the object at either end, removed.
PLTstatus deleteRelationsOf(const std::string& obid) {
  PLTstatus st = 0;
  for (const char* end : {"Left", "Right"}) {
    SetOfObjects rels = nullptr;
    st = dbQueryAttr("Relation", end, 0, obid.c_str(), &rels);
    for (int i = 0; st == 0 && i < low_set_size(rels); ++i)
      st = dbDeleteObject(plt::obidOf(static_cast<ObjectPtr>(low_set_get(rels, i))).c_str());
    ulyObjDisposeAll(&rels);
    if (st) break;
  }
  return st;
}

// (this, mfail): the stored object and the relations that name it go; a registered file
// (one with an owner) also loses its file on the host. An object that is not stored has
// nothing to delete.
PLTstatus deleteItem(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  if (!mfailAt(a, 1) || !self) return PLT_ERR_ARG;
  const std::string obid = plt::obidOf(self);
  if (obid.empty()) return PLT_ERR_NOTFOUND;
  ObjectPtr stored = nullptr;
  PLTstatus st = dbLoadObject(obid.c_str(), &stored);
  if (st == 0) st = deleteRelationsOf(obid);
  if (st == 0) st = dbDeleteObject(obid.c_str());
  const std::string host = plt::textOf(stored, "HostName"), path = plt::textOf(stored, "FullPath");
  // Only a file that lies in its location goes with its object.
  if (st == 0 && !plt::textOf(stored, "OwnerDirName").empty() && !host.empty() && !path.empty() &&
      plt::inItsLocation(stored)) {
    integer code = -1;
    osAccess(host.c_str(), nullptr, path.c_str(), PLT_OS_EXISTS, &code);
    if (code == 0) st = osRemove(host.c_str(), nullptr, path.c_str());
  }
  objDispose(stored);
  return st;
}

struct Row {
  const char* key;
  methodPtr_t entry;
};

const Row kRows[] = {
    {"PltRootConstructArgsRegUnMan", constructArgsRegUnMan},
    {"PltRootDeleteItem", deleteItem},
    {"PltRootExpandObject2", expandObject2},
    {"PltRootExtFindFitToRegister", extFindFitToRegister},
    {"PltRootExtQueryObjectByOwner", extQueryObjectByOwner},
    {"PltRootRegisterAs", registerAs},
    {"PltRootRegisterUnmanaged", registerUnmanaged},
};

PLTstatus fileRegsLookup(char* key, methodPtr_t* entry) {
  for (const Row& r : kRows)
    if (std::string(key) == r.key) {
      *entry = r.entry;
      return 0;
    }
  return PLT_ERR_NOMETHOD;
}

// The messages are there as soon as the platform library is loaded.
[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(fileRegsLookup);

}  // namespace
