/* Low-level sets: ordered sets of pointers (objects) or of strings (the set keeps copies). */
#ifndef PLT_SET_H
#define PLT_SET_H
#include "plt/types.h"
PLT_BEGIN_C

SetPtr low_set_create(int room);
SetPtr low_set_create_str(int room);
int low_set_add(SetPtr set, void* element);           /* position, -1 when it fails */
int low_set_add_str(SetPtr set, PLTconstString text);  /* adds a copy; null is ignored (-1) */
/* Adds a copy unless the set holds the text already: the position of the new or the
 * existing element, -1 for null. */
int low_set_add_str_unique(SetPtr set, PLTconstString text);
void* low_set_get(SetPtr set, int i);                 /* null outside the set */
string low_set_get_str(SetPtr set, int i);            /* owned by the set */
int low_set_size(SetPtr set);                         /* 0 for null */
/* 1 when `member` of a set of objects is a set itself rather than an object, 0 for an
 * object or null: sets and objects both stand in sets of objects as pointers. */
int low_set_is_set(const void* member);
void* low_set_remove(SetPtr set, int i);              /* later members move up */
int low_set_find_str(SetPtr set, PLTconstString text); /* position, -1 when absent */
int low_set_find(SetPtr set, void* element);          /* position by identity, -1 when absent */
SetPtr low_set_cpy_str(SetPtr target, SetPtr source); /* copies the strings; new set for null target */
/* Writes the title and then each string of the set, one a line, to standard output (the
 * server log); a null set writes the title alone. */
void low_set_dump_str(SetPtr set, PLTconstString title);
/* Destroys the set and sets *set to null; the members of an object set are kept, the
 * copies of a string set are freed. */
void low_set_destroy(SetPtr* set);

PLT_END_C
#endif
