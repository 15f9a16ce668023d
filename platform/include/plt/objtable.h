/* Table attributes of objects: rows of the columns that the schema declares for the
 * attribute, every cell a text or unset. Rows are numbered from 0 in table order. */
#ifndef PLT_OBJTABLE_H
#define PLT_OBJTABLE_H
#include "plt/types.h"
PLT_BEGIN_C

/* *rows the number of rows, 0 when the attribute holds none. An attribute that the class
 * does not have gives 30, one of another kind 10. */
PLTstatus objGetTableSize(ObjectPtr obj, PLTconstString attr, int* rows);
/* *value the text of the cell (the object's; null when the cell is unset). A row below 0
 * or at or above the size gives 10 and a column the table does not have 30, both with a
 * null value. */
PLTstatus objGetTableAttribute(ObjectPtr obj, PLTconstString attr, int row, PLTconstString column, string* value);
/* Copies `value` into the cell (null unsets it). Row = size appends a row whose other
 * cells are unset; a row below 0 or above the size gives 10, an unknown column 30, and
 * neither changes the table. */
PLTstatus objSetTableAttribute(ObjectPtr obj, PLTconstString attr, int row, PLTconstString column,
                               PLTconstString value);
/* Replaces the whole table by `rows` rows whose cells stand row by row in `cells`, in
 * the schema's column order (null cells unset); 0 rows empties it. A negative count, or
 * rows without cells, gives 10 and the table is unchanged; an attribute the class does
 * not have 30. */
PLTstatus objSetTable(ObjectPtr obj, PLTconstString attr, int rows, const PLTconstString* cells);
/* *stamp the store's stamp of the rows as they were loaded (dbLoadObject) when the table
 * is still those rows, in this object or a copy of it: what is known of rows of that stamp
 * holds for them. 0 when the table was written since, was never loaded, or is empty. */
PLTstatus objGetTableStamp(ObjectPtr obj, PLTconstString attr, long long* stamp);

PLT_END_C
#endif
