/* The object dump of the trace: an object's class and every attribute it holds written to
 * standard output, for a developer reading a trace. */
#ifndef PLT_OBJDUMP_H
#define PLT_OBJDUMP_H
#include "plt/types.h"
PLT_BEGIN_C

/* Writes "Object of class CLASS" and one "  NAME = VALUE" line per attribute (NULL for an
 * unset one), in name order; sets and objects held in attributes are named, not followed.
 * A null object gives 10 and writes nothing. */
PLTstatus objDumpAll(ObjectPtr obj);
/* The same dump of one object. */
PLTstatus objDump(ObjectPtr obj);
/* The same dump as a new platform string (*text null on a failure). */
PLTstatus objDumpToMem(ObjectPtr obj, string* text);

PLT_END_C
#endif
