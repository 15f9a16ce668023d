// The defaults of the plot, backup and Envision exits. The backup name keeps the minute
// only, so two backups of one file within a minute share a name. The Envision post-step
// starts the site's script directly, with no argument and never through a shell, and
// only when it is readable in the import folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/sm.h"
#include "plt/sys.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/src/x3Custom.h"

namespace {

// Names this source as the origin of the message shown by the Envision step, together with the
// method label and the line.
const char kUnit[] = "x3CustomOutput";

// "NAME_YYYY_MM_DD_HH_MI" of the local time; empty when the clock cannot be read.
std::string backupName(const char* target) {
  integer month = 0, day = 0, year = 0, hour = 0, minutes = 0, seconds = 0;
  // An unreadable clock gives an empty name rather than an error, and the caller then leaves its
  // output null.
  if (sysDateTimeI(&month, &day, &year, &hour, &minutes, &seconds) != 0) return "";
  char stamp[64];
  // Zero padding gives month 3 and minute 5 as "_03" and "_05". The fixed widths make the backup
  // names of one file sort by time. With a four-digit year the stamp takes 17 characters, well
  // within the buffer.
  std::snprintf(stamp, sizeof stamp, "_%.4d_%.2d_%.2d_%.2d_%.2d", year, month, day, hour, minutes);
  return std::string(target) + stamp;
}

}  // namespace

extern "C" PLTstatus vydx0CatDrwx3GetSheetNames(ObjectPtr ModelObject, SetOfStrings* SheetList, integer* mfail) {
  X3_REQUIRE({{ModelObject, "ModelObject"}, {SheetList, "SheetList"}, {mfail, "mfail"}});
  *SheetList = nullptr;
  return x3::neutral("x0CatDrw:x3GetSheetNames", mfail);
}
METHOD_ENTRY(vydx0CatDrwx3GetSheetNames)

extern "C" PLTstatus vydx0WkBnchx3CreateBackupFileName(PLTconstString ClassName, PLTconstString TargetFileName,
                                                      string* BackupFileName, integer* mfail) {
  // A null name with status 0 means that no backup is wanted: there is no preference object, its
  // switch is not "+", or the clock gave nothing.
  static const char label[] = "x0WkBnch:x3CreateBackupFileName";
  X3_REQUIRE({{ClassName, "ClassName"},
              {TargetFileName, "TargetFileName"},
              {BackupFileName, "BackupFileName"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *BackupFileName = nullptr;
  ObjectPtr pref = nullptr;
  PLTstatus dstat = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &pref, mfail);
  string on = nullptr;
  if (dstat == 0 && *mfail == 0 && pref) dstat = objGetAttribute(pref, "x1CreateBackupFile", &on);
  if (dstat == 0 && *mfail == 0 && on && std::strcmp(on, "+") == 0) {
    const std::string name = backupName(TargetFileName);
    // The local string ends with this block, so the caller receives a duplicate.
    if (!name.empty()) *BackupFileName = nlsStrDup(name.c_str());
  }
  // The preference object is released on the failing paths too, after its switch has been compared
  // for the last time.
  objDispose(pref);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3CreateBackupFileName)

extern "C" PLTstatus vydx0WkBnchx3EPlotCustomData(PLTconstString className, ObjectPtr ModelObject,
                                                 SetOfStrings* NameSlotSet, SetOfStrings* ValueSlotSet,
                                                 int* bIsPossible, integer* mfail) {
  X3_REQUIRE({{className, "className"},
              {ModelObject, "ModelObject"},
              {NameSlotSet, "NameSlotSet"},
              {ValueSlotSet, "ValueSlotSet"},
              {bIsPossible, "bIsPossible"},
              {mfail, "mfail"}});
  *NameSlotSet = *ValueSlotSet = nullptr;
  *bIsPossible = 1;
  // Unlike the other defaults this one answers yes: bIsPossible is 1 although both slot sets stay
  // null.
  return x3::neutral("x0WkBnch:x3EPlotCustomData", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3EPlotCustomData)

extern "C" PLTstatus vydx0WkBnchx3WriteToEnvisionPost(PLTconstString className, PLTconstString sfilename,
                                                     PLTconstString sfolder, PLTconstString sfilenamewithfolder,
                                                     integer* mfail) {
  static const char label[] = "x0WkBnch:x3WriteToEnvisionPost";
  X3_REQUIRE({{className, "className"},
              {sfilename, "sfilename"},
              {sfolder, "sfolder"},
              {sfilenamewithfolder, "sfilenamewithfolder"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  string user = nullptr, host = nullptr, script = nullptr, osType = nullptr;
  // User and host of the session serve the system type, the access test and the start alike, so
  // all three concern the same account on the same machine.
  PLTstatus dstat = smGetSessionUsrName(&user);
  if (dstat == 0) dstat = smGetSessionCurWrkHost(&host);
  // A failed read of ENVISIONCALL is treated like an empty one: the user sees a message and the
  // status becomes that of showing it. Setting script to null then skips the steps below, even
  // when the message itself went well.
  if (dstat == 0 && (cfgGetValue("ENVISIONCALL", &script) != 0 || !script || !*script)) {
    dstat = uiShowText("80x0WkBnch004", nullptr, 0, 0, kUnit, label, __LINE__);
    script = nullptr;
  }
  if (dstat == 0 && script) osGetOsType2(host, user, &osType);
  // The separator follows the system of the session's host, where the path is used. If the type is
  // neither of the two, sep stays null and the method ends without starting anything.
  const char* sep = nullptr;
  if (osType && std::strcmp(osType, "UNIX") == 0) sep = "/";
  else if (osType && std::strcmp(osType, "WINDOWS") == 0) sep = "\\";
  if (dstat == 0 && script && sep) {
    // With the folder "/imp" and the script "post.sh" on UNIX this gives "/imp/post.sh". The
    // folder is expected without a separator at its end, since one is added here.
    std::string path = std::string(sfolder) + sep + script;
    // Starting from -1 means that an access test which writes no code counts as not readable. An
    // unreadable script is passed over with status 0.
    integer code = -1;
    osAccess(host, user, path.c_str(), PLT_OS_READ, &code);
    if (code == 0) {
      // The argument list holds the path as the program's own name and the closing null. It needs
      // writable characters, hence data() instead of c_str().
      char* argv[] = {path.data(), nullptr};
      dstat = osExecuteAsync(host, user, path.c_str(), argv);
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3WriteToEnvisionPost)
