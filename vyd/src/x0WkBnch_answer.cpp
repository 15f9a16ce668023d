// x0WkBnch: what the method server carries to the CAD side over TCP: the answer to the
// CAD-side listener, the three senders of the request handshake (the PDM side starts the
// exchange, the CAD side connects back with its exchange map and gets an object manager on
// the same connection), the workbench's object manager for them, the copy of an imported
// structure's files into the exchange map, and the request script started without a
// connection back. With the communication-server add-on in use the answer and the senders
// are served by the add-on's workbench class instead.
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_net.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/commu.h"
#include "vyd/vydutil/commu_send.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

extern "C" {
PLTstatus vydx0WkBnchx3AnswerToListener(PLTconstString className, PLTconstString vHostIpAdr, integer port,
                                        integer answer, SetOfStrings objMgrSet, integer* mfail);
PLTstatus vydx0WkBnchx3AssReadSendObjMgr(PLTconstString className, PLTconstString vCommand, PLTconstString vCatiaHost,
                                         PLTconstString dhost, PLTconstString duser, PLTconstString x0ComCatStatus,
                                         SetOfStrings pSetOfStrings, SetOfStrings pSetOfStrings2,
                                         int usex0MarkedInWkbnch, PLTconstString scustomattr, int bSetLink,
                                         integer* mfail);
PLTstatus vydx0WkBnchx3AssImpSendObjMgr(PLTconstString className, PLTconstString vCommand, PLTconstString vCatiaHost,
                                        PLTconstString dhost, PLTconstString duser, PLTconstString transfer_map,
                                        SetOfStrings objMgrSet, integer* mfail);
PLTstatus vydx0WkBnchx3AssCmdSendObjMgr(PLTconstString className, PLTconstString vCommand, PLTconstString errMsg,
                                        SetOfStrings objMgrSet, integer* mfail);
PLTstatus vydx0WkBnchx3FillObjMgrSet(PLTconstString className, PLTconstString exchange_map, PLTconstString dhost,
                                     PLTconstString duser, PLTconstString x0ComCatStatus, SetOfStrings pSetOfStrings,
                                     SetOfStrings pSetOfStrings2, int usex0MarkedInWkbnch,
                                     PLTconstString scustomattr, int bSetLink, SetOfStrings* objMgrSet,
                                     integer* mfail);
PLTstatus vydx0WkBnchx3CopyTransMap(PLTconstString className, PLTconstString exchange_map,
                                    PLTconstString transfer_map, PLTconstString dhost, PLTconstString duser,
                                    SetOfStrings objMgrSet, integer* mfail);
PLTstatus vydx0WkBnchx3SendRequestXT0(PLTconstString className, PLTconstString hostName, PLTconstString requestType,
                                      integer* mfail);
}

namespace {

using namespace x0wb;

// The status of a workbench that has no workbench object.
constexpr PLTstatus kNoWorkbench = 20;

// The object manager of a string set; none gives none.
struct ObjMgr {
  sysObjSet* set = nullptr;
  explicit ObjMgr(SetOfStrings strings) {
    if (strings) set = vydut_conv_strlist_to_objmgr(strings);
  }
  ~ObjMgr() { sys_objset_rm(&set); }
  ObjMgr(const ObjMgr&) = delete;
  ObjMgr& operator=(const ObjMgr&) = delete;
};

// x3FillObjMgrSet's build: what it obtains, released on every way out.
struct Fill {
  const char* label = "x0WkBnch:x3FillObjMgrSet";
  PLTconstString cls;
  integer* mfail;
  sysObjSet* objMgr = nullptr;
  ObjectPtr wb = nullptr;
  ObjectPtr root = nullptr;
  SetOfStrings stats = low_set_create_str(1);
  ~Fill() {
    if (wb) objDispose(wb);
    if (root) objDispose(root);
    low_set_destroy(&stats);
    sys_objset_rm(&objMgr);
  }
  bool failed(const char* call, PLTstatus dstat) const { return wbFailed(label, call, dstat, *mfail); }
};

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3AnswerToListener(PLTconstString className, PLTconstString vHostIpAdr, integer port,
                                                   integer answer, SetOfStrings objMgrSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3AnswerToListener";
  static const char label[] = "x0WkBnch:x3AnswerToListener";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(vHostIpAdr);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  return hereOrInAddOn(
      func, label, className, "_x3AnswerToListener", mfail,
      [&](const char* addOn) {
        return _x3AnswerToListener(addOn, 0, addOn, vHostIpAdr, port, answer, objMgrSet, mfail);
      },
      [&] { return commu::answerListener(vHostIpAdr, port, answer, objMgrSet); });
}

extern "C" PLTstatus vydx0WkBnchx3AssReadSendObjMgr(PLTconstString className, PLTconstString vCommand,
                                                    PLTconstString vCatiaHost, PLTconstString dhost,
                                                    PLTconstString duser, PLTconstString x0ComCatStatus,
                                                    SetOfStrings pSetOfStrings, SetOfStrings pSetOfStrings2,
                                                    int usex0MarkedInWkbnch, PLTconstString scustomattr, int bSetLink,
                                                    integer* mfail) {
  static const char func[] = "vydx0WkBnchx3AssReadSendObjMgr";
  static const char label[] = "x0WkBnch:x3AssReadSendObjMgr";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(vCommand);
  WB_REQUIRE(vCatiaHost);
  WB_REQUIRE(dhost);
  WB_REQUIRE(duser);
  WB_REQUIRE(x0ComCatStatus);
  WB_REQUIRE(pSetOfStrings);
  WB_REQUIRE(pSetOfStrings2);
  WB_REQUIRE(scustomattr);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  return hereOrInAddOn(
      func, label, className, "_x3AssReadSendObjMgr", mfail,
      [&](const char* addOn) {
        return _x3AssReadSendObjMgr(addOn, 0, addOn, vCommand, vCatiaHost, dhost, duser, x0ComCatStatus, pSetOfStrings,
                                    pSetOfStrings2, usex0MarkedInWkbnch, scustomattr, bSetLink, mfail);
      },
      [&] {
        return commu::readSend({func, label, kUnit, false}, vCommand, vCatiaHost, dhost, duser, x0ComCatStatus,
                               pSetOfStrings, pSetOfStrings2, usex0MarkedInWkbnch, scustomattr, bSetLink, mfail);
      });
}

extern "C" PLTstatus vydx0WkBnchx3AssImpSendObjMgr(PLTconstString className, PLTconstString vCommand,
                                                   PLTconstString vCatiaHost, PLTconstString dhost,
                                                   PLTconstString duser, PLTconstString transfer_map,
                                                   SetOfStrings objMgrSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3AssImpSendObjMgr";
  static const char label[] = "x0WkBnch:x3AssImpSendObjMgr";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(vCommand);
  WB_REQUIRE(vCatiaHost);
  WB_REQUIRE(dhost);
  WB_REQUIRE(duser);
  WB_REQUIRE(transfer_map);
  WB_REQUIRE(objMgrSet);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  return hereOrInAddOn(
      func, label, className, "_x3AssImpSendObjMgr", mfail,
      [&](const char* addOn) {
        return _x3AssImpSendObjMgr(addOn, 0, addOn, vCommand, vCatiaHost, dhost, duser, transfer_map, objMgrSet, mfail);
      },
      [&] {
        // Unlike the read sender, the handshake's failure stays in mfail.
        return commu::impSend({func, label, kUnit, false}, vCommand, vCatiaHost, dhost, duser, transfer_map,
                              objMgrSet, mfail);
      });
}

extern "C" PLTstatus vydx0WkBnchx3AssCmdSendObjMgr(PLTconstString className, PLTconstString vCommand,
                                                   PLTconstString errMsg, SetOfStrings objMgrSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3AssCmdSendObjMgr";
  static const char label[] = "x0WkBnch:x3AssCmdSendObjMgr";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(vCommand);
  WB_REQUIRE(errMsg);
  WB_REQUIRE(objMgrSet);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  return hereOrInAddOn(
      func, label, className, "_x3AssCmdSendObjMgr", mfail,
      [&](const char* addOn) { return _x3AssCmdSendObjMgr(addOn, 0, addOn, vCommand, errMsg, objMgrSet, mfail); },
      [&] { return commu::cmdSend({func, label, kUnit, false}, vCommand, errMsg, objMgrSet, mfail); });
}

extern "C" PLTstatus vydx0WkBnchx3FillObjMgrSet(PLTconstString className, PLTconstString exchange_map,
                                                PLTconstString dhost, PLTconstString duser,
                                                PLTconstString x0ComCatStatus, SetOfStrings pSetOfStrings,
                                                SetOfStrings pSetOfStrings2, int usex0MarkedInWkbnch,
                                                PLTconstString scustomattr, int bSetLink, SetOfStrings* objMgrSet,
                                                integer* mfail) {
  static const char func[] = "vydx0WkBnchx3FillObjMgrSet";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(exchange_map);
  WB_REQUIRE(dhost);
  WB_REQUIRE(duser);
  WB_REQUIRE(x0ComCatStatus);
  WB_REQUIRE(pSetOfStrings);
  WB_REQUIRE(pSetOfStrings2);
  WB_REQUIRE(scustomattr);
  WB_REQUIRE(objMgrSet);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  Fill f{};
  f.cls = className;
  f.mfail = mfail;
  feput_trace_start(f.label);
  *mfail = 0;
  int bContinue = 1;
  int bReadOk = 1;
  dstat = _x3CheckWBvsCatiaPrefs(className, 0, className, &bContinue, mfail);
  if (f.failed("_x3CheckWBvsCatiaPrefs", dstat) || bContinue == 0) goto done;
  f.objMgr = sys_objset_create();
  dstat = _g3GlobPtrGet(className, 0, className, className, &f.wb, mfail);
  if (f.failed("g3GlobPtrGet WkBnchObj", dstat)) goto done;
  if (!f.wb) {
    feput_trace(f.label, "No Workbench object");
    dstat = kNoWorkbench;
    goto done;
  }
  dstat = _g3GetRootItem(kGenWB, 0, kGenWB, &f.root, mfail);
  if (f.failed("g3GetRootItem", dstat)) goto done;
  if (!f.root) {
    feput_trace(f.label, "No root item object");
    dstat = uiShowText("23x0WkBnch034", nullptr, 1, *mfail, kUnit, func, __LINE__);
    *mfail = kFailed;
    goto done;
  }
  // A clean-up failure is shown by the clean-up itself and does not stop the build.
  dstat = _x3DelFilesInExMap(kWkBnch, 0, kWkBnch, exchange_map, mfail);
  if (dstat != 0) {
    feput_trace_failed(f.label, "x3DelFilesInExMap");
    goto done;
  }
  *mfail = 0;
  dstat = x7ReStoreCtx(kGenWB, &x0CtxObjCache, mfail);
  if (f.failed("x7ReStoreCtx", dstat)) goto done;
  dstat = x7PartToCatia(f.root, f.wb, f.objMgr, "ROOT", "ROOT", exchange_map, dhost, duser, x0ComCatStatus,
                        pSetOfStrings, pSetOfStrings2, usex0MarkedInWkbnch, 0, scustomattr, bSetLink, "V4", 0,
                        nullptr, nullptr, &bReadOk, &f.stats, mfail);
  if (f.failed("x7PartToCatia", dstat)) goto done;
  if (x0CtxObjCache) {
    dstat = objDispose(x0CtxObjCache);
    x0CtxObjCache = nullptr;
    if (f.failed("objDispose x0CtxObjCache", dstat)) goto done;
  }
  *objMgrSet = vydut_conv_objmgr_to_strlist(f.objMgr);
done:
  feput_trace_end(f.label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3CopyTransMap(PLTconstString className, PLTconstString exchange_map,
                                               PLTconstString transfer_map, PLTconstString dhost,
                                               PLTconstString duser, SetOfStrings objMgrSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CopyTransMap";
  static const char label[] = "x0WkBnch:x3CopyTransMap";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(exchange_map);
  WB_REQUIRE(transfer_map);
  WB_REQUIRE(dhost);
  WB_REQUIRE(duser);
  WB_REQUIRE(objMgrSet);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  feput_trace(label, "exchange_map:%s", exchange_map);
  feput_trace(label, "transfer_map:%s", transfer_map);
  ObjMgr objMgr(objMgrSet);
  string osType = nullptr;  // the platform's own text
  string target = nullptr;
  const char* sep = nullptr;
  dstat = _x3DelFilesInExMap(kWkBnch, 0, kWkBnch, exchange_map, mfail);
  if (dstat != 0) {
    feput_trace_failed(label, "x3DelFilesInExMap");
    goto done;
  }
  *mfail = 0;
  if (osGetOsType2(dhost, duser, &osType) != 0 || !osType || !*osType) {
    feput_trace(label, "Cannot examine os type!");
    goto done;
  }
  sep = wbEqual(osType, "WINDOWS") ? "\\" : "/";
  dstat = _x3GetTargetCATIAPref(kWkBnch, 0, kWkBnch, &target, mfail);
  if (wbFailed(label, "_x3GetTargetCATIAPref", dstat, *mfail)) goto done;
  // The names come from an imported structure: each must name a file in both directories,
  // so every one is checked before the first copy. Each walk goes through the table once.
  for (sysHTabGenCursor* cursor = nullptr; sys_objset_cursor_next(objMgr.set, &cursor);) {
    const char* name = sys_obj_slotvalue_get(sys_objset_obj_cget(cursor), "EXTERNAL_LOCATION");
    if (name && !x7IsPlainFileName(name)) {
      sys_objset_cursor_rm(&cursor);
      dstat = uiShowText3("93PdmSessn010", "FILE", name, "USER", duser, "HOST", dhost, 0, *mfail, kUnit, func,
                          __LINE__);
      *mfail = kFailed;
      goto done;
    }
  }
  for (sysHTabGenCursor* cursor = nullptr; sys_objset_cursor_next(objMgr.set, &cursor);) {
    const char* name = sys_obj_slotvalue_get(sys_objset_obj_cget(cursor), "EXTERNAL_LOCATION");
    if (!name) continue;
    feput_trace(label, "NAME [%s]", name);
    std::string source = std::string(transfer_map) + sep + name;
    std::string dest = std::string(exchange_map) + sep + name;
    feput_trace(label, "catia_transfer_file:%s", source.c_str());
    feput_trace(label, "catia_exchange_file:%s", dest.c_str());
    dstat = x7CopyOrLinkCATIAFile(kWkBnch, target, 1, dhost, duser, source.c_str(), dhost, duser, dest.c_str(), mfail);
    if (wbFailed(label, "x7CopyOrLinkCATIAFile", dstat, *mfail)) {
      sys_objset_cursor_rm(&cursor);
      break;
    }
  }
done:
  nlsStrFree(target);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus vydx0WkBnchx3SendRequestXT0(PLTconstString className, PLTconstString hostName,
                                                 PLTconstString requestType, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3SendRequestXT0";
  static const char label[] = "x0WkBnch:x3SendRequestXT0";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(hostName);
  WB_REQUIRE(requestType);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string user = nullptr;  // the platform's own text
  dstat = smGetSessionUsrName(&user);
  if (dstat != 0) {
    feput_trace_failed(label, "smGetSessionUsrName");
  } else {
    // Started and left: no socket is opened and no answer is read.
    char program[] = "xt0request";
    std::string type = requestType;
    char* argv[] = {program, type.data(), nullptr};
    dstat = osExecuteAsync(hostName, user, "xt0request.sh", argv);
    if (dstat != 0) feput_trace_failed(label, "osExecuteAsync");
  }
  PLTstatus raised = uiActivateBrowserWindow();
  if (dstat == 0) dstat = raised;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0WkBnchx3AnswerToListener)
METHOD_ENTRY(vydx0WkBnchx3AssReadSendObjMgr)
METHOD_ENTRY(vydx0WkBnchx3AssImpSendObjMgr)
METHOD_ENTRY(vydx0WkBnchx3AssCmdSendObjMgr)
METHOD_ENTRY(vydx0WkBnchx3FillObjMgrSet)
METHOD_ENTRY(vydx0WkBnchx3CopyTransMap)
METHOD_ENTRY(vydx0WkBnchx3SendRequestXT0)
