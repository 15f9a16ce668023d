/* Objects: a class and attribute values in memory. Texts, objects and sets handed out
 * stay the object's; setters copy. Attribute names are checked against the schema. */
#ifndef PLT_OBJ_H
#define PLT_OBJ_H
#include "plt/types.h"
PLT_BEGIN_C

/* A new object of a schema class with the schema's defaults; an unknown class gives 30. */
PLTstatus objNew(PLTconstString cls, ObjectPtr* obj);
/* The class name (the object's text). */
PLTstatus objGetClass(ObjectPtr obj, string* cls);

/* Text of a string or integer attribute, null when unset; an attribute that the class
 * does not have gives 30, one of another kind 10. */
PLTstatus objGetAttribute(ObjectPtr obj, PLTconstString attr, string* value);
/* Copies `value` into the object in memory; null makes the attribute unset. */
PLTstatus objSetAttribute(ObjectPtr obj, PLTconstString attr, PLTconstString value);
/* *isNull 1 when the attribute holds no value (of any kind). */
PLTstatus objIsAttributeNull(ObjectPtr obj, PLTconstString attr, int* isNull);

/* The object's own object or set, changed in place by the caller; null when unset. */
PLTstatus objGetObject(ObjectPtr obj, PLTconstString attr, ObjectPtr* value);
PLTstatus objGetSetOfObjects(ObjectPtr obj, PLTconstString attr, SetOfObjects* value);
/* Store deep copies; the caller keeps its own. Passing the object's own set is a no-op. */
PLTstatus objSetObject(ObjectPtr obj, PLTconstString attr, ObjectPtr value);
PLTstatus objSetSetOfObjects(ObjectPtr obj, PLTconstString attr, SetOfObjects value);

/* Name-value attributes: entries in insertion order; a missing entry reads as null. */
PLTstatus objNameValueGet(ObjectPtr obj, PLTconstString attr, PLTconstString name, string* value);
PLTstatus objNameValueSet(ObjectPtr obj, PLTconstString attr, PLTconstString name, PLTconstString value);
PLTstatus objNameValueSize(ObjectPtr obj, PLTconstString attr, int* count);
PLTstatus objNameValueGet_byi(ObjectPtr obj, PLTconstString attr, int i, string* name, string* value);
/* Takes the entry of that name out, the later ones moving up by one; none is no fault. */
PLTstatus objNameValueRemove(ObjectPtr obj, PLTconstString attr, PLTconstString name);
/* The attribute as a whole: *value a new copy owned by the caller (null when unset); the
 * setter stores a copy of `value` in place of every earlier entry (null unsets it). */
PLTstatus objGetNameValueSet(ObjectPtr obj, PLTconstString attr, NVSET* value);
PLTstatus objSetNameValueSet(ObjectPtr obj, PLTconstString attr, NVSET value);

/* A deep copy owned by the caller. */
PLTstatus objCopy(ObjectPtr obj, ObjectPtr* copy);
/* Frees the object with everything it holds; null does nothing. Of an object retained by
 * more owners it only drops one owner. */
PLTstatus objDispose(ObjectPtr obj);
/* One owner more for an object handed out itself rather than copied: each owner disposes
 * of it, and the last disposal frees it. */
PLTstatus objRetain(ObjectPtr obj);
/* Frees every member and the set itself. */
PLTstatus objDisposeAll(SetOfObjects set);
/* The same, and sets *set to null. */
PLTstatus ulyObjDisposeAll(SetOfObjects* set);
/* Appends the object itself (ulyAdd...) or a deep copy (ulyCopy...), creating the set. */
PLTstatus ulyAddObjectToSet(SetOfObjects* set, ObjectPtr obj);
PLTstatus ulyCopyObjectToSet(SetOfObjects* set, ObjectPtr obj);

/* The attribute slots the object holds (set or made unset), in name order, with OBID and
 * Class among them: the count, and the i-th name (the object's text) and whether it holds
 * no value (isNull may be null). */
int objAttributeCount(ObjectPtr obj);
PLTstatus objGetAttributeName_byi(ObjectPtr obj, int i, string* name, int* isNull);

/* *pos the position of the first member whose attribute `attr` equals `value`, -1 when
 * none does (a null value matches nothing). */
PLTstatus ulyFindObjectInSet(SetOfObjects set, PLTconstString attr, PLTconstString value, int* pos);
/* Copies the one attribute's text (unset stays unset) from `source` to `target`. */
PLTstatus objCopyAttribute(ObjectPtr target, ObjectPtr source, PLTconstString attr);

/* *size: the number of the object's attributes that hold a value (OBID and Class not
 * counted); 0 for a dialog whose answer left none. */
PLTstatus objGetSize(ObjectPtr obj, integer* size);

/* Adds a copy of `member` at the end of the object's set attribute, creating the set. */
PLTstatus objAddObjectToSet(ObjectPtr obj, PLTconstString attr, ObjectPtr member);

PLT_END_C
#endif
