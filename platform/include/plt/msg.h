/* Message layer: the lookup registry and msgSend, which routes a message by class name and
 * message name through the schema's parent chain to the first bound implementation. */
#ifndef PLT_MSG_H
#define PLT_MSG_H
#include "plt/types.h"
PLT_BEGIN_C

/* Sends `msg` to the class `cls` (class message, obj null) or to `obj` (instance message;
 * `cls` null, or with getParent 1 the class whose parent's implementation is to run).
 * r1, r2, ctor, fed and sync are accepted and ignored. args[i] is the address of the
 * sender's i-th argument, types[i] its type code. Returns 0 when the method has run, with
 * its status in *mstat; 20 when no implementation is bound on the chain. */
PLTstatus msgSend(PLTconstString msg, PLTconstString cls, void* r1, void* r2, int getParent,
                  ObjectPtr obj, int ctor, int fed, int sync, void** args, int* types,
                  int count, PLTstatus* mstat);

/* Adds a library's lookup to those asked at every class of the chain (once per function). */
PLTstatus msgRegisterGetMethodPtr(getMethodPtr_t fn);
/* Removes a lookup again (tests and library unloading). */
PLTstatus msgUnregisterGetMethodPtr(getMethodPtr_t fn);

/* Called when each outermost message has returned, after its open frames were rolled
 * back: a library drops what it kept for that one message. Once per function. */
typedef void (*msgEndHook_t)(void);
PLTstatus msgRegisterEndOfMessage(msgEndHook_t fn);

/* A transport takes over every msgSend of the process (a client forwards to its server);
 * it gets the arguments of msgSend and returns what msgSend returns. Null restores
 * in-process routing. */
typedef PLTstatus (*msgTransport_t)(PLTconstString msg, PLTconstString cls, int getParent,
                                    ObjectPtr obj, void** args, int* types, int count,
                                    PLTstatus* mstat);
PLTstatus msgSetTransport(msgTransport_t fn);

/* Routes without running: *entry is the library implementation that msgSend would run
 * (null when it is one of the platform's own messages) and *foundAt the class where it
 * was found (the schema's text); 20 when nothing is bound on the chain. */
PLTstatus msgResolve(PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                     methodPtr_t* entry, string* foundAt);

PLT_END_C
#endif
