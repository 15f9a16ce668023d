// The CATIA file class x0CTFile: a component's CATIA file copied from the CAD session's
// exchange map into the user's product work location and registered there as a new file
// object (the component data of a CATIA component); the same copy serves any data class
// with its own post step. A refused registration leaves no copy behind.
#include <string>

#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/ft.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {
constexpr integer kFailed = 1001;
constexpr integer kNoSuchFile = 2;
}  // namespace

namespace {

// Where the component's file goes and where it comes from (the session's user and the
// exchange map's host are the platform's texts).
struct CmpPlace {
  string user = nullptr, xmapHost = nullptr, name = nullptr, dest = nullptr, destHost = nullptr, destUser = nullptr;
  ~CmpPlace() {
    for (string* s : {&name, &dest, &destHost, &destUser}) nlsStrFree(*s);
  }
};

// The copy is checked before it is made: the work location must not hold the file yet and
// the exchange map's file must be readable; both refusals are shown and end with 1001.
PLTstatus checkCopy(const char* label, PLTconstString xmapPath, const CmpPlace& p, bool* refused, integer* mfail) {
  integer code = -1;
  *refused = true;
  if (p.dest) osAccess(p.destHost, p.destUser, p.dest, 0, &code);
  if (code != kNoSuchFile) {
    *mfail = kFailed;
    // Without a work location there is no destination to name: the refused file is the
    // exchange map's, so the user still learns which one.
    return uiShowText1("23x0CatPrd005", "PRODUCTFILE", p.dest ? p.dest : xmapPath, 0, *mfail, "x0CTFile", label,
                       __LINE__);
  }
  code = -1;
  osAccess(p.xmapHost, p.user, xmapPath, 4, &code);
  if (code != 0) {
    *mfail = kFailed;
    return uiShowText1("23x0CatPrd002", "PRODUCTFILE", xmapPath, 0, *mfail, "x0CTFile", label, __LINE__);
  }
  *refused = false;
  return 0;
}

}  // namespace

namespace x3 {

PLTstatus createDataFile(const char* label, const char* cls, const char* xmapPath, const char* newFileName,
                         PLTstatus (*post)(PLTconstString, int, ObjectPtr, integer*), ObjectPtr* newRegFileObj,
                         integer* mfail) {
  *mfail = 0;
  *newRegFileObj = nullptr;
  CmpPlace p;
  bool refused = false;
  PLTstatus dstat = smGetSessionUsrName(&p.user);
  if (dstat == 0) dstat = x7GetExmapHost(&p.xmapHost, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _x3FileNameInWL(cls, 0, cls, p.user ? p.user : "", p.xmapHost ? p.xmapHost : "", xmapPath, newFileName,
                            &p.name, mfail);
  // Without a product work location there is no destination: the check below refuses.
  if (dstat == 0 && *mfail == 0) {
    dstat = x7ConstrFileNameForWL(p.name ? p.name : "", &p.dest, &p.destHost, &p.destUser, mfail);
    if (dstat == 0) *mfail = 0;
  }
  if (dstat == 0 && *mfail == 0) dstat = checkCopy(label, xmapPath, p, &refused, mfail);
  if (dstat == 0 && *mfail == 0 && !refused) {
    ftStatus_t ft{};
    dstat = ftTransferAsBinary(p.xmapHost, p.user, xmapPath, p.destHost, p.destUser, p.dest, &ft);
  }
  if (dstat == 0 && *mfail == 0 && !refused)
    dstat = registerCopied(label, cls, p.destHost, p.destUser, p.dest, newRegFileObj, mfail);
  if (dstat == 0 && *mfail == 0 && *newRegFileObj) dstat = post(nullptr, 0, *newRegFileObj, mfail);
  return dstat;
}

}  // namespace x3

extern "C" PLTstatus vydx0CTFilex3CreateCmpData(PLTconstString className, PLTconstString xmapPath,
                                               PLTconstString newFileName, ObjectPtr* newRegFileObj, integer* mfail) {
  static const char label[] = "x0CTFile:x3CreateCmpData";
  X3_REQUIRE({{className, "className"}, {xmapPath, "xmapPath"}, {newRegFileObj, "newRegFileObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  PLTstatus dstat =
      x3::createDataFile(label, className, xmapPath, newFileName, _x3CreateCmpDataPostAtClass, newRegFileObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3CreateCmpData)
