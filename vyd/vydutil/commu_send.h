/* The workbench's answers to the CAD side as whichever server answers them does them: the
 * product's method server for the workbench's own methods, the add-on's server for its
 * workbench class. Each takes the object managers in string-set form and releases what it
 * rebuilt and every socket it opened before it returns. */
#ifndef VYD_VYDUTIL_COMMU_SEND_H
#define VYD_VYDUTIL_COMMU_SEND_H

#include "plt/types.h"

namespace commu {

/* The method on whose behalf a step runs: its function, its trace label, the unit named in
 * the texts shown, and whether a failed handshake is reported by its texts alone (mfail
 * set back to 0) or also by its mfail. */
struct Caller {
  const char* func;
  const char* label;
  const char* unit;
  bool quietHandshake;
};

/* The listener answer (vydut_server_send_answer_to_listener) with the object manager
 * rebuilt from objMgrSet (none: none); an unreachable listener is only traced. */
PLTstatus answerListener(PLTconstString host, integer port, integer answer, SetOfStrings objMgrSet);

/* The request handshake with vCommand on vCatiaHost, the workbench's object manager built
 * by x3FillObjMgrSet of x0WkBnch in the exchange map received, and sent back. A failed
 * handshake shows "23x0WkBnch033" and ends with mfail 0. */
PLTstatus readSend(const Caller& c, PLTconstString vCommand, PLTconstString vCatiaHost, PLTconstString dhost,
                   PLTconstString duser, PLTconstString x0ComCatStatus, SetOfStrings pSetOfStrings,
                   SetOfStrings pSetOfStrings2, int usex0MarkedInWkbnch, PLTconstString scustomattr, int bSetLink,
                   integer* mfail);

/* The handshake, the files of objMgrSet copied from transfer_map into the exchange map
 * received (x3CopyTransMap of x0WkBnch), and objMgrSet sent back. */
PLTstatus impSend(const Caller& c, PLTconstString vCommand, PLTconstString vCatiaHost, PLTconstString dhost,
                  PLTconstString duser, PLTconstString transfer_map, SetOfStrings objMgrSet, integer* mfail);

/* The handshake on the session's work host and objMgrSet sent back; errMsg is the text of
 * both failures. */
PLTstatus cmdSend(const Caller& c, PLTconstString vCommand, PLTconstString errMsg, SetOfStrings objMgrSet,
                  integer* mfail);

/* The listener's registration on ClassName's communication object (its constant g0CommC):
 * g0LstnrHost, g0LstnrHostIpAdr (this server's own resolution of Host unless
 * VYD_TRANSLATE_IP is "OFF" or Host does not resolve, else HostIpAdr), g0LstnrPort; then
 * the window title from x3GetTargetCATIAPref and x3DisplayWBTitle of ClassName. A port
 * outside 1 to 65535 is refused (mfail 1001) before anything is stored; a window that is
 * not open fails with 1001 and *quiet set. */
PLTstatus storeListener(const Caller& c, PLTconstString ClassName, PLTconstString WindowId, PLTconstString Host,
                        PLTconstString HostIpAdr, integer Port, bool* quiet, integer* mfail);

/* True when no listener can be reached on the port: traced, mfail 1001. */
bool portRefused(const char* label, integer Port, integer* mfail);

/* The end of a registration: "23g0GenWB004" for an application failure that is not quiet,
 * then the browser window to the front; the status of the registration or of the text. */
PLTstatus endRegistration(const Caller& c, PLTstatus dstat, bool quiet, integer* mfail);

}  // namespace commu

#endif
