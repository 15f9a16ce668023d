/* Schema: classes with their parents, flags, attributes and constants, loaded from the
 * *.schema files of a schema directory. Texts handed out stay the schema's. */
#ifndef PLT_META_H
#define PLT_META_H
#include "plt/types.h"
PLT_BEGIN_C

/* The schema of the open home; no home open gives 30. */
PLTstatus oiMetaGetDefaultMeta(MetaPtr* meta);
/* Loads every *.schema file of `dir` into a new schema (for tools and tests). */
PLTstatus metaLoad(PLTconstString dir, MetaPtr* meta);
PLTstatus metaDispose(MetaPtr* meta);

/* The constant `name` of `cls`, declared on the class or inherited from the nearest
 * ancestor that declares it; an unknown class or constant gives 30 and a null value. */
PLTstatus metaGetConstant(MetaPtr meta, PLTconstString cls, PLTconstString name, string* value);
/* *isClass 1 when the schema declares the class, else 0 (status 0 either way; a missing
 * schema or name gives 10). */
PLTstatus metaIsClass(MetaPtr meta, PLTconstString cls, int* isClass);
/* The parent class name, null at the top; an unknown class gives 30. */
PLTstatus metaGetParent(MetaPtr meta, PLTconstString cls, string* parent);
PLTstatus metaClassIsPersistent(MetaPtr meta, PLTconstString cls, int* flag);
PLTstatus metaIsClassDynamic(MetaPtr meta, PLTconstString cls, int* flag);
/* The declared maximum length of an attribute, 0 when none is declared. */
PLTstatus metaMaxAttributeLength(MetaPtr meta, PLTconstString cls, PLTconstString attr, int* length);
/* A new string set (freed by the caller with low_set_destroy) of the values of the schema
 * value set `name`, in declaration order; an unknown name gives 30 and a null set. */
PLTstatus metaGetValueSet(MetaPtr meta, PLTconstString name, SetOfStrings* values);
/* Value-list attributes (schema line "valuelist CLASS ATTR VALUE TEXT ..."): the stored
 * value of a user-interface text, and the user-interface text of a stored value, for the
 * attribute as `cls` has it (its own list or the nearest ancestor's). A text the list
 * does not hold, or any text of an attribute without a list, comes back unchanged. *out
 * is a new platform string (nlsStrFree), null for a null text; an unknown class or an
 * attribute the class lacks gives 30. */
PLTstatus metaTrnUitoDb(MetaPtr meta, PLTconstString cls, PLTconstString attr, PLTconstString uiText,
                        string* dbText);
PLTstatus metaTrnDbtoUi(MetaPtr meta, PLTconstString cls, PLTconstString attr, PLTconstString dbText,
                        string* uiText);
/* The display label of a class or attribute: its declared prompt, else its own name (the
 * schema's text); a tag that is neither gives 30. */
PLTstatus metaGetPromptFromTag(MetaPtr meta, PLTconstString tag, string* prompt);
/* The maximum length of an attribute, wherever it is declared, as a new platform string
 * (freed with nlsStrFree): the decimal number, or "*" when no maximum is declared; an
 * attribute that no class declares gives 30. */
PLTstatus metaGetAttrMaxLength(MetaPtr meta, PLTconstString attr, string* length);
/* *flag 1 when `cls` is `ancestor` or below it, on the default schema; an unknown `cls`
 * gives 30. */
PLTstatus ulyIsSubClass(PLTconstString ancestor, PLTconstString cls, int* flag);

/* The relationship that a drop of a `right` object on a `left` object makes: the nearest
 * schema line "drop LEFT RIGHT RELATIONSHIP" along both classes' parent chains (the left
 * chain first); *relationship the schema's text, null with status 0 when none is declared
 * or a class is unknown. */
PLTstatus metaGetDefaultDrop(MetaPtr meta, PLTconstString left, PLTconstString right, string* relationship);
/* *flag 1 when objects of `cls` have the attribute (declared on it or above, or OBID and
 * Class); an unknown class gives 30. */
PLTstatus metaIsClassAttribute(MetaPtr meta, PLTconstString cls, PLTconstString attr, int* flag);
/* The relationships of a relation class from its schema line "relation CLASS LEFTNAME
 * RIGHTNAME [LEFTCLASS RIGHTCLASS]" (the nearest up the parent chain): the left and right
 * relationship and the end classes, null where the line names none; the schema's texts.
 * A class without a relation line gives 30. */
PLTstatus metaGetRelation(MetaPtr meta, PLTconstString relClass, string* leftRelship, string* leftClass,
                          string* rightRelship, string* rightClass);

/* *names a new string set (the caller's) of every attribute name of `cls`, its own and
 * inherited, in the schema's order; an unknown class gives 30. */
PLTstatus metaGetAllClassAttributes(MetaPtr meta, PLTconstString cls, SetOfStrings* names);
/* *flag 1 when `attr` of `cls` is an ordinary string or integer attribute, 0 for a list,
 * a set, an object, a name-value set, a table or an attribute the class lacks; an unknown
 * class gives 30. */
PLTstatus metaIsNameValuePair(MetaPtr meta, PLTconstString cls, PLTconstString attr, int* flag);
/* The attribute's kind and data type, the platform's texts: "4NameValuePair" for a string
 * or an integer attribute (data type "string" for a string with a declared maximum
 * length, "1stringstar" for one without, "integer"), else "ObjectPtr", "SetOfObjects",
 * "SetOfStrings", "List", "NVSET" or "Table". An unknown class or an attribute the class
 * lacks gives 30. */
PLTstatus metaGetAttributeTypes(MetaPtr meta, PLTconstString cls, PLTconstString attr, string* kind,
                                string* dataType);
/* *columns a new string set (the caller's) of the columns of the table attribute `attr` of
 * `cls`, in declaration order; an unknown class or attribute gives 30, an attribute of
 * another kind 10, both with a null set. */
PLTstatus metaGetTableColumns(MetaPtr meta, PLTconstString cls, PLTconstString attr, SetOfStrings* columns);
/* The nearest class that every class of the list is or is below (the schema's text); an
 * empty list gives 10, an unknown class or classes without a common ancestor 30. */
PLTstatus metaGetCommonClass(MetaPtr meta, SetOfStrings classes, string* common);
/* A new string set of the databases that the schema's store holds objects of, in name
 * order, for the caller to destroy. */
PLTstatus metaGetDb(MetaPtr meta, SetOfStrings* databases);
/* The display form of a stored text in the session's language, a new platform string
 * (nlsStrFree), null for a null text; no schema gives 10. */
PLTstatus metaGetTranslation(MetaPtr meta, PLTconstString text, string* translation);
PLT_END_C
#endif
