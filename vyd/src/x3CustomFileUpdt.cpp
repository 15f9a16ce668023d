// A CATIA file the PDM does not know yet, saved from CATIA V5: named in the user's
// default work location, created through its creation dialog, filled with CATIA's model
// information, stored in a frame of its own (the object it stands for, when it has one)
// and given its V5 dependencies. The outer exit hands on to it and leaves the part, the
// document and their relation to a site.
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include "fep/feputil/g7shown.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/db.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

const char kWkBnch[] = "x0WkBnch";
constexpr integer kCancelled = 1176;

// Where the new file goes: the default work location's name, directory and host (none
// without a default work location), the session's user and the exchange map's host (the
// platform's text).
struct Place {
  string workloc = nullptr, dir = nullptr, host = nullptr, xmapHost = nullptr;
  std::string user;
  ~Place() {
    nlsStrFree(workloc);
    nlsStrFree(dir);
    nlsStrFree(host);
  }
};

PLTstatus findPlace(Place* p, integer* mfail) {
  PLTstatus dstat = _x3GetWorkLocForCreate(kWkBnch, 0, kWkBnch, &p->workloc, mfail);
  string user = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = smGetSessionUsrName(&user);
  p->user = user ? user : "";
  if (dstat == 0 && *mfail == 0 && p->workloc && *p->workloc)
    dstat = _x3GetWorkLocationInfo(kWkBnch, 0, kWkBnch, p->workloc, p->user.c_str(), &p->dir, &p->host, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7GetExmapHost(&p->xmapHost, mfail);
  return dstat;
}

// The creation dialog on the named file; a cancel leaves its line and 1176.
PLTstatus createInteractively(ObjectPtr obj, PLTconstString file, PLTconstString partnumber, const Place& p,
                              SetOfStrings stats, integer* mfail) {
  string relName = nullptr, text = nullptr;
  PLTstatus dstat = objSetAttribute(obj, "x0ExMapFileName", file);
  if (dstat == 0) dstat = _x3SetCatiaFileExtAtClass(nullptr, 0, obj, file, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _x3CreateModelNameAtClass(nullptr, 0, obj, p.xmapHost ? p.xmapHost : "", p.user.c_str(),
                                      p.dir ? p.dir : "", nullptr, &relName, mfail);
  g7shown::Since shown;
  if (dstat == 0 && *mfail == 0)
    dstat = _x3CreFileInteractiveAtClass(nullptr, 0, obj, partnumber, relName, p.workloc, p.host, p.user.c_str(), mfail);
  if (dstat == 0 && *mfail == kCancelled) {
    dstat = nlsGetText("87x0CTFile010", nullptr, &text);
    if (dstat == 0) x3::appendTrimmed(stats, text);
  } else if (dstat == 0 && *mfail == 0) {
    dstat = shown.append(stats);
  }
  nlsStrFree(relName);
  return dstat;
}

// The model information, the names, the store and the dependencies of the created file.
PLTstatus completeFile(ObjectPtr obj, NVSET ModelInfos, SetOfStrings* stats, integer* mfail) {
  ObjectPtr source = nullptr;
  PLTstatus dstat = _x3SetModelInfoData2AtClass(nullptr, 0, obj, ModelInfos, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _InflateModelnameAtClass(nullptr, 0, obj, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _x3InflateExMapNameV5AtClass(nullptr, 0, obj, mfail);
  if (dstat == 0 && *mfail == 0 && ModelInfos) dstat = _x3SetVydAttrModInfAtClass(nullptr, 0, obj, ModelInfos, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _g3GetSourceObjectAtClass(nullptr, 0, obj, &source, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x3::storeInOwnFrame(source ? source : obj, mfail);
  if (dstat == 0 && *mfail == 0 && source) dstat = _g3SetSourceObjectAtClass(nullptr, 0, obj, source, mfail);
  objDispose(source);
  if (dstat || *mfail) return dstat;
  // A failed dependency update does not fail the creation.
  int updateOk = 1;
  dstat = _x3UpdateDepV5AtClass(nullptr, 0, obj, ModelInfos, stats, &updateOk, mfail);
  if (dstat == 0 && *mfail != 0) {
    dstat = uiShowText("87x0CTFile020", nullptr, 0, *mfail, "x3Custom", "x3CreateFileForUpdt", __LINE__);
    *mfail = 0;
  }
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydg0GenModx3CreateFileForUpdt(ObjectPtr thisObj, PLTconstString file, PLTconstString partnumber,
                                                   NVSET ModelInfos, SetOfStrings vStats, integer* mfail) {
  static const char label[] = "g0GenMod:x3CreateFileForUpdt";
  X3_REQUIRE({{thisObj, "thisObj"}, {file, "file"}, {partnumber, "partnumber"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // Without the sender's lines the lines go to a set of this call's own.
  SetOfStrings own = vStats ? nullptr : low_set_create_str(2);
  SetOfStrings stats = vStats ? vStats : own;
  Place place;
  PLTstatus dstat = findPlace(&place, mfail);
  if (dstat == 0 && *mfail == 0) dstat = createInteractively(thisObj, file, partnumber, place, stats, mfail);
  if (dstat == 0 && *mfail == 0) dstat = completeFile(thisObj, ModelInfos, &stats, mfail);
  low_set_destroy(&own);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3CreateFileForUpdt)

extern "C" PLTstatus vydg0GenModx3CreateFileForUpdtExt(ObjectPtr thisObj, PLTconstString file,
                                                      PLTconstString partnumber, NVSET ModelInfos,
                                                      NVSET PartAttributes, SetOfStrings matrix,
                                                      ObjectPtr existingPart, ObjectPtr* createdPart,
                                                      ObjectPtr* document, ObjectPtr* relObject, SetOfStrings vStats,
                                                      integer* mfail) {
  static const char label[] = "g0GenMod:x3CreateFileForUpdtExt";
  (void)PartAttributes, (void)matrix, (void)existingPart;
  X3_REQUIRE({{thisObj, "thisObj"},
              {file, "file"},
              {partnumber, "partnumber"},
              {createdPart, "createdPart"},
              {document, "document"},
              {relObject, "relObject"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *createdPart = *document = *relObject = nullptr;
  PLTstatus dstat = _x3CreateFileForUpdtAtClass(nullptr, 0, thisObj, file, partnumber, ModelInfos, vStats, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3CreateFileForUpdtExt)
