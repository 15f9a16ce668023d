/* TCP sockets and the framed wire format between the method servers and the CAD side:
 * client and server sockets, host and service lookups, the line exchange of text
 * protocols, and the framed exchange of codes, strings, objects, object managers and
 * files. Every function gives a result code (NET_OK or one of the negative codes). */
#ifndef SYSUTIL_SYS_NET_H
#define SYSUTIL_SYS_NET_H
#include "sysutil/sys_objset.h"

#ifdef __cplusplus
extern "C" {
#endif

struct sockaddr_in;

/* Result codes shared by every function of the unit. */
enum {
  NET_OK = 1,
  NET_ERR_NOTFOUND = -1,   /* host or port not found; accept failed; nothing to close */
  NET_ERR_SOCKET = -10,    /* socket, send or receive failed; no port tried */
  NET_ERR_CONNECT = -12,   /* connect or bind failed */
  NET_ERR_LISTEN = -14,
  NET_ERR_TIMEOUT = -20,   /* receive time-out */
  NET_ERR_PROTOCOL = -30,  /* tag byte missing or unexpected, malformed answer */
  NET_ERR_MISSING = -50,   /* service unknown; file missing or not opened */
  NET_ERR_ACCEPT_TIMEOUT = -60,
  NET_ERR_FTP_LOGIN = -100,
  NET_ERR_FTP_ANSWER = -120
};

/* Client side. */
int clnt_server_connect(const char* vHostOrIpAdr, int vPort, int* vSocket);
int clnt_server_connect_with_timeout(const char* vHostOrIpAdr, int vPort, int vSeconds, int* vSocket);
int clnt_server_disconnect(int* vSocket);
int clnt_ftplogin_check(const char* vHost, const char* vUser, const char* vPassword, int vSeconds);

/* Server side. */
int serv_init(int vPort, int* vSocket);
int serv_init_by_service(const char* vService, const char* vProtocol, int* vSocket);
int serv_init_on_free_port_startat(int vStartPort, int* vPort, int* vSocket);
int serv_init_on_free_port(int* vPort, int* vSocket);
int serv_accept_with_timeout(int vSocket, int vSeconds, int* vClientSocket);
int serv_accept(int vSocket);
void serv_close(int* vSocket);
void serv_client_close(int* vSocket);
sysObj* serv_serviceobj_create(void);

/* Lookups. Texts handed out are temporary. */
int net_port_findout_by_name(const char* vService, const char* vProtocol);
int net_socket_rec_buffer_size(int vSocket);
char* net_host_name_local(void);
char* net_host_name_remote(const struct sockaddr_in* vPeer, int vUnused, char** vName, char** vIpAdr);
char* net_host_ipaddress_get(const char* vHost);

/* Line protocol. */
int net_telnet_send(int vSocket, const char* vFormat, ...) __attribute__((format(printf, 2, 3)));
int net_telnet_receive(int vSocket, int vSeconds, char** vText);
int net_telnet_receive_code(int vSocket, int vSeconds, int* vCode, char** vText);

/* Framed sends. */
int net_psend_code_string(int vSocket, int vCode, const char* vFormat, ...) __attribute__((format(printf, 3, 4)));
int net_psend_string(int vSocket, const char* vFormat, ...) __attribute__((format(printf, 2, 3)));
int net_psend_obj(int vSocket, const sysObj* vObj);
int net_psend_objset(int vSocket, const sysObjSet* vObjSet);
int net_psend_file_by_name(int vSocket, const char* vPath, long* vSize, long* vByteSum);

/* Framed receives. Seconds of 0 or less wait without limit. */
int net_preceive_code_string(int vSocket, int vSeconds, int* vCode, char** vText);
int net_preceive_string(int vSocket, int vSeconds, char** vText);
int net_preceive_obj(int vSocket, int vSeconds, sysObj** vObj);
int net_preceive_objset(int vSocket, int vSeconds, sysObjSet** vObjSet);
int net_preceive_file_by_name(int vSocket, int vSeconds, const char* vPath, long* vSize, long* vByteSum);

#ifdef __cplusplus
}
#endif
#endif
