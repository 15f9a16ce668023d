// PdmSessn: the original geometry behind cgr representations (x3GetOrigGeoForCgr): each
// model's file, and its cgr file when asked, linked into the exchange map or listed, then
// the listed files copied together by the workbench's file-set copy. The answer goes into
// the item objects; a refusal after the read is answered through "STATS".
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace pdms;
using g0tree::attr;
using g0tree::Obj;
using g0tree::Objs;
using g0tree::Str;

namespace {

// The six parallel lists of the files to copy, the handled targets and the lines.
struct CgrRun {
  Query q;
  integer* mfail;
  Str exmap;
  integer pathFormat = -1;
  SetOfStrings lists[6] = {};
  SetOfStrings handled = nullptr, lines = nullptr;
  SetOfStrings obids = nullptr, classes = nullptr, dbs = nullptr;
  Objs models;
  CgrRun(const char* label, integer* m) : q("x3GetOrigGeoForCgr", label, m), mfail(m) {
    for (SetOfStrings& l : lists) l = low_set_create_str(4);
    handled = low_set_create_str(4);
    lines = low_set_create_str(4);
    obids = low_set_create_str(4);
    classes = low_set_create_str(4);
    dbs = low_set_create_str(4);
  }
  CgrRun(const CgrRun&) = delete;
  CgrRun& operator=(const CgrRun&) = delete;
  ~CgrRun() {
    for (SetOfStrings& l : lists) low_set_destroy(&l);
    for (SetOfStrings* s : {&handled, &lines, &obids, &classes, &dbs}) low_set_destroy(s);
  }
};

// The request's exchange map stored and read back, and its path format.
PLTstatus exchangeMap(CgrRun& r) {
  const char* label = r.q.label;
  PLTstatus dstat = x7StoreExchngMapInCom(r.q.objMgr, r.mfail);
  if (failed(label, "x7StoreExchngMapInCom", dstat, *r.mfail)) return dstat;
  dstat = x7ReadExchngMapInCom(r.exmap.out(), r.mfail);
  if (failed(label, "x7ReadExchngMapInCom", dstat, *r.mfail)) return dstat;
  if (sys_string_len(r.exmap.c()) < 1) {
    feput_trace(label, "exMap not yet set");
    *r.mfail = kFailed;
    return show("87x0WkBnch500", 1, kFailed, label, __LINE__);
  }
  string expanded = nullptr;
  dstat = osExpandPath(r.q.account.host, r.q.account.user, r.exmap.c(), &expanded, &r.pathFormat);
  nlsStrFree(expanded);
  if (dstat != 0) feput_trace_failed(label, "osExpandPath");
  return dstat;
}

// For one item and its model.
PLTstatus placeItem(CgrRun& r, sysObj* item, ObjectPtr model) {
  const char* label = r.q.label;
  // The host first: the exchange-map name takes the extension off by the host's path format.
  PLTstatus dstat = _InflateHostAndFullPathAtClass(nullptr, 0, model, nullptr, r.mfail);
  if (!failed(label, "InflateHostAndFullPath", dstat, *r.mfail))
    dstat = _x3InflateExMapNameV5AtClass(nullptr, 0, model, r.mfail);
  if (failed(label, "x3InflateExMapNameV5", dstat, *r.mfail)) return dstat;
  const std::string lastUpdate = attr(model, "LastUpdate") ? attr(model, "LastUpdate") : "";
  Str owner, name;
  if ((dstat = x7GetUsrName(model, owner.out(), r.mfail)) != 0 || *r.mfail != 0) return dstat;
  dstat = x7GetFilenameForExmap(model, name.out(), r.mfail);
  if (failed(label, "x7GetFilenameForExmap", dstat, *r.mfail)) return dstat;
  Str target;
  target.reset(sysIndConstructPath(r.pathFormat, r.exmap.c(), name.c()));
  int known = 0;
  x7FileExistsInObjectSet(r.handled, target.c() ? target.c() : "", &known, r.mfail);
  if (known == 0) {
    const bool withCgr = !slot(item, "CGR_LOCATION").empty();
    // The flag says that a copy step of this item linked (decided: reset per item).
    int linked = 0;
    SetOfStrings* l = r.lists;
    dstat = _x3CopyStdFileToMap(kWkBnch, 0, kWkBnch, "V5", 1, attr(model, "HostName"), owner.c(),
                                attr(model, "FullPath"), r.q.account.host, r.q.account.user, target.c(), &l[0], &l[1],
                                &l[2], &l[3], &l[4], &l[5], &linked, r.mfail);
    if (failed(label, "_x3CopyStdFileToMap", dstat, *r.mfail)) return dstat;
    if (withCgr) {
      Str cgrPath;
      dstat = _x3CopyCgrFileToMapAtClass(nullptr, 0, model, "V5", 0, &l[0], &l[1], &l[2], &l[3], &l[4], &l[5],
                                         cgrPath.out(), &linked, r.mfail);
      if (failed(label, "_x3CopyCgrFileToMap", dstat, *r.mfail)) return dstat;
    }
    if (linked == 1) sys_obj_slot_set(item, "LINK", "1");
  }
  sys_obj_slot_set(item, "ACTION_SUCCESS", "1");
  sys_obj_slot_set(item, "MODIFICATION_DATE_GMT", lastUpdate.c_str());
  return 0;
}

// What comes between reading the request and writing the answer.
PLTstatus placeAll(CgrRun& r) {
  const char* label = r.q.label;
  PLTstatus dstat = exchangeMap(r);
  if (dstat != 0 || *r.mfail != 0) return dstat;
  std::vector<sysObj*> items;
  dstat = walkItems(r.q, r.mfail, [&](const char*, sysObj* item) {
    items.push_back(item);
    low_set_add_str(r.obids, slot(item, "ID").c_str());
    low_set_add_str(r.classes, slot(item, "CLASSNAME").c_str());
    low_set_add_str(r.dbs, slot(item, "DB_NAME").c_str());
    return PLTstatus(0);
  });
  if (dstat != 0) return dstat;
  dstat = _x3GetModelsViaObid("x0CTFile", 0, "x0CTFile", r.classes, r.dbs, r.obids, r.models.out(), r.mfail);
  if (failed(label, "_x3GetModelsViaObid", dstat, *r.mfail)) return dstat;
  if (r.models.size() != static_cast<int>(items.size())) {
    dstat = show("92PdmSessn010", 1, kFailed, label, __LINE__);
    if (*r.mfail == 0) *r.mfail = kFailed;
    return dstat;
  }
  for (size_t i = 0; i < items.size(); ++i)
    if ((dstat = placeItem(r, items[i], r.models.at(static_cast<int>(i)))) != 0 || *r.mfail != 0) return dstat;
  if (low_set_size(r.lists[5]) == 0) return 0;
  int readOk = 1;
  SetOfStrings* l = r.lists;
  dstat = _x3CopyCatiaFileSet(kWkBnch, 0, kWkBnch, l[0], l[1], l[2], l[3], l[4], l[5], &readOk, &r.lines, r.mfail);
  failed(label, "_x3CopyCatiaFileSet", dstat, *r.mfail);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3GetOrigGeoForCgr) {
  PDMS_BEGIN(x3GetOrigGeoForCgr);
  CgrRun r(shape.label(), mfail);
  if (sys_string_len(low_set_get_str(inputSet, 0)) < 1) {
    feput_trace(shape.label(), "No Full Path entered");
    return shape.end(0);
  }
  PLTstatus dstat = r.q.open(inputSet);
  if (dstat != 0 || !r.q.proceed) return shape.end(dstat);
  if ((dstat = placeAll(r)) != 0) return shape.end(dstat);
  if (*mfail != 0) {
    // The refusal's own words for the user.
    string last = nullptr;
    if ((dstat = uiGetLastText(&last)) != 0) return shape.end(dstat);
    if (last) low_set_add_str(r.lines, low_trimwr(last));
    nlsStrFree(last);
  }
  if ((dstat = r.q.putStats(sys_objset_obj_get(r.q.objMgr, "ROOT"), r.lines)) != 0) return shape.end(dstat);
  integer written = 0;
  dstat = r.q.writeBack(&written);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetOrigGeoForCgr)
