/* The select builder and the queries of stored objects. A select is a string set of
 * condition words (so it travels with a message like any string set): conditions are
 * joined by AND or OR and grouped by parentheses, values are always bound as SQL parameters. */
#ifndef PLT_QUERY_H
#define PLT_QUERY_H
#include "plt/types.h"
PLT_BEGIN_C

typedef SetOfStrings SqlPtr;

PLTstatus oiSqlCreateSelect(SqlPtr* select);
/* Condition: `attr` equals `value` exactly (case-sensitive; an unset attribute matches
 * nothing). */
PLTstatus oiSqlWhereEQ(SqlPtr* select, PLTconstString attr, PLTconstString value);
/* Condition: `attr` matches `pattern`, where only "*" is a wildcard (any run of
 * characters); "%" and "_" stand for themselves; case-sensitive. */
PLTstatus oiSqlWhereLikeEQ(SqlPtr* select, PLTconstString attr, PLTconstString pattern);
/* Condition: `attr` equals one of `values` exactly (each bound as a parameter, never
 * written into the SQL text); an empty or null set matches nothing. */
PLTstatus oiSqlWhereIN(SqlPtr* select, PLTconstString attr, SetOfStrings values);
/* Conditions joined by AND bind closer than those joined by OR. */
PLTstatus oiSqlWhereAND(SqlPtr* select);
PLTstatus oiSqlWhereOR(SqlPtr* select);
PLTstatus oiSqlWhereBegParen(SqlPtr* select);
PLTstatus oiSqlWhereEndParen(SqlPtr* select);
PLTstatus oiSqlDispose(SqlPtr* select);

/* The stored objects of `cls` and its subclasses that satisfy the select, in creation
 * order, restricted to the database `dbName` (attribute CurDbName) when it is given and
 * not empty, else to the session's database scope when it has one; *result a new set,
 * null for no hit. An attribute that the class does not have gives 30, a malformed select
 * 10. */
PLTstatus dbQuerySelect(PLTconstString cls, SqlPtr select, PLTconstString dbName, SetOfObjects* result);

PLT_END_C
#endif
