// Checks of the x7Funcs unit that other parts of the system ask before they act: which
// exchange-map files one operation has already handled (the caller's set keeps the order
// the names came, and the platform's set answers a search from its index), the settings of
// a CATIA write request against the user's preferences, and the CATIA preference dialog.
#include "vyd/vydutil/x7Funcs.h"

#include <cstring>
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7Exmap.h"

// Test and mark in one call: the first call with a name answers 0 and adds it, the next with the
// same name answers 1. A caller must therefore ask once per file and keep the answer.
extern "C" PLTstatus x7FileExistsInObjectSet(SetOfStrings pSetOfModels, VYDConstString catia_exchange_file,
                                             int* exists, integer* mfail) {
  *mfail = 0;
  *exists = 0;
  // The search answers a position, so 0 is already a hit and only a negative result means not
  // found.
  if (low_set_find_str(pSetOfModels, catia_exchange_file) >= 0) {
    *exists = 1;
    feput_trace("x7FileExistsInObjectSet", "Model already in use, no further copy action");
  } else {
    low_set_add_str(pSetOfModels, catia_exchange_file);
  }
  return 0;
}

// ---- the settings of a write request and the CATIA preference dialog -------------------

namespace {

const char kUnit[] = "x7Funcs";
constexpr integer kFailed = 1001;

// A null value equals no text, so an unset setting counts neither as "ON" nor as "OFF".
bool is(const char* value, const char* text) { return value && std::strcmp(value, text) == 0; }

// An attribute's text; none when unset.
PLTstatus readText(ObjectPtr obj, const char* attr, std::string* value, bool* set) {
  string v = nullptr;
  // No object is treated like an unset attribute, with status 0. The caller's text is overwritten
  // in any case, and is empty after a failure.
  PLTstatus dstat = obj ? objGetAttribute(obj, attr, &v) : 0;
  *set = dstat == 0 && v;
  *value = *set ? v : "";
  return dstat;
}

// The question of the first combination of the request's settings with the user's release
// cache that leads to unexpected results, or none.
PLTstatus questionFor(const char* releaseMap, const char* stamp, const char* noShape, const std::string& cache,
                      const char** question) {
  *question = nullptr;
  // An empty map name counts as no release map, just like a null one.
  const bool map = releaseMap && *releaseMap, stampOn = is(stamp, "ON"), noShapeOn = is(noShape, "ON");
  const bool cgr = cache == "x1RelCaCGR", both = cache == "x1RelCaBoth";
  // The first match wins, so the narrowest combination stands first. With a map, cache
  // "x1RelCaCGR" and both switches "ON", the conditions of 019 and 016 hold as well, but 018 is
  // asked.
  if (map && cgr && stampOn && noShapeOn) *question = "85x0WkBnch018";
  else if (map && cgr && noShapeOn) *question = "85x0WkBnch019";
  else if (!map && (cgr || both)) *question = "85x0WkBnch015";
  else if (map && stampOn && (cgr || both)) *question = "85x0WkBnch016";
  else if (map && stampOn && cache == "No") {
    // The configuration is read for this last combination only; unless it says "ON", no question
    // is asked.
    string warn = nullptr;
    PLTstatus dstat = cfgGetValue("VYD_TESSELATION_WARNING", &warn);
    if (dstat) return dstat;
    if (is(warn, "ON")) *question = "85x0WkBnch017";
  }
  return 0;
}

PLTstatus checkSettings(ObjectPtr pref, const char* targetSys, const char* releaseMap, const char* stamp,
                        const char* noShape, const char* workWithCache, int* cancel, int* abort, integer* mfail) {
  static const char func[] = "x7CheckSettings";
  std::string cache, sendModels;
  bool set = false;
  // Without a preference object both texts stay empty. No question can then arise, since each
  // combination needs a named cache setting.
  PLTstatus dstat = readText(pref, "x1UseReleaseCache", &cache, &set);
  if (dstat == 0) dstat = readText(pref, "x1SendModels", &sendModels, &set);
  // For a target other than "V5" nothing is checked, and the request goes on with status 0.
  if (dstat || !is(targetSys, "V5")) return dstat;
  // With model sending switched off the outcome is fixed without asking: cache work "OFF" cancels,
  // otherwise a default-shape switch that is not "ON" aborts. The remaining case passes, and this
  // branch never reaches the questions below.
  if (sendModels == "-") {
    if (is(workWithCache, "OFF")) {
      dstat = uiShowText("90x0WkBnch002", nullptr, 2, *mfail, kUnit, func, __LINE__);
      // Cancel is set only once the text has been shown, whereas abort below is set before its
      // text.
      if (dstat == 0) *cancel = 1;
    } else if (!is(noShape, "ON")) {
      *abort = 1;
      dstat = uiShowText("90x0WkBnch001", nullptr, 0, *mfail, kUnit, func, __LINE__);
    }
    return dstat;
  }
  const char* question = nullptr;
  dstat = questionFor(releaseMap, stamp, noShape, cache, &question);
  if (dstat || !question) return dstat;
  // Starts as no, so that only an explicit yes lets the request continue.
  int yes = 0;
  dstat = uiShowConfirm(question, nullptr, 0, &yes);
  if (dstat == 0 && !yes) *cancel = 1;
  return dstat;
}

// A directory the dialog names: a valid local path that the session user may read and
// write on the exchange-map host. *refused when it is not.
PLTstatus checkDirectory(const char* path, bool* refused, integer* mfail) {
  static const char func[] = "x7ValDialogx1Prefs";
  integer valid = 0;
  // A bad path is refused with a trace line and no message; *mfail stays 0 here, and
  // x7ValDialogx1Prefs turns the refusal into a failure.
  if (osCheckLocal(nullptr, nullptr, path, &valid) != 0 || !valid) {
    feput_trace(func, "Invalid pathname!");
    *refused = true;
    return 0;
  }
  string host = nullptr, user = nullptr;
  PLTstatus dstat = x7GetExmapHost(&host, mfail);
  if (dstat == 0 && *mfail == 0) dstat = smGetSessionUsrName(&user);
  if (dstat == 0 && *mfail == 0) {
    // The result is judged by this code alone, not by the status of osAccess. The start value -1
    // makes a call that leaves it unset count as no access.
    integer code = -1;
    osAccess(host, user, path, PLT_OS_READ | PLT_OS_WRITE, &code);
    if (code != 0) {
      *refused = true;
      dstat = uiShowText("23x0Prefs002", nullptr, 1, kFailed, kUnit, func, __LINE__);
    }
  }
  return dstat;  // the host and the user are the platform's texts
}

// The checks run in sequence and the first refusal ends them, so the user sees at most one message
// per validation.
PLTstatus validatePrefs(ObjectPtr dialog, bool* refused, integer* mfail) {
  static const char func[] = "x7ValDialogx1Prefs";
  std::string value;
  bool set = false;
  PLTstatus dstat = 0;
  for (const char* dir : {"x14DNavOwnerDir", "x1sVydTransferMap"}) {
    if ((dstat = readText(dialog, dir, &value, &set))) return dstat;
    // Both directories are optional: an empty one is skipped, not refused.
    if (value.empty()) continue;
    dstat = checkDirectory(value.c_str(), refused, mfail);
    if (dstat || *mfail || *refused) return dstat;
  }
  std::string target;
  if ((dstat = readText(dialog, "x1TargetCATIASystem", &target, &set))) return dstat;
  int v5Products = 0;
  dstat = _g3CatPrdV5Support("x0WkBnch", 0, "x0WkBnch", &v5Products, mfail);
  if (dstat || *mfail) return dstat;
  // A product location is demanded only when the product support flag is exactly 1 and the target
  // is "V5".
  if (v5Products == 1 && target == "V5") {
    bool located = false;
    for (const char* place : {"x1PrdDataWorkloc", "x1PrdDataLocation", "x1PrdDataLocUNIX"}) {
      if ((dstat = readText(dialog, place, &value, &set))) return dstat;
      // One filled location of the three is enough; which one does not matter.
      located = located || !value.empty();
    }
    if (!located) {
      feput_trace(func, "Error: 'Use CATIA V5 Product files' and 'Work with CATIA V5' set but NO Product Location set!");
      *refused = true;
      return uiShowText("23x0Prefs007", nullptr, 8, kFailed, kUnit, func, __LINE__);
    }
  }
  int off = 0;
  for (const char* support : {"x1CTModSupport", "x1CatV5Support", "x1CTV5DrwSupport"}) {
    if ((dstat = readText(dialog, support, &value, &set))) return dstat;
    // Only an explicit "-" counts as switched off, an unset attribute does not. Two switched off
    // give 2 and pass; all three give 3 and are refused.
    off += value == "-" ? 1 : 0;
  }
  if (off == 3) {
    *refused = true;
    return uiShowText("23x0Prefs010", nullptr, 0, kFailed, kUnit, func, __LINE__);
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus x7CheckSettings(VYDConstString targetSys, VYDConstString releaseMap,
                                     VYDConstString sCheckTimestamp, VYDConstString sNoDefaultShape,
                                     VYDConstString sWorkWithCache, int* bActionCancel, int* bActionAbort,
                                     integer* mfail) {
  static const char label[] = "x7CheckSettings";
  feput_trace_start(label);
  *mfail = 0;
  *bActionCancel = 0;
  ObjectPtr pref = nullptr;
  PLTstatus dstat = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &pref, mfail);
  // The checks need a successful preference lookup; after a failure the release of the object and
  // the closing trace still follow.
  if (dstat == 0 && *mfail == 0)
    dstat = checkSettings(pref, targetSys, releaseMap, sCheckTimestamp, sNoDefaultShape, sWorkWithCache,
                          bActionCancel, bActionAbort, mfail);
  objDispose(pref);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7ValDialogx1Prefs(ObjectPtr thisObj, integer* mfail) {
  static const char label[] = "x7ValDialogx1Prefs";
  feput_trace_start(label);
  *mfail = 0;
  bool refused = false;
  PLTstatus dstat = validatePrefs(thisObj, &refused, mfail);
  // The checks pass kFailed only to the message call and report through refused, so the dialog's
  // failure is set here, unless a status or an earlier *mfail already tells of one.
  if (dstat == 0 && *mfail == 0 && refused) *mfail = kFailed;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
