/* The store of the platform home: persistent objects by OBID in SQLite, and frames
 * (savepoints) around changes, with the files written under them. Writes outside any
 * frame commit at once; a frame still open when the outermost message returns is rolled
 * back. */
#ifndef PLT_DB_H
#define PLT_DB_H
#include "plt/types.h"
PLT_BEGIN_C

/* Stores the object's string and integer attributes under its OBID, giving it a new OBID
 * when it has none; its class must be persistent (else 10). An update keeps the object's
 * place in creation order. */
PLTstatus dbStoreObject(ObjectPtr obj);
/* A new object from the store; an unknown OBID gives 30. */
PLTstatus dbLoadObject(PLTconstString obid, ObjectPtr* obj);
PLTstatus dbDeleteObject(PLTconstString obid);
/* Objects of `cls` and its subclasses whose attribute equals `value` exactly (like 0) or
 * matches it with "*" as wildcard (like 1), in creation order; *result null for no hit.
 * An attribute the class does not have gives 30; an unset attribute matches nothing. Within
 * the session's database scope when it has one (smSetSessionDbName). */
PLTstatus dbQueryAttr(PLTconstString cls, PLTconstString attr, int like, PLTconstString value,
                      SetOfObjects* result);

/* Frames: *frame is a number above 0. Ending or clearing a frame also ends or undoes the
 * frames opened inside it; frame 0 does nothing; a frame that is not open gives 10. */
PLTstatus dbBeginFrame(int* frame);
PLTstatus dbEndFrame(int frame);
PLTstatus dbClearFrame(int frame);
/* Number of frames open. */
int dbOpenFrames(void);

/* Files follow frames as the store's rows do. A caller that writes a file under the
 * innermost open frame names it here: `kept` is the file beside `path` (same directory)
 * that holds the former content of `path`, or null when `path` is new. When that frame or
 * any frame containing it is cleared (a frame still open when the outermost message
 * returns is cleared too, and so are the frames of a home that closes), the kept file is
 * renamed back over `path`, or a new `path` removed, latest first; when an inner frame
 * ends the file stays the enclosing frame's, and when the outermost open frame ends the
 * kept file is removed, unless `keepAfter` is 1 (a backup the user asked for, which then
 * stays). Outside any frame the write is applied at once: the kept file goes now (its
 * removal's status). The paths are mapped as the account's walk finds them. An undeclared
 * host, an unknown account, a path that cannot be mapped or a kept file in another directory
 * gives 10, an account the server may not act for 50, no home 30. */
PLTstatus dbKeepFile(PLTconstString host, PLTconstString account, PLTconstString path, PLTconstString kept,
                     int keepAfter);
/* 1 when `path` on `host` was written under the open frames (dbKeepFile), so a second
 * write of it can tell that its former content is kept already; else 0. */
int dbFileKept(PLTconstString host, PLTconstString path);

/* Releases what a frame's transaction handle holds: frames are numbers here, so nothing. */
PLTstatus low_freespace(void* space);

PLT_END_C
#endif
