/* The home store: per session, named method objects that outlive messages and the server
 * process (kept in the home's journal, which frames never roll back). */
#ifndef PLT_HOMESTORE_H
#define PLT_HOMESTORE_H
#include "plt/types.h"
PLT_BEGIN_C

/* Stores a copy of `obj` under `name` for the current session, replacing what was stored;
 * a null object takes the name out of the store. The caller keeps `obj`. */
PLTstatus uiSetMethodObjectAtHome(PLTconstString name, ObjectPtr obj);
/* *obj a new object owned by the caller, or null with status 0 when nothing is stored. */
PLTstatus uiGetMethodObjectFromHome(PLTconstString name, ObjectPtr* obj);

/* The whole object in a text of the platform's own form and back (also for the wire):
 * every attribute of every kind, nested objects and sets included. */
PLTstatus objEncode(ObjectPtr obj, string* text);
PLTstatus objDecode(PLTconstString text, int length, ObjectPtr* obj);

PLT_END_C
#endif
