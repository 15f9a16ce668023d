// The file filters of a transfer to CATIA: files whose CATIA version the CAD session
// cannot read, and the V5 drawings a site holds back; both remove from the caller's set
// in place, from the last element down, and what they removed stays removed after a
// later failure. The drawing warning reports the held-back names once, after the pass.
#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

constexpr integer kFailed = 1001;

// A version number from its decimal text; no leading number counts as 0.
integer versionNumber(const char* text) { return text ? static_cast<integer>(std::strtol(text, nullptr, 10)) : 0; }

PLTstatus sessionVersion(NVSET infos, integer current[3]) {
  static const char* const names[3] = {"CATIA_RELEASE", "CATIA_HOTFIX", "CATIA_SERVICE_PACK"};
  for (int k = 0; k < 3; ++k) {
    string v = nullptr;
    PLTstatus dstat = dlow_nvs_get(infos, names[k], &v);
    if (dstat) return dstat;
    current[k] = versionNumber(v);
  }
  return 0;
}

void appendLine(SetOfStrings* vStats, const char* line) {
  if (!*vStats) *vStats = low_set_create_str(4);
  low_set_add_str(*vStats, line);
}

// The line for a file the session cannot read when the exit gave no text of its own.
PLTstatus builtLine(const char* label, ObjectPtr file, Str& line, integer* mfail) {
  G0_STEP(label, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, file, mfail));
  string cls = nullptr;
  G0_CALL(label, "objGetClass", objGetClass(file, &cls));
  string prompt = nullptr;
  G0_CALL(label, "metaGetPromptFromTag", metaGetPromptFromTag(meta(), cls, &prompt));
  NVSET params = nullptr;
  dlow_nvs_set(&params, "DisplayedName", attr(file, "DisplayedName"));
  dlow_nvs_set(&params, "CLASSPROMPT", prompt);
  PLTstatus dstat = nlsGetText("980x7ValReadFileCatVer001", params, line.out());
  dlow_nvs_destroy(&params);
  if (dstat) return dstat;
  if (!line.p || !*line.p) {
    feput_trace(label, "Faild to get text.");
    *mfail = kFailed;
  }
  return 0;
}

PLTstatus checkFile(const char* label, SetOfObjects files, int i, const integer current[3], SetOfStrings* vStats,
                    int* bSuccess, integer* mfail) {
  ObjectPtr file = static_cast<ObjectPtr>(low_set_get(files, i));
  string cls = nullptr;
  if (file) objGetClass(file, &cls);
  if (!file || !isUnderParent(cls, "g0GenBin")) {
    feput_trace(label, "Ignoring object of class [%s] (not below %s)", cls ? cls : "", "g0GenBin");
    return 0;
  }
  integer fileVer[3] = {0, 0, 0};
  G0_STEP(label, "_x3GetCatFileVerAtClass",
          _x3GetCatFileVerAtClass(nullptr, 0, file, &fileVer[0], &fileVer[1], &fileVer[2], mfail));
  feput_trace(label, "Compare current version [%i - %i - %i] with file version [%i - %i - %i]",
              static_cast<int>(current[0]), static_cast<int>(current[1]), static_cast<int>(current[2]),
              static_cast<int>(fileVer[0]), static_cast<int>(fileVer[1]), static_cast<int>(fileVer[2]));
  int readOk = 0;
  Str message;
  G0_STEP(label, "_x3ValFileVerForReadAtClass",
          _x3ValFileVerForReadAtClass(nullptr, 0, file, fileVer[0], fileVer[1], fileVer[2], current[0], current[1],
                                      current[2], &readOk, message.out(), mfail));
  if (readOk) return 0;
  *bSuccess = 0;
  low_set_remove(files, i);
  Obj gone;
  gone.p = file;
  if (!message.p || !*message.p) {
    PLTstatus dstat = builtLine(label, file, message, mfail);
    if (dstat || *mfail) return dstat;
  }
  appendLine(vStats, message.c());
  return 0;
}

}  // namespace

extern "C" {

PLTstatus x7ValReadFileCatVer(NVSET nvExtraInfos, SetOfObjects* pCatiaFiles, SetOfStrings* vStats, int* bSuccess,
                              integer* mfail) {
  static const char label[] = "x7ValReadFileCatVer";
  *bSuccess = 1;
  *mfail = 0;
  string enabled = nullptr;
  G0_CALL(label, "cfgGetValue", cfgGetValue("VYD_VALIDATE_CATIA_VERSION", &enabled));
  if (!same(enabled, "ON")) {
    feput_trace(label, "Validation is not enabled. -> Do nothing.");
    return 0;
  }
  if (!nvExtraInfos) {
    feput_trace(label, "No version info available.");
    return 0;
  }
  integer current[3] = {0, 0, 0};
  G0_CALL(label, "dlow_nvs_get", sessionVersion(nvExtraInfos, current));
  for (int i = low_set_size(pCatiaFiles ? *pCatiaFiles : nullptr) - 1; i >= 0; --i)
    G0_STEP(label, "file", checkFile(label, *pCatiaFiles, i, current, vStats, bSuccess, mfail));
  return 0;
}

PLTstatus x7DontSendDrawings(SetOfObjects* pCatiaFiles, SetOfObjects* pDrawingNames, integer* mfail) {
  static const char label[] = "x7DontSendDrawings";
  *mfail = 0;
  if (!pCatiaFiles || !*pCatiaFiles) {
    feput_trace(label, "Nothing to do.");
    return 0;
  }
  for (int i = low_set_size(*pCatiaFiles) - 1; i >= 0; --i) {
    ObjectPtr file = static_cast<ObjectPtr>(low_set_get(*pCatiaFiles, i));
    if (!file) continue;
    string cls = nullptr;
    G0_CALL(label, "objGetClass", objGetClass(file, &cls));
    if (!isUnderParent(cls, "x0CatDrw")) continue;
    const char* name = attr(file, "DisplayedName");
    if (!name || !*name) {
      G0_STEP(label, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, file, mfail));
      name = attr(file, "DisplayedName");
    }
    if (!name || !*name) {
      feput_trace(label, "set_add_str_unique failed");
      *mfail = kFailed;
      return 0;
    }
    if (!*pDrawingNames) *pDrawingNames = low_set_create_str(4);
    if (low_set_find_str(*pDrawingNames, name) < 0) low_set_add_str(*pDrawingNames, name);
    objDispose(static_cast<ObjectPtr>(low_set_remove(*pCatiaFiles, i)));
  }
  return 0;
}

PLTstatus x7AddDrawingWarning(SetOfStrings* vStats, SetOfStrings pDrawingNames, int* bReadOk, integer* mfail) {
  static const char label[] = "x7AddDrawingWarning";
  *mfail = 0;
  if (!pDrawingNames) {
    feput_trace(label, "Nothing to do.");
    return 0;
  }
  Str text;
  PLTstatus dstat = nlsGetText("98x0WkBnch001", nullptr, text.out());
  if (dstat) {
    feput_trace(label, "nlsGetText failed with status [%i]", static_cast<int>(dstat));
    return dstat;
  }
  if (!text.p) {
    *mfail = kFailed;
    return 0;
  }
  *bReadOk = 0;
  appendLine(vStats, low_trimwr(text.p));
  for (int i = 0, n = low_set_size(pDrawingNames); i < n; ++i) appendLine(vStats, low_set_get_str(pDrawingNames, i));
  return 0;
}

}  // extern "C"
