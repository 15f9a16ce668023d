// x0WkBZYR: the communication-server add-on's workbench class. Its methods do the CATIA
// workbench's own steps (the listener answer, the request handshake with its three
// senders, the file copies and links between hosts, the listener's registration) in the
// add-on's server, so sockets, host resolution and file transfers belong to that process
// and its host. They never ask whether the add-on is in use: being here is the answer.
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "vyd/vydutil/commu_send.h"
#include "vyd/vydutil/x7Funcs.h"

extern "C" {
PLTstatus zyrx0WkBZYRg3SetPortAndHost(PLTconstString ClassName, PLTconstString WindowId, PLTconstString Host,
                                      PLTconstString HostIpAdr, integer Port, integer* mfail);
PLTstatus zyrx0WkBZYRx3AnswerToListener(PLTconstString className, PLTconstString vHostIpAdr, integer port,
                                        integer answer, SetOfStrings objMgrSet, integer* mfail);
PLTstatus zyrx0WkBZYRx3AssCmdSendObjMgr(PLTconstString className, PLTconstString vCommand, PLTconstString errMsg,
                                        SetOfStrings objMgrSet, integer* mfail);
PLTstatus zyrx0WkBZYRx3AssImpSendObjMgr(PLTconstString className, PLTconstString vCommand, PLTconstString vCatiaHost,
                                        PLTconstString dhost, PLTconstString duser, PLTconstString transfer_map,
                                        SetOfStrings objMgrSet, integer* mfail);
PLTstatus zyrx0WkBZYRx3AssReadSendObjMgr(PLTconstString className, PLTconstString vCommand, PLTconstString vCatiaHost,
                                         PLTconstString dhost, PLTconstString duser, PLTconstString x0ComCatStatus,
                                         SetOfStrings pSetOfStrings, SetOfStrings pSetOfStrings2,
                                         int usex0MarkedInWkbnch, PLTconstString scustomattr, int bSetLink,
                                         integer* mfail);
PLTstatus zyrx0WkBZYRx3CopyCatiaFileSet(PLTconstString classname, SetOfStrings sHosts, SetOfStrings sUsers,
                                        SetOfStrings sFullPaths, SetOfStrings dHosts, SetOfStrings dUsers,
                                        SetOfStrings dFullPaths, int* bReadOk, SetOfStrings* vStats, integer* mfail);
PLTstatus zyrx0WkBZYRx3CopyWorklocDir(PLTconstString classname, PLTconstString mhost, PLTconstString muser,
                                      PLTconstString dhost, PLTconstString duser, PLTconstString worklocation,
                                      PLTconstString catia_exchange_file, PLTconstString backupfilename,
                                      integer a_mode, integer* mfail);
PLTstatus zyrx0WkBZYRx3CreateLink(PLTconstString classname, PLTconstString host, PLTconstString user,
                                  PLTconstString dhost, PLTconstString duser, PLTconstString sourcefile,
                                  PLTconstString targetfile, integer a_mode, integer* link_rtncode, integer* mfail);
}

namespace {

const char kUnit[] = "x0WkBZYR";

// A missing argument reported under the name the caller knows it by.
#define ZYR_REQUIRE_AS(arg, name)                                                \
  do {                                                                           \
    if (dstat == 0 && (arg) == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, name, func, __LINE__); \
  } while (0)

// The trace frame of one method around its steps.
template <typename Steps>
PLTstatus traced(const char* label, integer* mfail, Steps steps) {
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = steps();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus zyrx0WkBZYRg3SetPortAndHost(PLTconstString ClassName, PLTconstString WindowId,
                                                 PLTconstString Host, PLTconstString HostIpAdr, integer Port,
                                                 integer* mfail) {
  static const char func[] = "zyrx0WkBZYRg3SetPortAndHost";
  static const char label[] = "x0WkBZYR:g3SetPortAndHost";
  PLTstatus dstat = 0;
  WB_REQUIRE(ClassName);
  WB_REQUIRE(WindowId);
  WB_REQUIRE(Host);
  WB_REQUIRE(HostIpAdr);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  return traced(label, mfail, [&] {
    const commu::Caller c{func, label, kUnit, true};
    bool quiet = false;
    PLTstatus st = commu::storeListener(c, ClassName, WindowId, Host, HostIpAdr, Port, &quiet, mfail);
    return commu::endRegistration(c, st, quiet, mfail);
  });
}

extern "C" PLTstatus zyrx0WkBZYRx3AnswerToListener(PLTconstString className, PLTconstString vHostIpAdr, integer port,
                                                   integer answer, SetOfStrings objMgrSet, integer* mfail) {
  static const char func[] = "zyrx0WkBZYRx3AnswerToListener";
  static const char label[] = "x0WkBZYR:x3AnswerToListener";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(vHostIpAdr);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  // An unreachable listener and a failed send are traced and logged by the answer itself;
  // its caller hears nothing of them.
  return traced(label, mfail, [&] { return commu::answerListener(vHostIpAdr, port, answer, objMgrSet); });
}

extern "C" PLTstatus zyrx0WkBZYRx3AssCmdSendObjMgr(PLTconstString className, PLTconstString vCommand,
                                                   PLTconstString errMsg, SetOfStrings objMgrSet, integer* mfail) {
  static const char func[] = "zyrx0WkBZYRx3AssCmdSendObjMgr";
  static const char label[] = "x0WkBZYR:x3AssCmdSendObjMgr";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(vCommand);
  WB_REQUIRE(errMsg);
  WB_REQUIRE(objMgrSet);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  return traced(label, mfail,
                [&] { return commu::cmdSend({func, label, kUnit, true}, vCommand, errMsg, objMgrSet, mfail); });
}

extern "C" PLTstatus zyrx0WkBZYRx3AssImpSendObjMgr(PLTconstString className, PLTconstString vCommand,
                                                   PLTconstString vCatiaHost, PLTconstString dhost,
                                                   PLTconstString duser, PLTconstString transfer_map,
                                                   SetOfStrings objMgrSet, integer* mfail) {
  static const char func[] = "zyrx0WkBZYRx3AssImpSendObjMgr";
  static const char label[] = "x0WkBZYR:x3AssImpSendObjMgr";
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
  return traced(label, mfail, [&] {
    return commu::impSend({func, label, kUnit, true}, vCommand, vCatiaHost, dhost, duser, transfer_map, objMgrSet,
                          mfail);
  });
}

extern "C" PLTstatus zyrx0WkBZYRx3AssReadSendObjMgr(PLTconstString className, PLTconstString vCommand,
                                                    PLTconstString vCatiaHost, PLTconstString dhost,
                                                    PLTconstString duser, PLTconstString x0ComCatStatus,
                                                    SetOfStrings pSetOfStrings, SetOfStrings pSetOfStrings2,
                                                    int usex0MarkedInWkbnch, PLTconstString scustomattr, int bSetLink,
                                                    integer* mfail) {
  static const char func[] = "zyrx0WkBZYRx3AssReadSendObjMgr";
  static const char label[] = "x0WkBZYR:x3AssReadSendObjMgr";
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
  return traced(label, mfail, [&] {
    return commu::readSend({func, label, kUnit, true}, vCommand, vCatiaHost, dhost, duser, x0ComCatStatus,
                           pSetOfStrings, pSetOfStrings2, usex0MarkedInWkbnch, scustomattr, bSetLink, mfail);
  });
}

extern "C" PLTstatus zyrx0WkBZYRx3CopyCatiaFileSet(PLTconstString classname, SetOfStrings sHosts, SetOfStrings sUsers,
                                                   SetOfStrings sFullPaths, SetOfStrings dHosts, SetOfStrings dUsers,
                                                   SetOfStrings dFullPaths, int* bReadOk, SetOfStrings* vStats,
                                                   integer* mfail) {
  static const char func[] = "zyrx0WkBZYRx3CopyCatiaFileSet";
  static const char label[] = "x0WkBZYR:x3CopyCatiaFileSet";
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
  ZYR_REQUIRE_AS(vStats ? *vStats : nullptr, "vStats");
  const x7::FileSet files{sHosts, sUsers, sFullPaths, dHosts, dUsers, dFullPaths};
  if (dstat == 0) dstat = x7::x7CheckFileSetSizes(files, func);
  if (dstat != 0) return dstat;
  return traced(label, mfail, [&] { return x7::x7CopyFileSet(func, label, kUnit, files, bReadOk, *vStats, mfail); });
}

extern "C" PLTstatus zyrx0WkBZYRx3CopyWorklocDir(PLTconstString classname, PLTconstString mhost, PLTconstString muser,
                                                 PLTconstString dhost, PLTconstString duser,
                                                 PLTconstString worklocation, PLTconstString catia_exchange_file,
                                                 PLTconstString backupfilename, integer a_mode, integer* mfail) {
  static const char func[] = "zyrx0WkBZYRx3CopyWorklocDir";
  static const char label[] = "x0WkBZYR:x3CopyWorklocDir";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  ZYR_REQUIRE_AS(worklocation, "sourcefile");
  ZYR_REQUIRE_AS(catia_exchange_file, "targetfile");
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  return traced(label, mfail, [&] {
    return x7CopyWorklocDir(mhost, muser, dhost, duser, worklocation, catia_exchange_file, backupfilename, a_mode,
                            mfail);
  });
}

extern "C" PLTstatus zyrx0WkBZYRx3CreateLink(PLTconstString classname, PLTconstString host, PLTconstString user,
                                             PLTconstString dhost, PLTconstString duser, PLTconstString sourcefile,
                                             PLTconstString targetfile, integer a_mode, integer* link_rtncode,
                                             integer* mfail) {
  static const char func[] = "zyrx0WkBZYRx3CreateLink";
  static const char label[] = "x0WkBZYR:x3CreateLink";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  WB_REQUIRE(sourcefile);
  WB_REQUIRE(targetfile);
  WB_REQUIRE(link_rtncode);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  return traced(label, mfail, [&] {
    return x7CreateLink(host, user, dhost, duser, sourcefile, targetfile, a_mode, link_rtncode, mfail);
  });
}

METHOD_ENTRY(zyrx0WkBZYRg3SetPortAndHost)
METHOD_ENTRY(zyrx0WkBZYRx3AnswerToListener)
METHOD_ENTRY(zyrx0WkBZYRx3AssCmdSendObjMgr)
METHOD_ENTRY(zyrx0WkBZYRx3AssImpSendObjMgr)
METHOD_ENTRY(zyrx0WkBZYRx3AssReadSendObjMgr)
METHOD_ENTRY(zyrx0WkBZYRx3CopyCatiaFileSet)
METHOD_ENTRY(zyrx0WkBZYRx3CopyWorklocDir)
METHOD_ENTRY(zyrx0WkBZYRx3CreateLink)
