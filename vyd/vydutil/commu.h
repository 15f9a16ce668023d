/* The two socket exchanges of a method server with the CAD side: the answer to the CAD-side
 * listener, and the request handshake in which the CAD side connects back with its
 * exchange map and CATIA limits; plus two request-script runs that read a host and port
 * from the script's output. */
#ifndef VYD_VYDUTIL_COMMU_H
#define VYD_VYDUTIL_COMMU_H
#include "plt/types.h"
#include "sysutil/sys_objset.h"

PLT_BEGIN_C

typedef int sysBool;

/* One row of the listener answer table; the table ends with a row of code 0. */
typedef struct vydMsg {
  int code;      /* the code the caller passes */
  char* msg;     /* the text sent */
  int caxcode;   /* the code sent to the listener */
  sysBool objset; /* 1 when the object manager follows */
} vydMsg;

sysBool vydut_server_send_answer_to_listener(const char* vHost, int vPort, int vCode,
                                             const sysObjSet* vObjMgr);
int vydut_server_get_exchangemap_from_catia(const char* vCommand, const char* vCatiaHost,
                                            char** vExMap, int* vServerSocket,
                                            int* vClientSocket, int* mfail);
int vydut_server_send_objset_to_catia(sysObjSet* vObjSet, const char* vScript,
                                      const char* vCommand, const char* vRemoteHost);
sysBool vydut_send_xt0request_to_catia(const char* vScript, const char* vCommand,
                                       const char* vRemoteHost, char** vHost, int* vPort);

PLT_END_C
#endif
