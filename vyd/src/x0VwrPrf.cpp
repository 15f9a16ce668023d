// The viewer preference x0VwrPrf, its dialog x1VwrPrf and the viewer-file dialog x1VewFle:
// the viewer directory is checked when the user confirms it, and the viewer-file dialog
// offers the PLMXML files of that directory. Both look at the directory where the viewer
// transfer writes it: on the session's work host, as the session user.
#include <cstring>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace g0tree;

namespace {

// Ties the viewer directory a user enters to the files offered later. Validation refuses a path
// that is malformed or that the session user cannot read and write on the work host; the file list
// then reads the directory from the stored preference and looks at it with the same host and user.
// Both get these from workHostAndUser, so the check and the listing concern the same place. The
// two remaining methods check their arguments and hand the call on. Refusals are reported through
// *mfail with status 0, while a nonzero status means that a platform call or the argument check
// failed.
const char kUnit[] = "x0VwrPrf";

// The session's work host and user (the platform's texts).
PLTstatus workHostAndUser(const char** host, const char** user) {
  string h = nullptr, u = nullptr;
  PLTstatus dstat = smGetSessionCurWrkHost(&h);
  if (dstat == 0) dstat = smGetSessionUsrName(&u);
  *host = h;
  *user = u;
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0VwrPrfSetPreferencesPre(PLTconstString className, ObjectPtr brwObject, ObjectPtr prefObject,
                                                 integer* mfail) {
  PLTstatus dstat = Args("vydx0VwrPrfSetPreferencesPre", kUnit)
                        .need(className, "className")
                        .need(brwObject, "brwObject")
                        .need(prefObject, "prefObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  // Adds nothing to the call it hands on except the argument check and the preset of *mfail.
  return _SetPreferencesPre("x0VwrPrf", 1, className, brwObject, prefObject, mfail);
}
METHOD_ENTRY(vydx0VwrPrfSetPreferencesPre)

extern "C" PLTstatus vydx1VwrPrfSetDialogDefaults(ObjectPtr thisPtr, PLTconstString originClassName,
                                                 ObjectPtr originObject, SetOfStrings* extraStr,
                                                 SetOfObjects* extraObj, integer* mfail) {
  PLTstatus dstat = Args("vydx1VwrPrfSetDialogDefaults", "x1VwrPrf")
                        .need(thisPtr, "thisPtr")
                        .need(mfail, "mfail")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  // originClassName and originObject are passed on unchecked, so a null in either reaches the
  // call.
  return _SetDialogDefaultsAtClass("x1VwrPrf", 1, thisPtr, originClassName, originObject, extraStr, extraObj, mfail);
}
METHOD_ENTRY(vydx1VwrPrfSetDialogDefaults)

extern "C" PLTstatus vydx1VwrPrfValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                              SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                              integer* mfail) {
  static const char label[] = "x1VwrPrf:ValidateDialog";
  (void)originClassName, (void)originObject;
  PLTstatus dstat = Args("vydx1VwrPrfValidateDialog", "x1VwrPrf")
                        .need(this_, "this")
                        .need(badArgs, "badArgs")
                        .need(mfail, "mfail")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  feput_trace(label, "Get the path-attribute from the DialogObj");
  string dir = nullptr;
  dstat = objGetAttribute(this_, "x1ViewerDir", &dir);
  if (dstat) return dstat;
  const std::string path = dir ? dir : "";
  // An empty directory is accepted without a check, so the preference can be left unset; the file
  // list then reads no directory.
  if (path.empty()) return 0;
  feput_trace(label, "Before pathname check");
  integer valid = 0;
  // Refuses on a failed call as well as on a negative answer. This is a check of the path's form
  // only, so it is given no host or user; whether the directory exists is asked below.
  bool refused = osCheckLocal(nullptr, nullptr, path.c_str(), &valid) != 0 || valid != 1;
  feput_trace(label, refused ? "Invalid pathname!" : "Pathname seems to be correct (syntax)");
  // A malformed path skips the session lookup and the access probe, and goes straight to the
  // message.
  if (!refused) {
    const char *host = nullptr, *user = nullptr;
    dstat = workHostAndUser(&host, &user);
    if (dstat) return dstat;
    feput_trace(label, "Before pathname access check");
    // Starts as a value other than 0, so a probe that sets no code counts as refused.
    integer code = -1;
    // Asks for reading and writing together: the files are written to this directory and listed
    // from it. A directory that is readable but not writable is therefore refused.
    osAccess(host, user, path.c_str(), PLT_OS_READ | PLT_OS_WRITE, &code);
    refused = code != 0;
    feput_trace(label, refused ? "Directory does not exist or does not permit access" : "Pathname seems to be accessable");
  }
  // Both kinds of refusal end in the same message; only the trace lines tell them apart. The
  // status stays 0, and 1001 in *mfail is what marks the entry as refused.
  if (refused) {
    uiShowText("40x1VwrPrf001", nullptr, 1, *mfail, kUnit, label, __LINE__);
    *mfail = 1001;
  }
  return 0;
}
METHOD_ENTRY(vydx1VwrPrfValidateDialog)

extern "C" PLTstatus vydx1VewFlex3GetViewerFileNames(ObjectPtr this_, PLTconstString ValueSetName,
                                                    PLTconstString LvAttribute, PLTconstString RealClass,
                                                    ObjectPtr RealObj, SetOfStrings extraStr, SetOfObjects extraObj,
                                                    int* uiSort, string* uiTextId, NVSET* uiTextInserts,
                                                    SetOfStrings* values, integer* mfail) {
  static const char label[] = "x1VewFle:x3GetViewerFileNames";
  (void)RealClass, (void)RealObj, (void)extraStr, (void)extraObj;
  PLTstatus dstat = Args("vydx1VewFlex3GetViewerFileNames", "x1VewFle")
                        .need(this_, "this")
                        .need(ValueSetName, "ValueSetName")
                        .need(LvAttribute, "LvAttribute")
                        .need(uiSort, "uiSort")
                        .need(uiTextId, "uiTextId")
                        .need(uiTextInserts, "uiTextInserts")
                        .need(values, "values")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  Obj pref;
  dstat = _GetPrefFromSesObj("x0VwrPrf", 0, "x0VwrPrf", pref.out(), mfail);
  if (dstat || *mfail) return dstat;
  // Without a preference object there is no directory to look in; this is reported as 1001 with no
  // message.
  if (!pref.p) {
    *mfail = 1001;
    return 0;
  }
  string dir = nullptr;
  dstat = objGetAttribute(pref.p, "x1ViewerDir", &dir);
  if (dstat) return dstat;
  const char *host = nullptr, *user = nullptr;
  dstat = workHostAndUser(&host, &user);
  if (dstat) return dstat;
  Strs entries;
  // The status is not used. An unset directory, or one that gives no listing, leaves entries.p
  // null, which is handled below.
  if (dir && *dir) osGetDirContents(host, user, dir, &entries.p);
  for (int i = 0; i < entries.size(); ++i) feput_trace(label, "dirContents [%d]: %s", i, entries.at(i));
  // With no listing, *values is left as the caller passed it. A listing without a matching file
  // gives an empty set instead, because the set is made after this line.
  if (!entries.p) return 0;
  *values = low_set_create_str(8);
  for (int i = 0; i < entries.size(); ++i) {
    const char* entry = entries.at(i);
    // The match is case-sensitive: "a.plmxml" is offered, "a.PLMXML" is not. The user sees the
    // tail of the path and not the directory before it.
    if (entry && std::strstr(entry, ".plmxml")) low_set_add_str(*values, x7GetPathTail(host, user, entry));
  }
  return 0;
}
METHOD_ENTRY(vydx1VewFlex3GetViewerFileNames)
