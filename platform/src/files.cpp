// Stored files and their owners: a file object names its owner (a vault directory or a
// work location, class Owner and below) by OwnerDirName and OwnerName, and the dynamic
// attributes that the owner gives it (InflateAllDynamicAttrs, or only its host and full
// path: InflateHostAndFullPath), the owner's class
// (InflateOwnerClass) and the account it is reached under (InflateUsrName) are filled
// from the owner object; FindOwnerObject finds an owner by its name. An item of a browser
// tree has no owner: its dynamic attributes are its displayed name and icons. A file without HostName or OwnerDirName lies on an unmanaged
// host: it has no owner to ask.
#include <cctype>
#include <climits>
#include <string>

#include "files.h"
#include "hosts.h"
#include "identity.h"
#include "internal.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"

namespace {

using plt::arg;

// Whether the object's class carries the owner of a file at all; an owner itself (a
// vault directory or a work location) names its own directory, not an owner.
bool isFile(ObjectPtr obj) {
  string v = nullptr, cls = nullptr;
  int owner = 0;
  if (!obj || objGetAttribute(obj, "OwnerDirName", &v) != 0 || objGetClass(obj, &cls) != 0) return false;
  return ulyIsSubClass("Owner", cls, &owner) == 0 && !owner;
}

// The owner object of a file: the stored owner of its OwnerDirName, the one of its
// OwnerName where several share the directory name; none for an unmanaged file.
PLTstatus findOwner(ObjectPtr file, ObjectPtr* owner) {
  *owner = nullptr;
  const std::string dir = plt::textOf(file, "OwnerDirName");
  if (dir.empty()) return 0;
  SetOfObjects hits = nullptr;
  PLTstatus st = dbQueryAttr("Owner", "OwnerDirName", 0, dir.c_str(), &hits);
  const std::string name = plt::textOf(file, "OwnerName");
  int pick = low_set_size(hits) > 0 ? 0 : -1;
  for (int i = 0; st == 0 && !name.empty() && i < low_set_size(hits); ++i)
    if (plt::textOf(static_cast<ObjectPtr>(low_set_get(hits, i)), "OwnerName") == name) {
      pick = i;
      break;
    }
  if (st == 0 && pick >= 0) *owner = static_cast<ObjectPtr>(low_set_remove(hits, pick));
  ulyObjDisposeAll(&hits);
  return st;
}

// The name of the file within its directory: what follows the last separator.
std::string tailOf(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The owner's directory joined with the file's relative path, in the directory's style.
std::string joined(const std::string& dir, const std::string& rel) {
  if (rel.empty() || dir.empty()) return dir;  // a location without a directory holds no path
  const char sep = dir.find('/') == std::string::npos && dir.find('\\') != std::string::npos ? '\\' : '/';
  return dir.back() == sep ? dir + rel : dir + sep + rel;
}

// Whether a path below a location, as its file object names it, stays there by its name:
// not absolute (a separator or a drive first) and no "." or ".." between separators of
// either kind.
bool staysByName(const std::string& rest) {
  if (rest.empty()) return true;
  if (rest[0] == '/' || rest[0] == '\\') return false;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) return false;
  for (size_t at = 0; at <= rest.size();) {
    size_t end = rest.find_first_of("/\\", at);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(at, end - at);
    if (part == "." || part == "..") return false;
    at = end + 1;
  }
  return true;
}

// The part of `path` after the location's directory `dir`; false when `path` does not
// begin with the directory (the location itself gives an empty part).
bool afterDir(const std::string& dir, const std::string& path, std::string* rest) {
  if (dir.empty() || path.compare(0, dir.size(), dir) != 0) return false;
  if (path.size() == dir.size()) {
    rest->clear();
    return true;
  }
  const char last = dir.back(), next = path[dir.size()];
  if (last == '/' || last == '\\') *rest = path.substr(dir.size());
  else if (next == '/' || next == '\\') *rest = path.substr(dir.size() + 1);
  else return false;
  return true;
}

// The place a host's path stands for on this machine once every link on its way is
// followed; false when the host is declared but the path leaves its root or loops, or is
// longer than the machine names: its links are not followed, so it has no place to hold.
// *known false: the host is not declared, so no file service reaches it either.
bool realPlace(const std::string& host, const std::string& path, std::string* real, bool* known) {
  plt::HostInfo h;
  *known = plt::resolveHost(host.c_str(), &h);
  if (!*known) return true;
  std::string local;
  const plt::AsServer server;  // where a location's files stand, as the server sees them
  return server.ok() && plt::mapPath(h, server, path.c_str(), &local) && local.size() < PATH_MAX &&
         plt::followLinks(local, real);
}

}  // namespace

namespace plt {

bool heldByLocation(ObjectPtr owner, const std::string& host, const std::string& path) {
  const std::string dir = textOf(owner, "FullPath");
  std::string rest;
  if (!afterDir(dir, path, &rest) || !staysByName(rest)) return false;
  // By its name it lies below the location; through the links on its way it must too, as
  // the file services will follow them. The location's own links count as its place.
  std::string realDir, realFile;
  bool dirKnown = false, fileKnown = false;
  if (!realPlace(textOf(owner, "HostName"), dir, &realDir, &dirKnown) ||
      !realPlace(host, path, &realFile, &fileKnown))
    return false;
  if (!dirKnown || !fileKnown) return dirKnown == fileKnown;
  if (realFile == realDir) return true;
  const std::string prefix = realDir == "/" ? realDir : realDir + "/";
  return realFile.compare(0, prefix.size(), prefix) == 0;
}

bool inItsLocation(ObjectPtr file) {
  ObjectPtr owner = nullptr;
  const bool held = findOwner(file, &owner) == 0 && owner &&
                    heldByLocation(owner, textOf(file, "HostName"), textOf(file, "FullPath"));
  objDispose(owner);
  return held;
}

}  // namespace plt

namespace {

PLTstatus setIfEmpty(ObjectPtr obj, const char* attr, const std::string& value) {
  if (!plt::textOf(obj, attr).empty() || value.empty()) return 0;
  return objSetAttribute(obj, attr, value.c_str());
}

// The file's host and full path from its owner: the owner's host, and the owner's
// directory joined with the file's relative path; values the file has already stay. A
// path that would lead out of the location (by "..", as an absolute name, or through a
// link) is no path of the file: it is given none, as a file that is not there.
PLTstatus fillHostAndFullPath(ObjectPtr file, ObjectPtr owner) {
  PLTstatus st = setIfEmpty(file, "HostName", plt::textOf(owner, "HostName"));
  int unset = 1;
  if (st == 0) st = objIsAttributeNull(file, "FullPath", &unset);
  const std::string held = plt::textOf(file, "FullPath"), rel = plt::textOf(file, "RelativePath");
  std::string path = held;
  if (unset && staysByName(rel)) path = joined(plt::textOf(owner, "FullPath"), rel);
  if (!path.empty() && !plt::heldByLocation(owner, plt::textOf(file, "HostName"), path)) path.clear();
  // An empty path is a path the file holds: the next inflation does not make one anew.
  if (st == 0 && (unset || path != held)) st = objSetAttribute(file, "FullPath", path.c_str());
  return st;
}

// Whether the object is an item of a browser tree: an item that lives in memory only (a
// dynamic class below PdmItem), whose name and icons its own class computes.
bool isTreeItem(ObjectPtr obj) {
  string cls = nullptr;
  int item = 0, dynamic = 0;
  plt::Home* h = plt::home();
  return obj && h && objGetClass(obj, &cls) == 0 && ulyIsSubClass("PdmItem", cls, &item) == 0 && item &&
         metaIsClassDynamic(h->meta, cls, &dynamic) == 0 && dynamic;
}

// A tree item's dynamic attributes are its face: the name and the icons, asked of the
// item's class so that its own implementations answer.
PLTstatus inflateTreeItem(ObjectPtr item, integer* mfail) {
  PLTstatus st = _InflateDisplayedNameAtClass(nullptr, 0, item, mfail);
  if (st == 0 && *mfail == 0) st = _InflateDisplayedIconsAtClass(nullptr, 0, item, mfail);
  return st;
}

// (this inout, mfail)
PLTstatus inflateAllDynamicAttrs(void** a) {
  ObjectPtr file = arg<ObjectPtr>(a, 0);
  integer* mfail = arg<integer*>(a, 1);
  *mfail = 0;
  // A tree item may carry a file's attributes too (the generic items stand below the
  // platform's data items), but its face is its own class's to compute.
  if (isTreeItem(file)) return inflateTreeItem(file, mfail);
  if (!isFile(file)) return 0;  // only files have an owner
  ObjectPtr owner = nullptr;
  PLTstatus st = findOwner(file, &owner);
  if (st == 0 && owner) {
    st = fillHostAndFullPath(file, owner);
    const std::string ownerName = plt::textOf(owner, "OwnerName");
    if (st == 0 && !ownerName.empty()) st = objSetAttribute(file, "OwnerName", ownerName.c_str());
  }
  std::string path = plt::textOf(file, "FullPath");
  if (path.empty()) path = plt::textOf(file, "RelativePath");
  if (st == 0 && !path.empty()) st = objSetAttribute(file, "PathTail", tailOf(path).c_str());
  objDispose(owner);
  return st;
}

// An owner's own host and root directory, those of its stored object where the one in
// hand lacks them.
PLTstatus fillOwnHostAndFullPath(ObjectPtr owner) {
  const std::string obid = plt::textOf(owner, "OBID");
  if (obid.empty() || (!plt::textOf(owner, "HostName").empty() && !plt::textOf(owner, "FullPath").empty())) return 0;
  ObjectPtr stored = nullptr;
  PLTstatus st = dbLoadObject(obid.c_str(), &stored);
  if (st == 0 && stored) st = setIfEmpty(owner, "HostName", plt::textOf(stored, "HostName"));
  if (st == 0 && stored) st = setIfEmpty(owner, "FullPath", plt::textOf(stored, "FullPath"));
  objDispose(stored);
  return st;
}

bool isOwner(ObjectPtr obj) {
  string cls = nullptr;
  int owner = 0;
  return obj && objGetClass(obj, &cls) == 0 && ulyIsSubClass("Owner", cls, &owner) == 0 && owner;
}

// (this inout, further, mfail): HostName and FullPath as InflateAllDynamicAttrs fills them,
// and nothing else; an owner (a vault directory, a work location) gets its own host and
// root directory, an unmanaged file none.
PLTstatus inflateHostAndFullPath(void** a) {
  ObjectPtr file = arg<ObjectPtr>(a, 0);
  *arg<integer*>(a, 2) = 0;
  if (isOwner(file)) return fillOwnHostAndFullPath(file);
  if (!isFile(file)) return 0;
  ObjectPtr owner = nullptr;
  PLTstatus st = findOwner(file, &owner);
  if (st == 0 && owner) st = fillHostAndFullPath(file, owner);
  objDispose(owner);
  return st;
}

// (this inout, mfail): OwnerClass is the owner's class, unset without an owner.
PLTstatus inflateOwnerClass(void** a) {
  ObjectPtr file = arg<ObjectPtr>(a, 0);
  *arg<integer*>(a, 1) = 0;
  if (!isFile(file)) return 0;
  ObjectPtr owner = nullptr;
  PLTstatus st = findOwner(file, &owner);
  string cls = nullptr;
  if (st == 0 && owner) st = objGetClass(owner, &cls);
  if (st == 0) st = objSetAttribute(file, "OwnerClass", cls);
  objDispose(owner);
  return st;
}

// (this inout, mfail): UsrName is the owner's account on the owner's host; a file on an
// unmanaged host gets none, and a name already there stays.
PLTstatus inflateUsrName(void** a) {
  ObjectPtr file = arg<ObjectPtr>(a, 0);
  *arg<integer*>(a, 1) = 0;
  if (!isFile(file)) return 0;
  ObjectPtr owner = nullptr;
  PLTstatus st = findOwner(file, &owner);
  if (st == 0 && owner) st = setIfEmpty(file, "UsrName", plt::textOf(owner, "UsrName"));
  objDispose(owner);
  return st;
}

// (className, ownerDirName, ownerName, ownerObj out, indicator out, mfail): the stored
// owner of the class (Owner or below) of that name (and directory name, when one is given), the first in creation order
// where several share them; *indicator how many do. None: no object, mfail 1001.
PLTstatus findOwnerObject(void** a) {
  PLTconstString dir = arg<PLTconstString>(a, 1);
  PLTconstString name = arg<PLTconstString>(a, 2);
  ObjectPtr* owner = arg<ObjectPtr*>(a, 3);
  integer* indicator = arg<integer*>(a, 4);
  integer* mfail = arg<integer*>(a, 5);
  *mfail = 0;
  if (!owner) return PLT_ERR_ARG;
  *owner = nullptr;
  if (indicator) *indicator = 0;
  const bool byName = name && *name, byDir = dir && *dir;
  if (!byName && !byDir) return PLT_ERR_ARG;
  SetOfObjects hits = nullptr;
  PLTconstString cls = arg<PLTconstString>(a, 0);  // Owner, or a class below it
  PLTstatus st = byName ? dbQueryAttr(cls, "OwnerName", 0, name, &hits) : dbQueryAttr(cls, "OwnerDirName", 0, dir, &hits);
  for (int i = low_set_size(hits) - 1; st == 0 && byName && byDir && i >= 0; --i)
    if (plt::textOf(static_cast<ObjectPtr>(low_set_get(hits, i)), "OwnerDirName") != dir)
      objDispose(static_cast<ObjectPtr>(low_set_remove(hits, i)));
  if (st == 0 && indicator) *indicator = low_set_size(hits);
  if (st == 0 && low_set_size(hits) > 0) *owner = static_cast<ObjectPtr>(low_set_remove(hits, 0));
  else if (st == 0) *mfail = 1001;
  ulyObjDisposeAll(&hits);
  return st;
}

// (className, hostName, usrName, fullPath, fileObj out, mfail): the file found there as
// an object of the class, none when nothing is there or the account may not see it.
PLTstatus findOnOsByUsr(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString host = arg<PLTconstString>(a, 1);
  PLTconstString user = arg<PLTconstString>(a, 2);
  PLTconstString path = arg<PLTconstString>(a, 3);
  ObjectPtr* file = arg<ObjectPtr*>(a, 4);
  integer* mfail = arg<integer*>(a, 5);
  if (!file || !mfail || !path) return PLT_ERR_ARG;
  *mfail = 0;
  *file = nullptr;
  integer code = -1;
  osAccess(host, user, path, PLT_OS_EXISTS, &code);  // the code tells; its status only repeats it
  if (code != 0) return 0;
  PLTstatus st = objNew(cls ? cls : "File", file);
  if (st == 0 && host) st = objSetAttribute(*file, "HostName", host);
  if (st == 0 && user) st = objSetAttribute(*file, "UsrName", user);
  if (st == 0) st = objSetAttribute(*file, "FullPath", path);
  if (st) {
    objDispose(*file);
    *file = nullptr;
  }
  return st;
}

PLTstatus filesLookup(char* key, methodPtr_t* entry) {
  const std::string k = key;
  if (k == "OwnerFindOwnerObject") *entry = findOwnerObject;
  else if (k == "FileFindOnOsByUsr") *entry = findOnOsByUsr;
  else if (k == "PltRootInflateAllDynamicAttrs") *entry = inflateAllDynamicAttrs;
  else if (k == "PltRootInflateHostAndFullPath") *entry = inflateHostAndFullPath;
  else if (k == "PltRootInflateOwnerClass") *entry = inflateOwnerClass;
  else if (k == "PltRootInflateUsrName") *entry = inflateUsrName;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(filesLookup);

}  // namespace
