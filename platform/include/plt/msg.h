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

/* How deep the running method is nested: 1 in an outermost message, 0 outside any. */
int msgNesting(void);

/* An object held by name for the outermost message, so that libraries share one object
 * instead of copies: msgHoldObject takes `obj` (null drops the name; an earlier object
 * under it is disposed of), msgHeldObject gives the held object itself or null. Every
 * held object is disposed of when the outermost message returns, after the end hooks.
 * Outside a message nothing is held: status PLT_ERR_ARG. */
PLTstatus msgHoldObject(PLTconstString name, ObjectPtr obj);
PLTstatus msgHeldObject(PLTconstString name, ObjectPtr* obj);

/* Adds a site's lookup: at every class of the chain the site lookups are asked before the
 * deliverables' and the platform's, so a site row replaces the default of its own class
 * and of the classes below that have none of their own; the nearest class still wins. */
PLTstatus msgRegisterSiteGetMethodPtr(getMethodPtr_t fn);
PLTstatus msgUnregisterSiteGetMethodPtr(getMethodPtr_t fn);

/* Routing remembers what the lookups answered; registering or unregistering one forgets
 * it. A registered lookup whose answers change while it stays registered (a test's table
 * that a test edits) calls this after the change. */
PLTstatus msgLookupsChanged(void);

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

/* Where msgResolve's answer comes from. */
enum { PLT_ROUTE_PLATFORM = 0, PLT_ROUTE_LIBRARY = 1, PLT_ROUTE_SITE = 2 };
/* As msgResolve, and *origin (may be null) tells whose lookup answered. */
PLTstatus msgResolveOrigin(PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                           methodPtr_t* entry, string* foundAt, int* origin);

/* Whether a send of `msg` to the class `cls` finds a method: the same walk and the same
 * lookups (site libraries included) as msgSend, but nothing runs. 1 or 0. */
int msgClassAnswers(PLTconstString msg, PLTconstString cls);

/* Told of every send in this process that found no method on its chain (the class named
 * or the receiver's class, the message, the parent flag); a send answered by a method that
 * itself fails is not told. The server logs each one. Null stops it. */
typedef void (*msgUnansweredHook_t)(PLTconstString cls, PLTconstString msg, int getParent);
PLTstatus msgSetUnansweredHook(msgUnansweredHook_t fn);

PLT_END_C
#endif
