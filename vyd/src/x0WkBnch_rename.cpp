// x0WkBnch: new part numbers and instance names written into the CATIA files that still
// carry the old ones. The files are copied from their work locations into the rename
// directory on the user's work host, listed in the exchange file "renamefile.vyd", rewritten
// there by the external program "VYDRename" and copied back; what was put into the rename
// directory is removed again when the program succeeded.
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kFailed;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" PLTstatus vydx0WkBnchx3UpdateCatiaFiles(
    PLTconstString ClassName, SetOfObjects vParentProducts, SetOfStrings vParentPartNumbers,
    SetOfStrings vInstanceParentPNs, SetOfStrings vInstanceOldNames, SetOfStrings vInstanceNewNames,
    SetOfObjects vChildObjects, SetOfStrings vChildOldPartNumbers, SetOfStrings vChildPartNumbers,
    SetOfStrings vChildOldFileName, PLTconstString sCatiaEnvironment, SetOfStrings* vStats, integer* mfail);

namespace {

const char kLabel[] = "x0WkBnch:x3UpdateCatiaFiles";
const char kFunc[] = "vydx0WkBnchx3UpdateCatiaFiles";
const char kProgram[] = "VYDRename";
const char kExchangeFile[] = "renamefile.vyd";

struct Input {
  SetOfObjects parents, children;
  SetOfStrings parentPNs, instParentPNs, instOld, instNew, childOldPNs, childPNs, childOldFiles;
  const char* environment;
};

const char* str(SetOfStrings s, int i) { return i < low_set_size(s) ? low_set_get_str(s, i) : nullptr; }
ObjectPtr obj(SetOfObjects s, int i) { return static_cast<ObjectPtr>(low_set_get(s, i)); }

// The rename run: the client, the directory and what the message put there.
struct Run {
  std::string host, user, dir;
  char sep = '/';
  std::vector<std::string> created;  // removal list, in creation order
  sysObjSet* mgr = nullptr;
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() { sys_objset_rm(&mgr); }
  std::string path(const std::string& name) const { return dir + sep + name; }
};

// The sizes within each group agree, and the children's old names are plain file names
// (a name with a separator or "..", copied in, would overwrite a file outside the
// directory and later be removed).
bool validInput(const Input& in) {
  const int parents = low_set_size(in.parents);
  if (parents != low_set_size(in.parentPNs)) return false;
  const int inst = low_set_size(in.instParentPNs);
  if (inst != low_set_size(in.instOld) || inst != low_set_size(in.instNew)) return false;
  const int children = low_set_size(in.children);
  if (children != low_set_size(in.childOldPNs) || children != low_set_size(in.childPNs) ||
      children != low_set_size(in.childOldFiles))
    return false;
  for (int i = 0; i < children; ++i)
    if (obj(in.children, i) && !x7IsPlainFileName(str(in.childOldFiles, i))) return false;
  return true;
}

PLTstatus checkEditRights(SetOfObjects set, integer* mfail) {
  for (int i = 0; i < low_set_size(set); ++i) {
    ObjectPtr o = obj(set, i);
    if (!o) continue;
    if (_ValidateMsgAccessAtClass(nullptr, 0, o, "Edit", mfail) != 0) {
      feput_trace_failed(kLabel, "_ValidateMsgAccessAtClass Edit");
      *mfail = kFailed;
      return 0;
    }
    if (*mfail) {
      feput_trace_mfailed(kLabel, "_ValidateMsgAccessAtClass Edit");
      return 0;
    }
  }
  return 0;
}

// Binds the configuration to the work host for one lookup and undoes it on every path.
struct HostBinding {
  PLTstatus status;
  explicit HostBinding(const char* host) : status(cfgSetHostName(host)) {}
  ~HostBinding() {
    if (status == 0) cfgSetHostName(nullptr);
  }
};

PLTstatus renameDirectory(Run& r, integer* mfail) {
  string host = nullptr, user = nullptr;  // the platform's; kept as copies
  G0_CALL(kLabel, "smGetSessionCurWrkHost", smGetSessionCurWrkHost(&host));
  G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&user));
  if (!host || !*host || !user || !*user) {
    feput_trace(kLabel, "No work host or user name");
    *mfail = kFailed;
    return 0;
  }
  r.host = host;
  r.user = user;
  {
    HostBinding bound(r.host.c_str());
    G0_CALL(kLabel, "cfgSetHostName", bound.status);
    string dir = nullptr;  // the platform's
    G0_CALL(kLabel, "cfgGetValue VYDRMAP", cfgGetValue("VYDRMAP", &dir));
    r.dir = dir ? dir : "";
  }
  integer perm = 0;
  if (!r.dir.empty()) {
    Str dir;
    dir.reset(nlsStrDup(r.dir.c_str()));
    G0_STEP(kLabel, "x7CheckPermsOnExchngMap", x7CheckPermsOnExchngMap(dir.p, &perm, mfail));
  }
  if (perm != 1) {
    G0_CALL(kLabel, "uiShowText1 23x0WkBnch010",
            uiShowText1("23x0WkBnch010", "PATH", r.dir.c_str(), 0, *mfail, kUnit, kFunc, __LINE__));
    *mfail = kFailed;
    return 0;
  }
  string os = nullptr;  // the platform's
  G0_CALL(kLabel, "osGetOsType2", osGetOsType2(r.host.c_str(), r.user.c_str(), &os));
  if (same(os, "UNIX")) {
    r.sep = '/';
  } else if (same(os, "WINDOWS")) {
    r.sep = '\\';
  } else {
    feput_trace(kLabel, "The work host's operating system is neither UNIX nor WINDOWS");
    *mfail = kFailed;
  }
  return 0;
}

// A file object's owner, host and file, its dynamic attributes inflated first.
struct FileOf {
  Str owner;
  const char* host = nullptr;
  const char* fullPath = nullptr;
};

PLTstatus fileOf(ObjectPtr o, FileOf& f, integer* mfail) {
  G0_STEP(kLabel, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, o, mfail));
  G0_STEP(kLabel, "x7GetUsrName", x7GetUsrName(o, f.owner.out(), mfail));
  f.host = attr(o, "HostName");
  f.fullPath = attr(o, "FullPath");
  return 0;
}

// The object's name in the rename directory: its exchange-map name and its class's
// suffix (none: the name alone).
PLTstatus renamedPath(const Run& r, ObjectPtr o, std::string& path, integer* mfail) {
  G0_STEP(kLabel, "_x3InflateExMapNameV5AtClass", _x3InflateExMapNameV5AtClass(nullptr, 0, o, mfail));
  const char* name = attr(o, "x0ExMapName");
  Str suffix;
  G0_STEP(kLabel, "g7fepGetConstant FileNameSuffixC",
          g7fepGetConstant(attr(o, "Class"), "FileNameSuffixC", suffix.out(), mfail));
  std::string file = name ? name : "";
  if (suffix.c() && *suffix.c()) file += std::string(".") + suffix.c();
  path = r.path(file);
  return 0;
}

PLTstatus copy(const char* fromHost, const char* fromUser, const char* from, const char* toHost, const char* toUser,
               const char* to, integer* mfail) {
  G0_STEP(kLabel, "_x3CopyWorklocDir",
          _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, fromHost, fromUser, toHost, toUser, from, to, nullptr, PLT_OS_WRITE,
                            mfail));
  return 0;
}

PLTstatus newObject(Run& r, std::string& keys, sysObj** o, integer* mfail) {
  Str key;
  G0_STEP(kLabel, "g7CreateOBID", g7CreateOBID(key.out(), mfail));
  sys_objset_obj_create(r.mgr, key.c(), o);
  if (!keys.empty()) keys += ' ';
  keys += std::string("{") + key.c() + "}";
  return 0;
}

void slot(sysObj* o, const char* name, const char* value) { sys_obj_slot_set(o, name, value ? value : ""); }

PLTstatus copyInParents(const Input& in, Run& r, std::string& keys, integer* mfail) {
  for (int i = 0; i < low_set_size(in.parents); ++i) {
    ObjectPtr o = obj(in.parents, i);
    if (!o) continue;
    FileOf f;
    std::string path;
    G0_STEP(kLabel, "parent file", fileOf(o, f, mfail));
    G0_STEP(kLabel, "parent name", renamedPath(r, o, path, mfail));
    G0_STEP(kLabel, "copy in", copy(f.host, f.owner.c(), f.fullPath, r.host.c_str(), r.user.c_str(), path.c_str(), mfail));
    r.created.push_back(path);
    sysObj* x = nullptr;
    G0_STEP(kLabel, "parent object", newObject(r, keys, &x, mfail));
    slot(x, "EXTERNAL_LOCATION", path.c_str());
    slot(x, "PARTNUMBER", str(in.parentPNs, i));
  }
  return 0;
}

PLTstatus copyInChildren(const Input& in, Run& r, std::string& keys, integer* mfail) {
  for (int i = 0; i < low_set_size(in.children); ++i) {
    ObjectPtr o = obj(in.children, i);
    if (!o) continue;
    FileOf f;
    G0_STEP(kLabel, "child file", fileOf(o, f, mfail));
    const std::string oldPath = r.path(str(in.childOldFiles, i));
    G0_STEP(kLabel, "copy in",
            copy(f.host, f.owner.c(), f.fullPath, r.host.c_str(), r.user.c_str(), oldPath.c_str(), mfail));
    r.created.push_back(oldPath);
    sysObj* x = nullptr;
    G0_STEP(kLabel, "child object", newObject(r, keys, &x, mfail));
    slot(x, "EXTERNAL_LOCATION", oldPath.c_str());
    slot(x, "NEW_PARTNUMBER", str(in.childPNs, i));
    slot(x, "PARTNUMBER", str(in.childOldPNs, i));
    std::string newPath;
    G0_STEP(kLabel, "child name", renamedPath(r, o, newPath, mfail));
    slot(x, "NEW_EXTERNAL_LOCATION", newPath.c_str());
  }
  return 0;
}

PLTstatus listInstances(const Input& in, Run& r, std::string& keys, integer* mfail) {
  for (int i = 0; i < low_set_size(in.instParentPNs); ++i) {
    sysObj* x = nullptr;
    G0_STEP(kLabel, "instance object", newObject(r, keys, &x, mfail));
    slot(x, "PARENT_PARTNUMBER", str(in.instParentPNs, i));
    slot(x, "INSTANCENAME", str(in.instOld, i));
    slot(x, "NEW_INSTANCENAME", str(in.instNew, i));
  }
  return 0;
}

// Runs the program on the exchange file: its exit code, -1 when it did not run.
integer runProgram(const std::string& exchangeFile, const char* environment) {
  std::vector<char*> argv{const_cast<char*>(kProgram), const_cast<char*>(exchangeFile.c_str())};
  if (environment) argv.push_back(const_cast<char*>(environment));
  argv.push_back(nullptr);
  return osExecuteSync(nullptr, nullptr, kProgram, argv.data());
}

// Copies each file of the set back from its name in the rename directory to its work
// location; a child's file there (new name) joins the removal list.
PLTstatus copyBackSet(SetOfObjects set, bool children, Run& r, integer* mfail) {
  for (int i = 0; i < low_set_size(set); ++i) {
    ObjectPtr o = obj(set, i);
    if (!o) continue;
    FileOf f;
    std::string path;
    G0_STEP(kLabel, "file", fileOf(o, f, mfail));
    G0_STEP(kLabel, "name", renamedPath(r, o, path, mfail));
    G0_STEP(kLabel, "copy back", copy(r.host.c_str(), r.user.c_str(), path.c_str(), f.host, f.owner.c(), f.fullPath, mfail));
    if (children) r.created.push_back(path);
  }
  return 0;
}

PLTstatus copyBack(const Input& in, Run& r, integer* mfail) {
  G0_STEP(kLabel, "parents", copyBackSet(in.parents, false, r, mfail));
  G0_STEP(kLabel, "children", copyBackSet(in.children, true, r, mfail));
  return 0;
}

// Removes what the message created, last first; a path the user may not write stays.
void tidy(const Run& r) {
  for (auto it = r.created.rbegin(); it != r.created.rend(); ++it) {
    integer code = -1;
    if (osAccess(r.host.c_str(), r.user.c_str(), it->c_str(), PLT_OS_WRITE, &code) == 0 && code == 0)
      osRemove(r.host.c_str(), r.user.c_str(), it->c_str());
  }
}

PLTstatus updateCatiaFiles(const Input& in, integer* mfail) {
  if (!validInput(in)) {
    feput_trace(kLabel, "The lists differ in size or a child's old name is no plain file name");
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(kLabel, "edit rights of the parents", checkEditRights(in.parents, mfail));
  G0_STEP(kLabel, "edit rights of the children", checkEditRights(in.children, mfail));
  Run r;
  G0_STEP(kLabel, "rename directory", renameDirectory(r, mfail));
  r.mgr = sys_objset_create();
  sysObj* root = nullptr;
  sys_objset_obj_create(r.mgr, "ROOT", &root);
  std::string parentKeys, childKeys, instanceKeys;
  G0_STEP(kLabel, "parents", copyInParents(in, r, parentKeys, mfail));
  G0_STEP(kLabel, "children", copyInChildren(in, r, childKeys, mfail));
  const std::string exchangeFile = r.path(kExchangeFile);
  r.created.push_back(exchangeFile);
  r.created.push_back(exchangeFile + ".log");
  G0_STEP(kLabel, "instances", listInstances(in, r, instanceKeys, mfail));
  const std::pair<const char*, const std::string*> lists[] = {
      {"PARENT_OBJECTS", &parentKeys}, {"CHILD_OBJECTS", &childKeys}, {"INSTANCE_OBJECTS", &instanceKeys}};
  for (const auto& [name, keys] : lists)
    if (!keys->empty()) sys_obj_slot_set(root, name, keys->c_str());
  G0_STEP(kLabel, "x7WriteObjMgrToFile",
          x7WriteObjMgrToFile(r.host.c_str(), r.user.c_str(), exchangeFile.c_str(), r.mgr, mfail));
  const integer result = runProgram(exchangeFile, in.environment);
  if (result != 0) {
    G0_CALL(kLabel, "uiShowText", show(result == -1 ? "23x0WkBnch060" : "23x0WkBnch061", 0, 0, kUnit, kFunc));
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(kLabel, "copy back", copyBack(in, r, mfail));
  tidy(r);
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3UpdateCatiaFiles(
    PLTconstString ClassName, SetOfObjects vParentProducts, SetOfStrings vParentPartNumbers,
    SetOfStrings vInstanceParentPNs, SetOfStrings vInstanceOldNames, SetOfStrings vInstanceNewNames,
    SetOfObjects vChildObjects, SetOfStrings vChildOldPartNumbers, SetOfStrings vChildPartNumbers,
    SetOfStrings vChildOldFileName, PLTconstString sCatiaEnvironment, SetOfStrings* vStats, integer* mfail) {
  PLTstatus args = Args(kFunc, kUnit)
                       .need(ClassName, "ClassName")
                       .need(vStats && *vStats ? vStats : nullptr, "vStats")
                       .need(mfail, "mfail")
                       .result();
  return traced(kLabel, args, mfail, [&] {
    const Input in{vParentProducts,    vChildObjects,     vParentPartNumbers, vInstanceParentPNs,
                   vInstanceOldNames,  vInstanceNewNames, vChildOldPartNumbers, vChildPartNumbers,
                   vChildOldFileName,  sCatiaEnvironment};
    return updateCatiaFiles(in, mfail);
  });
}

METHOD_ENTRY(vydx0WkBnchx3UpdateCatiaFiles)
