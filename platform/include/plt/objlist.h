/* List attributes (ordered strings) and string-set attributes of objects. */
#ifndef PLT_OBJLIST_H
#define PLT_OBJLIST_H
#include "plt/types.h"
PLT_BEGIN_C

/* The object's own list, changed in place by the caller; null when unset. */
PLTstatus objListGetList(ObjectPtr obj, PLTconstString attr, SetOfStrings* list);
/* Stores a copy of the strings (null unsets the attribute). */
PLTstatus objSetList(ObjectPtr obj, PLTconstString attr, SetOfStrings list);
/* Appends a copy of `text`, creating the list. */
PLTstatus objListAdd(ObjectPtr obj, PLTconstString attr, PLTconstString text);
/* Number of entries, 0 when unset. */
PLTstatus objListSize(ObjectPtr obj, PLTconstString attr, int* size);
/* Removes every entry and unsets the attribute. */
PLTstatus objListDispose(ObjectPtr obj, PLTconstString attr);

PLT_END_C
#endif
