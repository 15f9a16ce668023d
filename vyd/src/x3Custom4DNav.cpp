// The defaults of the 4D navigator exits: the names of model files and part items in the
// scene, the copy permission of a model file, the scene text of one model and the scene
// file read back. The copy of a model file is named NAME.model in the navigator's map,
// so only a ".model" that ends the file's path is taken off its name.
#include <cstring>
#include <string>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7ReadBound.h"
#include "vyd/vydutil/x7to4DNv.h"

namespace {

const char kUnit[] = "x3Custom4DNav";
const char kModelSuffix[] = ".model";

// The scene file's name offered in the navigator's map.
const char kSceneFile[] = "/NEW_SCENE.wrl";

// The message for an access code of the chosen scene file other than 0.
const char* accessMessage(integer code) {
  switch (code) {
    case -1: return "23x0WkBnch027";
    case 2: return "23x0WkBnch028";
    case 13: return "23x0WkBnch029";
    default: return "23x0WkBnch002";
  }
}

// The scene file's default path: the navigator's map and the scene file's name, none
// without a preference object.
PLTstatus defaultScenePath(std::string* path, bool* has, integer* mfail) {
  *has = false;
  ObjectPtr pref = nullptr;
  PLTstatus dstat = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &pref, mfail);
  string dir = nullptr;
  if (dstat == 0 && *mfail == 0 && pref) dstat = objGetAttribute(pref, "x14DNavOwnerDir", &dir);
  if (dstat == 0 && *mfail == 0 && pref) {
    *path = std::string(dir ? dir : "") + kSceneFile;
    *has = true;
  }
  objDispose(pref);
  return dstat;
}

// The path the user accepts in the file dialog, offered `offer`.
PLTstatus chooseFile(const char* offer, std::string* chosen, integer* mfail) {
  ObjectPtr dlg = nullptr;
  SetOfStrings strs = nullptr;
  SetOfObjects objs = nullptr;
  PLTstatus dstat = _ConstructDialog("x1ImpFil", 0, "x1ImpFil", nullptr, nullptr, &strs, &objs, &dlg, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objSetAttribute(dlg, "x0FileSystemItem", offer);
  if (dstat == 0 && *mfail == 0) dstat = _InteractWithUserAtClass(nullptr, 0, dlg, nullptr, nullptr, &strs, &objs, mfail);
  string v = nullptr;
  if (dstat == 0) dstat = objGetAttribute(dlg, "x0FileSystemItem", &v);
  if (dstat == 0 && v) *chosen = v;
  objDispose(dlg);
  low_set_destroy(&strs);
  ulyObjDisposeAll(&objs);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTFilex34DNavCopyAllowed(ObjectPtr thisObj, int* pAllowed, integer* mfail) {
  X3_REQUIRE({{thisObj, "this"}, {pAllowed, "pAllowed"}, {mfail, "mfail"}});
  *pAllowed = 1;
  return x3::neutral("x0CTFile:x34DNavCopyAllowed", mfail);
}
METHOD_ENTRY(vydx0CTFilex34DNavCopyAllowed)

extern "C" PLTstatus vydx0CTFilex3Inflate4DNavName(ObjectPtr self, string* RelativePath, integer* mfail) {
  static const char label[] = "x0CTFile:x3Inflate4DNavName";
  X3_REQUIRE({{self, "self"}, {RelativePath, "RelativePath"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *RelativePath = nullptr;
  string rel = nullptr, obid = nullptr;
  PLTstatus dstat = objGetAttribute(self, "RelativePath", &rel);
  if (dstat == 0 && rel && *rel) {
    std::string name = rel;
    const size_t n = std::strlen(kModelSuffix);
    if (name.size() >= n && name.compare(name.size() - n, n, kModelSuffix) == 0) name.resize(name.size() - n);
    *RelativePath = nlsStrDup(name.c_str());
  } else if (dstat == 0 && (dstat = objGetAttribute(self, "OBID", &obid)) == 0 && obid) {
    *RelativePath = nlsStrDup(obid);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3Inflate4DNavName)

extern "C" PLTstatus vydx0CTItemx3Inflate4DNavName(ObjectPtr self, string* RelativePath, integer* mfail) {
  X3_REQUIRE({{self, "self"}, {RelativePath, "RelativePath"}, {mfail, "mfail"}});
  *mfail = 0;
  return x3::attrCopy(self, "PartNumber", RelativePath);
}
METHOD_ENTRY(vydx0CTItemx3Inflate4DNavName)

extern "C" PLTstatus vydx0WkBnchx3GetSceneFile(PLTconstString className, SetOfStrings* fileContents, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetSceneFile";
  X3_REQUIRE({{className, "className"}, {fileContents, "fileContents"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *fileContents = nullptr;
  std::string offer, chosen;
  bool hasOffer = false;
  string host = nullptr, user = nullptr;
  PLTstatus dstat = defaultScenePath(&offer, &hasOffer, mfail);
  if (dstat == 0 && *mfail == 0) dstat = chooseFile(hasOffer ? offer.c_str() : nullptr, &chosen, mfail);
  if (dstat == 0 && chosen.empty()) *mfail = 0;  // nothing chosen, nothing to read
  if (dstat == 0 && *mfail == 0 && !chosen.empty()) dstat = x7GetExmapHost(&host, mfail);
  if (dstat == 0 && *mfail == 0 && !chosen.empty()) dstat = smGetSessionUsrName(&user);
  if (dstat == 0 && *mfail == 0 && !chosen.empty()) {
    integer code = -1;
    osAccess(host, user, chosen.c_str(), PLT_OS_READ, &code);
    bool refused = false;
    if (code == 0) dstat = x7bound::refuseLarge(host, user, chosen.c_str(), label, &refused, mfail);
    if (refused) {
      *mfail = 0;  // told; no set, as for a file that cannot be read
    } else if (code == 0) {
      ftStatus_t ftstat = 0;
      if (dstat == 0) dstat = x7ftReadStringSet(host, user, chosen.c_str(), fileContents, &ftstat, mfail);
      if (dstat == 0 && *mfail == 0 && x7bound::overBound(ftstat)) {
        dstat = x7bound::showRefusal(ftstat, host, user, chosen.c_str(), label, mfail);
        *mfail = 0;  // told, as when its stated size is too large
      }
    } else {
      dstat = uiShowText1(accessMessage(code), "FILE", chosen.c_str(), 0, 0, kUnit, label, __LINE__);
      *mfail = 0;
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetSceneFile)

extern "C" PLTstatus vydx0WkBnchx3WriteModToSceneStr(PLTconstString ClassName, PLTconstString modOBID,
                                                    PLTconstString RelativePath, PLTconstString dpath,
                                                    SetOfStrings* set, integer* mfail) {
  X3_REQUIRE({{ClassName, "ClassName"},
              {modOBID, "modOBID"},
              {RelativePath, "RelativePath"},
              {dpath, "dpath"},
              {set, "set"},
              {set ? *set : nullptr, "*set"},
              {mfail, "mfail"}});
  *mfail = 0;
  return x7WriteModelToSceneFileString(modOBID, RelativePath, dpath, set, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3WriteModToSceneStr)
