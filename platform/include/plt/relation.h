/* Relations between objects, changes of stored objects and expansions along a
 * relationship: the platform's relation messages (CreateRelation2, DeleteRelation2,
 * GetItemObjOfRel, UpdateDbObject, ExpandObject3 and the display hooks) and the object functions the tree methods use. */
#ifndef PLT_RELATION_H
#define PLT_RELATION_H
#include "plt/types.h"
PLT_BEGIN_C

/* 1 when both objects have an OBID and the two are equal, else 0. */
int ulyCompareOBIDS(ObjectPtr a, ObjectPtr b);
/* 1 when the two objects hold the same texts in the attributes named (null: every text
 * attribute that either holds; unset counts as the empty text), else 0. Attributes that
 * hold objects or sets are not compared. */
int ulyCompareAttrVals(ObjectPtr a, ObjectPtr b, SetOfStrings attrs);
/* Copies every attribute that the source's class declares (texts, objects, object sets)
 * from `source` onto `target`; OBID, Class and the ends (Left, Right and their classes)
 * stay the target's. */
PLTstatus objCopyRelationAttributes(ObjectPtr target, ObjectPtr source);
/* The relationship that a drop of a `right` object on a `left` object makes: the nearest
 * schema line "drop LEFT RIGHT RELATIONSHIP" along both classes' parent chains (the left
 * chain first); *relationship the schema's text, null with status 0 when none is declared. */
PLTstatus metaGetDefaultDrop(MetaPtr meta, PLTconstString left, PLTconstString right, string* relationship);
/* The relation class's relationship names "relation CLASS FROMLEFT FROMRIGHT": *side 1
 * when `relationship` leads from the left end to the right end, 2 the other way, 0 when
 * the class and its ancestors declare no such name. */
PLTstatus metaGetRelationshipSide(MetaPtr meta, PLTconstString relClass, PLTconstString relationship, int* side);

/* The relation class whose schema line "relation CLASS FROMLEFT FROMRIGHT" names the
 * relationship, as a new string; null with status 0 when no line names it. */
PLTstatus metaGetRelationshipRelation(MetaPtr meta, PLTconstString relationship, string* relClass);

PLT_END_C
#endif
