// g0GenMod: which of a model's files go into the CAD session's exchange map on a transfer
// to CATIA (the model file, its cgr file from the release cache, or both), where the cgr
// file lies on the PDM side and where it goes. Nothing is copied here: each copy job is a
// row of the sender's six copy lists; a link is made at once by the standard-file copy.
// cgr files in the cache are read as the trusted user, so a model's relative path never
// leads that read out of the cache directory.
#include "vyd/src/x3Custom.h"

#include <cstring>
#include <string>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

// A null pointer and an empty string both count as absent, so a config key set to nothing works
// like one never set.
bool present(const char* s) { return s && *s; }
bool equals(const char* s, const char* text) { return s && std::strcmp(s, text) == 0; }

// Only CATParts and V4 models (and their subclasses) have cgr files.
bool usesCgr(ObjectPtr modObj) { return x3::isUnder(modObj, "x0CatPrt") || x3::isUnder(modObj, "x0CTMod"); }

// Whether a path holds a ".." component (by either separator).
bool climbsUp(const char* path) {
  // The path is cut at both separators and each piece is compared whole: "a/../b" gives "a" and
  // then "..", so true, while "a..b" is one piece and gives false. A null path is taken as "" and
  // gives false.
  const std::string s = path ? path : "";
  for (size_t at = 0; at <= s.size();) {
    size_t end = s.find_first_of("/\\", at);
    // Without this, npos + 1 would wrap to 0 below and the scan would start over for ever.
    if (end == std::string::npos) end = s.size();
    if (s.compare(at, end - at, "..") == 0 && end - at == 2) return true;
    at = end + 1;
  }
  return false;
}

// Twelve pointer and name pairs for X3_REQUIRE: each list is checked as an argument and as a set
// the caller has already created. The conditional keeps a null argument from being dereferenced
// while the table is built. The names are taken from the scope of use, so a method using it must
// call its parameters exactly this.
#define X3_COPY_LISTS_REQUIRED                                                                              \
  {sHosts, "sHosts"}, {sHosts ? *sHosts : nullptr, "*sHosts"}, {sUsers, "sUsers"},                         \
      {sUsers ? *sUsers : nullptr, "*sUsers"}, {sFullPaths, "sFullPaths"},                                 \
      {sFullPaths ? *sFullPaths : nullptr, "*sFullPaths"}, {dHosts, "dHosts"},                             \
      {dHosts ? *dHosts : nullptr, "*dHosts"}, {dUsers, "dUsers"}, {dUsers ? *dUsers : nullptr, "*dUsers"}, \
      {dFullPaths, "dFullPaths"}, { dFullPaths ? *dFullPaths : nullptr, "*dFullPaths" }

// The cgr file of the one visualisation object that the viewer relation gives the model;
// *found false with none or several (the caller then looks in the cache or the vault).
PLTstatus cgrByViewerRelation(ObjectPtr modObj, string* sHost, string* sUser, string* sCgrPath, bool* found,
                              integer* mfail) {
  *found = false;
  SetOfObjects vis = nullptr, rels = nullptr;
  PLTstatus dstat = _ExpandObject2("ItmToVis", 0, "ItmToVis", modObj, "ItmToVisSourceOfVis", 2, &vis, &rels, mfail);
  // Only a single hit is unambiguous; with two or more there is no rule for choosing, so *found
  // stays false, which is no failure.
  if (dstat == 0 && *mfail == 0 && low_set_size(vis) == 1) {
    ObjectPtr v = static_cast<ObjectPtr>(low_set_get(vis, 0));
    dstat = _InflateHostAndFullPathAtClass(nullptr, 0, v, nullptr, mfail);
    if (dstat == 0 && *mfail == 0) dstat = x3::attrCopy(v, "FullPath", sCgrPath);
    if (dstat == 0 && *mfail == 0) dstat = x3::attrCopy(v, "HostName", sHost);
    if (dstat == 0 && *mfail == 0) {
      *sUser = nlsStrDup(PLT_TRUSTED_USER);
      *found = true;
    }
  }
  // v belongs to this set, so the sets go only after its attributes are copied, and on failure
  // too.
  ulyObjDisposeAll(&vis);
  ulyObjDisposeAll(&rels);
  return dstat;
}

// Where the cgr file would lie: in the configured cache below the model's relative path,
// else beside the model's vault file. *path empty when the relative path would leave the
// cache.
PLTstatus cgrCandidate(ObjectPtr modObj, std::string* path, std::string* host, integer* mfail) {
  string cacheDir = nullptr, cacheHost = nullptr, rel = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_CGR_VAULTLOC_PATH", &cacheDir);
  if (dstat == 0) dstat = cfgGetValue("VYD_CGR_HOST", &cacheHost);
  if (dstat == 0) dstat = objGetAttribute(modObj, "RelativePath", &rel);
  if (dstat) return dstat;
  // Both settings are needed; with one alone the vault branch below is used. The cache root's
  // first character picks the joining separator: "/cache" and "a/b" give "/cache/a/b.cgr", while a
  // root such as "D:\cache" is joined with a backslash.
  if (present(cacheDir) && present(cacheHost)) {
    // Tested before the path is built. The return is a success with *path still empty, which the
    // caller must take as no cgr file; it does not fall back to the vault.
    if (climbsUp(rel)) return 0;
    *path = std::string(cacheDir) + (cacheDir[0] == '/' ? "/" : "\\") + (rel ? rel : "") + ".cgr";
    *host = cacheHost;
    return 0;
  }
  string full = nullptr, modHost = nullptr;
  dstat = objGetAttribute(modObj, "FullPath", &full);
  if (dstat == 0 && !present(full)) {
    dstat = _InflateHostAndFullPathAtClass(nullptr, 0, modObj, nullptr, mfail);
    if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(modObj, "FullPath", &full);
  }
  // Read after the step above, which may be what fills it in. The suffix is added to the whole
  // file name: "x.model" becomes "x.model.cgr".
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(modObj, "HostName", &modHost);
  if (dstat == 0 && *mfail == 0) {
    *path = std::string(full ? full : "") + ".cgr";
    *host = modHost ? modHost : "";
  }
  return dstat;
}

}  // namespace

// Answers with two values. An empty preference or "No" gives 0 and "No"; a model without cgr files
// gives 0 and a null *sUseRelCache; otherwise the preference text is returned, with 1 only if the
// model is in the vault. Callers must therefore cope with a null text, and they free it.
extern "C" PLTstatus vydg0GenModx3UseCgrFile(ObjectPtr modObj, int* bUseCgr, string* sUseRelCache, integer* mfail) {
  static const char label[] = "g0GenMod:x3UseCgrFile";
  X3_REQUIRE({{modObj, "modObj"}, {bUseCgr, "bUseCgr"}, {sUseRelCache, "sUseRelCache"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bUseCgr = 0;
  *sUseRelCache = nullptr;
  std::string pref;
  bool set = false;
  PLTstatus dstat = x3::prefValue("x0Prefs", "x1UseReleaseCache", &pref, &set, mfail);
  if (dstat == 0 && *mfail == 0) {
    if (pref.empty() || pref == "No") {
      *sUseRelCache = nlsStrDup("No");
    } else if (usesCgr(modObj)) {
      int inVault = 0;
      dstat = x7IsInVault(modObj, &inVault, mfail);
      if (dstat == 0 && *mfail == 0) {
        *bUseCgr = inVault ? 1 : 0;
        *sUseRelCache = nlsStrDup(pref.c_str());
      }
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3UseCgrFile)

extern "C" PLTstatus vydg0GenModx3GetSourceCgrFilePath(ObjectPtr modObj, string* sHost, string* sUser,
                                                       string* sCgrPath, integer* mfail) {
  static const char label[] = "g0GenMod:x3GetSourceCgrFilePath";
  X3_REQUIRE({{modObj, "modObj"}, {sHost, "sHost"}, {sUser, "sUser"}, {sCgrPath, "sCgrPath"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sHost = *sUser = *sCgrPath = nullptr;
  MetaPtr meta = nullptr;
  int viewerModule = 0;
  string byViewer = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaIsClass(meta, "ItmToVis", &viewerModule);
  if (dstat == 0) dstat = cfgGetValue("VYD_CGR_CACHE_BY_ITMTOVIS", &byViewer);
  // Stays false unless the relation was asked and gave one object; otherwise the cache or vault
  // lookup follows. A path found by the relation is returned without the existence test.
  bool found = false;
  if (dstat == 0 && viewerModule && equals(byViewer, "ON"))
    dstat = cgrByViewerRelation(modObj, sHost, sUser, sCgrPath, &found, mfail);
  std::string path, host;
  if (dstat == 0 && *mfail == 0 && !found) dstat = cgrCandidate(modObj, &path, &host, mfail);
  // An empty path means the relative path was turned down: the outputs stay null and the call
  // succeeds.
  if (dstat == 0 && *mfail == 0 && !found && !path.empty()) {
    int exists = 0;
    // Asked as the same user whose name is returned in *sUser, so the test reflects the access the
    // later copy will have.
    dstat = x7FileExists(host.c_str(), PLT_TRUSTED_USER, path.c_str(), &exists, mfail);
    if (dstat == 0 && *mfail == 0 && exists) {
      *sCgrPath = nlsStrDup(path.c_str());
      *sUser = nlsStrDup(PLT_TRUSTED_USER);
      *sHost = nlsStrDup(host.c_str());
    } else if (dstat == 0 && *mfail == 0) {
      // A missing cgr file is an ordinary result, traced but not reported as an error; the null
      // outputs lead to the model file being sent.
      feput_trace(label, "no cgr file [%s] on [%s]", path.c_str(), host.c_str());
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3GetSourceCgrFilePath)

extern "C" PLTstatus vydg0GenModx3GetCgrFilePaths(ObjectPtr modObj, string* sHost, string* sUser, string* sCgrPath,
                                                  string* dHost, string* dUser, string* dCgrPath, integer* mfail) {
  static const char label[] = "g0GenMod:x3GetCgrFilePaths";
  X3_REQUIRE({{modObj, "modObj"},
              {sHost, "sHost"},
              {sUser, "sUser"},
              {sCgrPath, "sCgrPath"},
              {dHost, "dHost"},
              {dUser, "dUser"},
              {dCgrPath, "dCgrPath"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sHost = *sUser = *sCgrPath = *dHost = *dUser = *dCgrPath = nullptr;
  PLTstatus dstat = 0;
  if (usesCgr(modObj)) {
    dstat = _x3GetSourceCgrFilePathAtClass(nullptr, 0, modObj, sHost, sUser, sCgrPath, mfail);
    // Asked even when no source file was found, so a destination alone proves nothing: callers
    // must test source and destination paths together.
    if (dstat == 0 && *mfail == 0) dstat = _x3GetDestCgrFilePathAtClass(nullptr, 0, modObj, dHost, dUser, dCgrPath, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3GetCgrFilePaths)

extern "C" PLTstatus vydg0GenModx3CopyCgrFileToMap(ObjectPtr modObj, PLTconstString targetSystem, int bCreateLink,
                                                   SetOfStrings* sHosts, SetOfStrings* sUsers, SetOfStrings* sFullPaths,
                                                   SetOfStrings* dHosts, SetOfStrings* dUsers, SetOfStrings* dFullPaths,
                                                   string* cgrFullPath, int* bLinkSuccess, integer* mfail) {
  static const char label[] = "g0GenMod:x3CopyCgrFileToMap";
  X3_REQUIRE({{modObj, "modObj"},
              {targetSystem, "targetSystem"},
              X3_COPY_LISTS_REQUIRED,
              {cgrFullPath, "cgrFullPath"},
              {bLinkSuccess, "bLinkSuccess"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *cgrFullPath = nullptr;
  string sHost = nullptr, sUser = nullptr, sPath = nullptr, dHost = nullptr, dUser = nullptr, dPath = nullptr;
  PLTstatus dstat = _x3GetCgrFilePathsAtClass(nullptr, 0, modObj, &sHost, &sUser, &sPath, &dHost, &dUser, &dPath, mfail);
  int exists = 0;
  // A cgr file already at the destination is not copied again, but its path is still returned, so
  // the caller treats it as handed over. *bLinkSuccess is then left as the caller set it.
  if (dstat == 0 && *mfail == 0 && sPath && dPath) dstat = x7FileExists(dHost, dUser, dPath, &exists, mfail);
  if (dstat == 0 && *mfail == 0 && sPath && dPath) {
    if (!exists)
      dstat = _x3CopyStdFileToMap("x0WkBnch", 0, "x0WkBnch", targetSystem, bCreateLink, sHost, sUser, sPath, dHost, dUser,
                                  dPath, sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths, bLinkSuccess, mfail);
    // Ownership passes to the caller; clearing dPath keeps the loop below from freeing the string
    // just returned.
    if (dstat == 0 && *mfail == 0) *cgrFullPath = dPath, dPath = nullptr;
  }
  for (string s : {sHost, sUser, sPath, dHost, dUser, dPath}) nlsStrFree(s);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3CopyCgrFileToMap)

// The cgr file stands in for the model file unless the preference asks for both, or no
// cgr file could be handed over.
extern "C" PLTstatus vydg0GenModx3CopyModelToMap(ObjectPtr modObj, PLTconstString targetSystem, PLTconstString exMap,
                                                 int bTryCgr, int bCreateLink, PLTconstString sHost,
                                                 PLTconstString sUser, PLTconstString sFullPath, PLTconstString dHost,
                                                 PLTconstString dUser, PLTconstString dFullPath, SetOfStrings* sHosts,
                                                 SetOfStrings* sUsers, SetOfStrings* sFullPaths, SetOfStrings* dHosts,
                                                 SetOfStrings* dUsers, SetOfStrings* dFullPaths, string* cgrFullPath,
                                                 int* bLinkSuccess, integer* mfail) {
  static const char label[] = "g0GenMod:x3CopyModelToMap";
  X3_REQUIRE({{modObj, "modObj"},
              {targetSystem, "targetSystem"},
              {exMap, "exMap"},
              {sHost, "sHost"},
              {sUser, "sUser"},
              {sFullPath, "sFullPath"},
              {dHost, "dHost"},
              {dUser, "dUser"},
              {dFullPath, "dFullPath"},
              X3_COPY_LISTS_REQUIRED,
              {cgrFullPath, "cgrFullPath"},
              {bLinkSuccess, "bLinkSuccess"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *cgrFullPath = nullptr;
  int bUseCgr = 0;
  string sUseRelCache = nullptr, cgrHost = nullptr, cgrUser = nullptr;
  PLTstatus dstat = 0;
  // For targets other than "V5" the question is not asked; bUseCgr stays 0 and the model file goes
  // alone.
  if (std::strcmp(targetSystem, "V5") == 0) dstat = _x3UseCgrFileAtClass(nullptr, 0, modObj, &bUseCgr, &sUseRelCache, mfail);
  bool modelFile = true;
  if (dstat == 0 && *mfail == 0 && bUseCgr == 1) {
    // With bTryCgr 0 no cgr file is copied or listed: only its destination path is worked out, and
    // a non-null result counts as a cgr file handed over.
    if (bTryCgr) {
      // The cgr result goes to its own flag, so *bLinkSuccess speaks only of the model file and is
      // not written when the cgr file goes alone.
      int bLinkCgr = bCreateLink, cgrLinked = 0;
      string noLink = nullptr;
      dstat = cfgGetValue("PLENT_DISABLE_CGR_LINK_V5", &noLink);
      if (equals(noLink, "ON")) bLinkCgr = 0;
      if (dstat == 0)
        dstat = _x3CopyCgrFileToMapAtClass(nullptr, 0, modObj, targetSystem, bLinkCgr, sHosts, sUsers, sFullPaths, dHosts,
                                           dUsers, dFullPaths, cgrFullPath, &cgrLinked, mfail);
    } else {
      dstat = _x3GetDestCgrFilePathAtClass(nullptr, 0, modObj, &cgrHost, &cgrUser, cgrFullPath, mfail);
    }
    // Three outcomes: no cgr path, model file only; a cgr path with "x1RelCaBoth", both files; a
    // cgr path with other text, cgr file only. Without the first test a model lacking a cgr file
    // would not be sent at all.
    modelFile = !*cgrFullPath || equals(sUseRelCache, "x1RelCaBoth");
  }
  if (dstat == 0 && *mfail == 0 && modelFile)
    dstat = _x3CopyStdFileToMap("x0WkBnch", 0, "x0WkBnch", targetSystem, bCreateLink, sHost, sUser, sFullPath, dHost, dUser,
                                dFullPath, sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths, bLinkSuccess, mfail);
  for (string s : {sUseRelCache, cgrHost, cgrUser}) nlsStrFree(s);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3CopyModelToMap)

#undef X3_COPY_LISTS_REQUIRED
