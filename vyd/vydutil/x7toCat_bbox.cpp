// The black-box files of a transfer to CATIA: for every item after the top one, the files
// of its part's black box are put into the exchange map (copied or linked, with their cgr
// files where the release cache serves them) and described under the item's exchange
// object by one black-box object and one file object per file. A file that CATIA could
// not reach (on an unmanaged host) is left out of the black box, so that every member
// CATIA receives has a location.
#include <cstring>
#include <string>
#include <unordered_set>

#include "fep/msg/fepmethod.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toCat_exmap.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x7toCat";
constexpr integer kSourceMissing = 31100;
constexpr integer kFailed = 1001;
constexpr PLTstatus kSetSizeError = 20;

const char* orEmpty(const char* v) { return v ? v : ""; }
bool filled(const char* v) { return v && *v; }

// The arguments of the copy step that stay the same for every file of a transfer.
struct CopyCtx {
  SetOfStrings handled;
  const char* request;
  const char* exchange;
  const char* dhost;
  const char* duser;
  int link;
  const char* system;
  SetOfStrings* lists[6];
};

// The cgr location of a file not copied, when the release cache serves cgr files.
PLTstatus cachedCgr(const CopyCtx& c, ObjectPtr file, std::string* cgr, integer* mfail) {
  static const char label[] = "x7CopyBBFilesToExMap";
  Obj pref;
  G0_STEP(label, "GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", pref.out(), mfail));
  const char* cache = attr(pref.p, "x1UseReleaseCache");
  if (!filled(cache) || same(cache, "No") || same(c.system, "V4")) return 0;
  Str sh, su, sp, dh, du, dp;
  G0_STEP(label, "x3GetCgrFilePaths",
          _x3GetCgrFilePathsAtClass(nullptr, 0, file, sh.out(), su.out(), sp.out(), dh.out(), du.out(), dp.out(),
                                    mfail));
  *cgr = orEmpty(dp.c());
  return 0;
}

// Queues or links the copy of one file; a missing source is shown and is no failure.
PLTstatus queueCopy(const CopyCtx& c, ObjectPtr file, const char* cls, const char* host, const char* user,
                    const char* source, const std::string& location, std::string* cgr, integer* mfail) {
  int linked = 0;
  PLTstatus dstat = 0;
  if (isUnderParent(cls, "x0CatPrd")) {
    dstat = _x3CopyStdFileToMap("x0WkBnch", 0, "x0WkBnch", c.system, c.link, host, user, source, c.dhost, c.duser,
                                location.c_str(), c.lists[0], c.lists[1], c.lists[2], c.lists[3], c.lists[4],
                                c.lists[5], &linked, mfail);
  } else {
    Str cgrPath;
    dstat = _x3CopyModelToMapAtClass(nullptr, 0, file, "V5", c.exchange, 1, c.link, host, user, source, c.dhost,
                                     c.duser, location.c_str(), c.lists[0], c.lists[1], c.lists[2], c.lists[3],
                                     c.lists[4], c.lists[5], cgrPath.out(), &linked, mfail);
    *cgr = orEmpty(cgrPath.c());
  }
  if (dstat == 0 && *mfail == kSourceMissing) {
    *mfail = 0;
    dstat = uiShowText1("23x0CTMod005", "MODELFILE", source, 8, 0, kUnit, "x7CopyBBFilesToExMap", __LINE__);
  }
  return dstat;
}

// One file of the copy step. *kept 0: the file lies on an unmanaged host and stays out.
PLTstatus copyOne(const CopyCtx& c, ObjectPtr file, SetOfStrings* extLocs, SetOfStrings* cgrLocs, bool* kept,
                  integer* mfail) {
  static const char label[] = "x7CopyBBFilesToExMap";
  *kept = true;
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, file, mfail));
  Str user;
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(file, user.out(), mfail));
  const char* host = attr(file, "HostName");
  if (!filled(host) || !filled(attr(file, "OwnerDirName"))) {
    *kept = false;
    return uiShowText1("23x0CTMod009", "MODELFILE", orEmpty(attr(file, "RelativePath")), 8, 0, kUnit, label,
                       __LINE__);
  }
  const std::string source = orEmpty(attr(file, "FullPath"));
  string cls = nullptr;
  PLTstatus dstat = objGetClass(file, &cls);
  if (dstat) return dstat;
  if (isUnderParent(cls, "x0CTMod"))
    G0_STEP(label, "x3InflateExMapNameV5", _x3InflateExMapNameV5AtClass(nullptr, 0, file, mfail));
  else
    G0_STEP(label, "x3InflateExMapName", _x3InflateExMapNameAtClass(nullptr, 0, file, mfail));
  if (!filled(c.exchange)) {
    // Without an exchange map (the structure protocol) the file has no location, but the
    // lists stay as long as the file set.
    feput_trace(label, "ExchangeMap is NULL");
    low_set_add_str(*extLocs, "");
    low_set_add_str(*cgrLocs, "");
    return 0;
  }
  Str ext;
  G0_STEP(label, "x3GetCatiaFileExt", _x3GetCatiaFileExtAtClass(nullptr, 0, file, ext.out(), mfail));
  const std::string location = std::string(c.exchange) + x7exmap::separatorOf(c.exchange) +
                               orEmpty(attr(file, "x0ExMapName")) + "." + orEmpty(ext.c());
  low_set_add_str(*extLocs, location.c_str());
  bool copy = true;
  if (x7exmap::isRereadKind(c.request)) {
    int exists = 0;
    G0_STEP(label, "x7FileExists", x7FileExists(c.dhost, c.duser, location.c_str(), &exists, mfail));
    if (exists == 1) {
      feput_trace(label, "File exists -> no copy action");
      copy = false;
    }
  }
  int handled = 0;
  G0_STEP(label, "x7FileExistsInObjectSet", x7FileExistsInObjectSet(c.handled, location.c_str(), &handled, mfail));
  if (handled) copy = false;
  std::string cgr;
  if (copy)
    G0_STEP(label, "copy", queueCopy(c, file, cls, host, user.c(), source.c_str(), location, &cgr, mfail));
  else if (isUnderParent(cls, "x0CTFile"))
    G0_STEP(label, "cachedCgr", cachedCgr(c, file, &cgr, mfail));
  low_set_add_str(*cgrLocs, cgr.c_str());
  return 0;
}

// The file object of one black-box member.
PLTstatus insertFile(sysObjSet* mgr, sysObj* box, ObjectPtr file, const char* extLoc, const char* cgrLoc,
                     integer* mfail) {
  static const char label[] = "x7InsertBBInObjMgr";
  Str key, name;
  G0_STEP(label, "g7CreateOBID", g7CreateOBID(key.out(), mfail));
  sysObj* out = nullptr;
  sys_objset_obj_create(mgr, key.c(), &out);
  sys_obj_slot_append(box, "ATTACHED_FILEOBJECTS", key.c());
  sys_obj_slot_append(box, same(attr(file, "g0RootOfBlackBox"), "+") ? "CURRENT_ROOT_FILES" : "CURRENT_SUB_FILES",
                      key.c());
  G0_STEP(label, "x7GetFullFileName", x7GetFullFileName(file, name.out(), mfail));
  sys_obj_slot_set(out, "FILENAME", orEmpty(name.c()));
  sys_obj_slot_append(box, "ATTACHED_FILEOBJECT_FILENAMES", orEmpty(name.c()));
  string cls = nullptr;
  PLTstatus dstat = objGetClass(file, &cls);
  if (dstat) return dstat;
  if ((dstat = _x3ValidateSaveModelAtClass(nullptr, 0, file, mfail))) return dstat;
  const bool changeable = *mfail == 0;
  *mfail = 0;
  sys_obj_slot_set(out, "ID", orEmpty(attr(file, "OBID")));
  sys_obj_slot_set(out, "DB_NAME", orEmpty(attr(file, "CurDbName")));
  sys_obj_slot_set(out, "CLASSNAME", orEmpty(cls));
  sys_obj_slot_set(out, "CHANGEABLE", changeable ? "1" : "0");
  sys_obj_slot_set(out, "MODIFICATION_DATE_GMT", orEmpty(attr(file, "LastUpdate")));
  sys_obj_slot_set(out, "EXTERNAL_LOCATION", orEmpty(extLoc));
  if (filled(cgrLoc)) sys_obj_slot_set(out, "CGR_LOCATION", cgrLoc);
  sys_obj_slot_set(out, "CATIA_PARTNUMBER", orEmpty(attr(file, "DataItemDesc")));
  G0_STEP(label, "x7SetObjMgrUserDefProps", x7SetObjMgrUserDefProps(out, file, mfail));
  return 0;
}

}  // namespace

extern "C" {

PLTstatus x7CopyBBFilesToExMap(ObjectPtr /*WkBnchObj*/, SetOfObjects BlackBoxFileObjects, SetOfStrings pSetOfTProducts,
                               VYDConstString vCommStatus, VYDConstString exchange, VYDConstString dhost,
                               VYDConstString duser, int bCreateLink, VYDConstString sCadSystem,
                               SetOfStrings* pSetOfExternalLocations, SetOfStrings* pSetOfCGRLocations,
                               SetOfStrings* sHosts, SetOfStrings* sUsers, SetOfStrings* sFullPaths,
                               SetOfStrings* dHosts, SetOfStrings* dUsers, SetOfStrings* dFullPaths, integer* mfail) {
  static const char label[] = "x7CopyBBFilesToExMap";
  *mfail = 0;
  feput_trace_start(label);
  const CopyCtx c{pSetOfTProducts, vCommStatus, exchange, dhost, duser, bCreateLink, sCadSystem,
                  {sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths}};
  PLTstatus dstat = 0;
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(BlackBoxFileObjects);) {
    ObjectPtr file = static_cast<ObjectPtr>(low_set_get(BlackBoxFileObjects, i));
    bool kept = true;
    dstat = copyOne(c, file, pSetOfExternalLocations, pSetOfCGRLocations, &kept, mfail);
    if (kept) {
      ++i;
    } else {
      low_set_remove(BlackBoxFileObjects, i);
      objDispose(file);
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

PLTstatus x7InsertBBInObjMgr(VYDConstString FatherVYDObjKey, VYDConstString FatherPartOBID,
                             SetOfObjects BlackBoxFileObjects, SetOfStrings SetOfExternalLocations,
                             SetOfStrings SetOfCGRLocations, sysObjSet* vObjMgr, integer* mfail) {
  static const char label[] = "x7InsertBBInObjMgr";
  *mfail = 0;
  feput_trace_start(label);
  auto steps = [&]() -> PLTstatus {
    Str key;
    G0_STEP(label, "g7CreateOBID", g7CreateOBID(key.out(), mfail));
    sysObj* box = nullptr;
    sys_objset_obj_create(vObjMgr, key.c(), &box);
    sys_obj_slot_set(box, "FATHERPRODUCT_OBID", orEmpty(FatherPartOBID));
    const int n = low_set_size(BlackBoxFileObjects);
    if (low_set_size(SetOfExternalLocations) != n || low_set_size(SetOfCGRLocations) != n) {
      feput_trace(label, "set size error");
      return kSetSizeError;
    }
    for (int i = 0; i < n; ++i) {
      ObjectPtr file = static_cast<ObjectPtr>(low_set_get(BlackBoxFileObjects, i));
      if (i == 0) sys_obj_slot_set(box, "BLACKBOX_OBID", orEmpty(attr(file, "g0ContainedByBlackBox")));
      G0_STEP(label, "insertFile",
              insertFile(vObjMgr, box, file, low_set_get_str(SetOfExternalLocations, i),
                         low_set_get_str(SetOfCGRLocations, i), mfail));
    }
    sysObj* father = sys_objset_obj_get(vObjMgr, orEmpty(FatherVYDObjKey));
    if (!father) {
      feput_trace(label, "object manager error");
      return kSetSizeError;
    }
    sys_obj_slot_set(father, "ATTACHED_BLACKBOX", key.c());
    return 0;
  };
  PLTstatus dstat = steps();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

PLTstatus x7SeparateBlackBoxObjs(SetOfObjects AllObjects, SetOfObjects* pNonBlackBoxObjs, SetOfObjects* pBlackBoxObjs,
                                 integer* mfail) {
  static const char label[] = "x7SeparateBlackBoxObjs";
  *mfail = 0;
  *pNonBlackBoxObjs = low_set_create(4);
  *pBlackBoxObjs = low_set_create(4);
  if (!AllObjects) {
    feput_trace(label, "AllObjects is NULL! Cleanup ..");
    return 0;
  }
  for (int i = low_set_size(AllObjects) - 1; i >= 0; --i) {
    ObjectPtr copy = nullptr;
    PLTstatus dstat = objCopy(static_cast<ObjectPtr>(low_set_get(AllObjects, i)), &copy);
    if (dstat) return dstat;
    SetOfObjects to = filled(attr(copy, "g0ContainedByBlackBox")) ? *pBlackBoxObjs : *pNonBlackBoxObjs;
    if (low_set_add(to, copy) < 0) {
      feput_trace(label, "ERROR IN setAdd");
      objDispose(copy);
      *mfail = kFailed;
      return 0;
    }
  }
  return 0;
}

PLTstatus x7ProcessBBObjsForToCatia(ObjectPtr WkBnchObj, sysObjSet* vObjMgr, VYDConstString vCommStatus,
                                    SetOfStrings pSetOfTProducts, SetOfObjects pSetOfTCTItems, VYDConstString exchange,
                                    VYDConstString dhost, VYDConstString duser, int bCreateLink,
                                    VYDConstString sCadSystem, SetOfStrings* sHosts, SetOfStrings* sUsers,
                                    SetOfStrings* sFullPaths, SetOfStrings* dHosts, SetOfStrings* dUsers,
                                    SetOfStrings* dFullPaths, integer* mfail) {
  static const char label[] = "x7ProcessBBObjsForToCatia";
  *mfail = 0;
  feput_trace_start(label);
  auto steps = [&]() -> PLTstatus {
    string use = nullptr;
    if (PLTstatus dstat = cfgGetValue("VYD_USE_BLACKBOX", &use)) return dstat;
    if (!same(use, "ON")) {
      feput_trace(label, "VYD_USE_BLACKBOX:%s", orEmpty(use));
      return 0;
    }
    std::unordered_set<std::string> seen;
    for (int i = 1; i < low_set_size(pSetOfTCTItems); ++i) {
      ObjectPtr item = static_cast<ObjectPtr>(low_set_get(pSetOfTCTItems, i));
      const std::string itemObid = orEmpty(attr(item, "OBID"));
      if (!seen.insert(itemObid).second) continue;  // an item met twice has one black box
      Objs files, rels;
      G0_STEP(label, "g3GetBlackBoxFiles", _g3GetBlackBoxFilesAtClass(nullptr, 0, item, files.out(), rels.out(), mfail));
      if (files.size() == 0) continue;
      Strs extLocs, cgrLocs;
      extLocs.p = low_set_create_str(files.size());
      cgrLocs.p = low_set_create_str(files.size());
      G0_STEP(label, "x7CopyBBFilesToExMap",
              x7CopyBBFilesToExMap(WkBnchObj, files.p, pSetOfTProducts, vCommStatus, exchange, dhost, duser,
                                   bCreateLink, sCadSystem, &extLocs.p, &cgrLocs.p, sHosts, sUsers, sFullPaths, dHosts,
                                   dUsers, dFullPaths, mfail));
      if (files.size() == 0) continue;  // every file on an unmanaged host
      Obj part;
      PLTstatus dstat = _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail);
      if (dstat) return dstat;
      if (*mfail || !part.p) {
        // An item that stands for no part has no black box to hang the files under.
        feput_trace(label, "PartObj is NULL, error");
        *mfail = 0;
        continue;
      }
      G0_STEP(label, "x7InsertBBInObjMgr",
              x7InsertBBInObjMgr(itemObid.c_str(), attr(part.p, "OBID"), files.p, extLocs.p, cgrLocs.p, vObjMgr,
                                 mfail));
    }
    return 0;
  };
  PLTstatus dstat = steps();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // extern "C"
