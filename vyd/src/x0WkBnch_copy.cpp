// x0WkBnch: copying and linking files between hosts for other methods (x3CreateLink,
// x3CopyWorklocDir, x3CopyCatiaFileSet). With the communication-server add-on in use the
// two copies are re-sent to the add-on's workbench class, which copies in its own server;
// a link is always made here. A file set turns the known copy failures into collected
// lines and goes on; any other failure stops it.
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/vydutil/x7Funcs.h"

extern "C" {
PLTstatus vydx0WkBnchx3CreateLink(PLTconstString classname, PLTconstString host, PLTconstString user,
                                  PLTconstString dhost, PLTconstString duser, PLTconstString sourcefile,
                                  PLTconstString targetfile, integer a_mode, integer* link_rtncode, integer* mfail);
PLTstatus vydx0WkBnchx3CopyWorklocDir(PLTconstString classname, PLTconstString host, PLTconstString user,
                                      PLTconstString dhost, PLTconstString duser, PLTconstString sourcefile,
                                      PLTconstString targetfile, PLTconstString backupfilename, integer a_mode,
                                      integer* mfail);
PLTstatus vydx0WkBnchx3CopyCatiaFileSet(PLTconstString classname, SetOfStrings sHosts, SetOfStrings sUsers,
                                        SetOfStrings sFullPaths, SetOfStrings dHosts, SetOfStrings dUsers,
                                        SetOfStrings dFullPaths, int* bReadOk, SetOfStrings* vStats, integer* mfail);
}

using namespace x0wb;

namespace x0wb {

// Shared by every message that the add-on may serve (see x0WkBnch.h).
PLTstatus addOnClass(const char* func, const char* label, const char* cls, char** addOn, integer* mfail) {
  *addOn = nullptr;
  // Three outcomes reach the caller: no name and no failure means the add-on is not in use, or the
  // class is already the add-on's, so the work is done here. A name means the message is to be
  // re-sent to that class. A failure in the status or in mfail means neither.
  int use = 0;
  PLTstatus dstat = _x3UseZYR(kWkBnch, 0, kWkBnch, &use, mfail);
  if (wbFailed(label, "_x3UseZYR", dstat, *mfail) || use == 0) return dstat;
  dstat = wbGetConstant(kWkBnch, "x4ZYRWkBnchClassC", addOn);
  // With the status back at 0 a missing constant passes the check below and ends at the message
  // for an undefined class, instead of going back as a bare lookup error.
  if (dstat == PLT_ERR_NOTFOUND) dstat = 0;  // a constant not declared names no class either
  if (wbFailed(label, "g7fepGetConstant", dstat, *mfail)) return dstat;
  if (*addOn && **addOn) {
    // The re-sent message carries the add-on's class as its class name. If it arrives in this
    // method again, this test stops it from being re-sent once more, without end.
    if (wbIsUnder(cls, *addOn)) {
      feput_trace(label, "sent to the add-on's class %s: served here", cls);
      sys_string_free(addOn);
    }
    // When the test above did not apply, the name is not freed here: it passes to the caller.
    return dstat;
  }
  // A constant that is declared but empty also gets here, with its string still to be released.
  sys_string_free(addOn);
  feput_trace(label, "ZYR-SubClass of x0WkBnch not defined");
  dstat = uiShowText("85x0WkBnch020", nullptr, 0, *mfail, kUnit, func, __LINE__);
  *mfail = kFailed;
  // The status tells only whether the message could be shown. That the add-on names no class is
  // told by mfail, so a caller has to look at both.
  return dstat;
}

}  // namespace x0wb

extern "C" PLTstatus vydx0WkBnchx3CreateLink(PLTconstString classname, PLTconstString host, PLTconstString user,
                                             PLTconstString dhost, PLTconstString duser, PLTconstString sourcefile,
                                             PLTconstString targetfile, integer a_mode, integer* link_rtncode,
                                             integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CreateLink";
  static const char label[] = "x0WkBnch:x3CreateLink";
  PLTstatus dstat = 0;
  // The hosts and users are not checked: they go on to x7CreateLink as they came, null included.
  WB_REQUIRE(classname);
  WB_REQUIRE(sourcefile);
  WB_REQUIRE(targetfile);
  WB_REQUIRE(link_rtncode);
  WB_REQUIRE(mfail);
  // This return comes before the first write to *mfail, because mfail itself may be the argument
  // that is missing.
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // Never re-sent to the add-on: a link is always made by this server.
  dstat = x7CreateLink(host, user, dhost, duser, sourcefile, targetfile, a_mode, link_rtncode, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3CopyWorklocDir(PLTconstString classname, PLTconstString host, PLTconstString user,
                                                 PLTconstString dhost, PLTconstString duser, PLTconstString sourcefile,
                                                 PLTconstString targetfile, PLTconstString backupfilename,
                                                 integer a_mode, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CopyWorklocDir";
  static const char label[] = "x0WkBnch:x3CopyWorklocDir";
  PLTstatus dstat = 0;
  // Besides the hosts and users, backupfilename may be null too: it is passed on unchecked on both
  // ways.
  WB_REQUIRE(classname);
  WB_REQUIRE(sourcefile);
  WB_REQUIRE(targetfile);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  // Both ways are handed over as lambdas, and one of them is chosen by the class. They capture by
  // reference, so they are valid only during this call.
  return hereOrInAddOn(
      func, label, classname, "_x3CopyWorklocDir", mfail,
      [&](const char* addOn) {
        // The add-on's class is given both as the class addressed and as the classname argument.
        // The latter is what addOnClass compares when the message arrives there.
        return _x3CopyWorklocDir(addOn, 0, addOn, host, user, dhost, duser, sourcefile, targetfile, backupfilename,
                                 a_mode, mfail);
      },
      [&] {
        PLTstatus st =
            x7CopyWorklocDir(host, user, dhost, duser, sourcefile, targetfile, backupfilename, a_mode, mfail);
        // The answer of wbFailed is not used: status and mfail go back just as the copy left them.
        wbFailed(label, "x7CopyWorklocDir", st, *mfail);
        return st;
      });
}

extern "C" PLTstatus vydx0WkBnchx3CopyCatiaFileSet(PLTconstString classname, SetOfStrings sHosts, SetOfStrings sUsers,
                                                   SetOfStrings sFullPaths, SetOfStrings dHosts, SetOfStrings dUsers,
                                                   SetOfStrings dFullPaths, int* bReadOk, SetOfStrings* vStats,
                                                   integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CopyCatiaFileSet";
  static const char label[] = "x0WkBnch:x3CopyCatiaFileSet";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  WB_REQUIRE(sHosts);
  WB_REQUIRE(sUsers);
  WB_REQUIRE(sFullPaths);
  WB_REQUIRE(dHosts);
  WB_REQUIRE(dUsers);
  WB_REQUIRE(dFullPaths);
  WB_REQUIRE(bReadOk);
  WB_REQUIRE(vStats);
  WB_REQUIRE(mfail);
  // The set for the result lines has to exist already, since the local copy is given *vStats and
  // not its address. The test of dstat comes first because vStats itself may be null.
  if (dstat == 0 && !*vStats) dstat = uiShowFatalError(PLT_ERR_ARG, "*vStats", func, __LINE__);
  // All six sets have the same type, so the compiler would not notice two of them swapped: hosts,
  // users and paths of the sources come first, then those of the targets.
  const x7::FileSet files{sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths};
  // The sizes are checked before the way is chosen, so the add-on too receives only sets that
  // passed.
  if (dstat == 0) dstat = x7::x7CheckFileSetSizes(files, func);
  if (dstat != 0) return dstat;
  return hereOrInAddOn(
      func, label, classname, "_x3CopyCatiaFileSet", mfail,
      [&](const char* addOn) {
        return _x3CopyCatiaFileSet(addOn, 0, addOn, sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths, bReadOk,
                                   vStats, mfail);
      },
      [&] { return x7::x7CopyFileSet(func, label, kUnit, files, bReadOk, *vStats, mfail); });
}

METHOD_ENTRY(vydx0WkBnchx3CreateLink)
METHOD_ENTRY(vydx0WkBnchx3CopyWorklocDir)
METHOD_ENTRY(vydx0WkBnchx3CopyCatiaFileSet)
