// x0WkBnch: the work-location queries and the standard-file copy into the exchange map
// (x3GetWorkLocationInfo, x3GetWorkLocForCreate, x3CopyStdFileToMap). They are messages so
// that a site can replace them; a file that cannot be linked into the exchange map is put
// on the transfer's six copy lists instead, to be copied with the others in one go.
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7Funcs.h"

extern "C" {
// Resolves a work location to its directory and host, reads the default location for new files
// from a session preference, and either links a standard file into the exchange map or queues it
// for copying. The three entry points do not call each other but share one frame: check the
// pointers, start the trace, clear *mfail, do the work, release what was obtained, end the trace.
// Failure travels on two channels, the returned status and *mfail, so a caller has to look at
// both.
PLTstatus vydx0WkBnchx3GetWorkLocationInfo(PLTconstString classname, PLTconstString worklocation,
                                           PLTconstString username, string* worklocDir, string* worklocHost,
                                           integer* mfail);
PLTstatus vydx0WkBnchx3GetWorkLocForCreate(PLTconstString classname, string* worklocation, integer* mfail);
PLTstatus vydx0WkBnchx3CopyStdFileToMap(PLTconstString className, PLTconstString targetSystem, int bCreateLink,
                                        PLTconstString sHost, PLTconstString sUser, PLTconstString sFullPath,
                                        PLTconstString dHost, PLTconstString dUser, PLTconstString dFullPath,
                                        SetOfStrings* sHosts, SetOfStrings* sUsers, SetOfStrings* sFullPaths,
                                        SetOfStrings* dHosts, SetOfStrings* dUsers, SetOfStrings* dFullPaths,
                                        int* bLinkSuccess, integer* mfail);
}

namespace {

using namespace x0wb;

// A new copy of the attribute's value; none for an attribute without one.
PLTstatus copyText(ObjectPtr obj, const char* attr, string* out) {
  // The value is duplicated rather than handed out, so the copy outlives the object that the
  // callers dispose afterwards. An unset or empty attribute returns status 0 and leaves *out as it
  // was, which is why the callers null their outputs first.
  string v = nullptr;
  PLTstatus dstat = objGetAttribute(obj, attr, &v);
  if (dstat == 0 && v && *v) *out = nlsStrDup(v);
  return dstat;
}

// Nulling the pointer keeps a caller from picking up a released string after a failure.
void freeText(string* s) {
  nlsStrFree(*s);
  *s = nullptr;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3GetWorkLocationInfo(PLTconstString classname, PLTconstString worklocation,
                                                      PLTconstString username, string* worklocDir,
                                                      string* worklocHost, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetWorkLocationInfo";
  static const char label[] = "x0WkBnch:x3GetWorkLocationInfo";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  WB_REQUIRE(worklocation);
  WB_REQUIRE(username);
  WB_REQUIRE(worklocDir);
  WB_REQUIRE(worklocHost);
  WB_REQUIRE(mfail);
  // One test after the whole row of checks: no output is written and no trace is started until the
  // pointers have been looked at.
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *worklocDir = *worklocHost = nullptr;
  // The owner is always the session's user; its callers pass that user's name.
  ObjectPtr wl = nullptr;
  dstat = x7GetWorkLocObj(worklocation, &wl, mfail);
  if (!wbFailed(label, "x7GetWorkLocObj", dstat, *mfail)) dstat = copyText(wl, "FullPath", worklocDir);
  // copyText reports through dstat alone, so *mfail is tested again here to skip the read when the
  // lookup itself failed.
  if (dstat == 0 && *mfail == 0) dstat = copyText(wl, "HostName", worklocHost);
  objDispose(wl);
  // If the host cannot be read, the directory already copied is given back too, so a failing call
  // returns neither. After a success either output may still be null, when its attribute is empty.
  if (dstat != 0 || *mfail != 0) {
    freeText(worklocDir);
    freeText(worklocHost);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3GetWorkLocForCreate(PLTconstString classname, string* worklocation,
                                                      integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetWorkLocForCreate";
  static const char label[] = "x0WkBnch:x3GetWorkLocForCreate";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  WB_REQUIRE(worklocation);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *worklocation = nullptr;
  ObjectPtr pref = nullptr;
  dstat = _GetPrefFromSesObj("SavMvP", 0, "SavMvP", &pref, mfail);
  // A session without this preference is no failure: the status stays 0 and *worklocation stays
  // null, so the caller has to allow for having no default.
  if (!wbFailed(label, "GetPrefFromSesObj", dstat, *mfail) && pref)
    dstat = copyText(pref, "DfltCpyOwnerDirName", worklocation);
  objDispose(pref);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3CopyStdFileToMap(PLTconstString className, PLTconstString targetSystem,
                                                   int bCreateLink, PLTconstString sHost, PLTconstString sUser,
                                                   PLTconstString sFullPath, PLTconstString dHost,
                                                   PLTconstString dUser, PLTconstString dFullPath,
                                                   SetOfStrings* sHosts, SetOfStrings* sUsers,
                                                   SetOfStrings* sFullPaths, SetOfStrings* dHosts,
                                                   SetOfStrings* dUsers, SetOfStrings* dFullPaths,
                                                   int* bLinkSuccess, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CopyStdFileToMap";
  static const char label[] = "x0WkBnch:x3CopyStdFileToMap";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(targetSystem);
  WB_REQUIRE(sHost);
  WB_REQUIRE(sUser);
  WB_REQUIRE(sFullPath);
  WB_REQUIRE(dHost);
  WB_REQUIRE(dUser);
  WB_REQUIRE(dFullPath);
  WB_REQUIRE(sHosts);
  WB_REQUIRE(sUsers);
  WB_REQUIRE(sFullPaths);
  WB_REQUIRE(dHosts);
  WB_REQUIRE(dUsers);
  WB_REQUIRE(dFullPaths);
  WB_REQUIRE(bLinkSuccess);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  // The lists are the transfer's; a missing one would lose the file without a word.
  for (SetOfStrings* list : {sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths})
    if (!*list) return uiShowFatalError(PLT_ERR_ARG, "copy list", func, __LINE__);
  feput_trace_start(label);
  *mfail = 0;
  bool listIt = true;
  // Linking needs both the target system's support and the caller's wish. With bCreateLink 0 the
  // file goes to the lists even where x7CheckLink answers 1, and the trace then says FALSE as
  // well.
  if (x7CheckLink(targetSystem) == 1 && bCreateLink != 0) {
    feput_trace(label, "x7CheckLink:TRUE");
    // linkResult is the answer of a call that itself succeeded: 0 means linked, anything else
    // leaves listIt true and the file is copied instead. *bLinkSuccess is written only in the
    // linked case, so the caller sets its starting value.
    integer linkResult = 0;
    dstat = _x3CreateLink(kWkBnch, 0, kWkBnch, sHost, sUser, dHost, dUser, sFullPath, dFullPath, 0, &linkResult,
                          mfail);
    if (wbFailed(label, "_x3CreateLink", dstat, *mfail)) {
      // A failed call is reported through dstat and *mfail, and the file is neither linked nor
      // queued.
      listIt = false;
    } else if (linkResult == 0) {
      *bLinkSuccess = 1;
      listIt = false;
    }
  } else {
    feput_trace(label, "x7CheckLink:FALSE");
  }
  if (listIt) {
    // The six lists are parallel: the entries at one index together describe one copy, source and
    // destination. All six additions have to stay together, or every later file would be paired
    // with the wrong host, user or path.
    low_set_add_str(*sHosts, sHost);
    low_set_add_str(*sUsers, sUser);
    low_set_add_str(*sFullPaths, sFullPath);
    low_set_add_str(*dHosts, dHost);
    low_set_add_str(*dUsers, dUser);
    low_set_add_str(*dFullPaths, dFullPath);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0WkBnchx3GetWorkLocationInfo)
METHOD_ENTRY(vydx0WkBnchx3GetWorkLocForCreate)
METHOD_ENTRY(vydx0WkBnchx3CopyStdFileToMap)
