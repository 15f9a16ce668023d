/* Generic-layer string utilities: null-safe truncation and search over the platform's
 * string functions, and escaping a text for XML. */
#ifndef FEP_FEPUTIL_G7NLS_H
#define FEP_FEPUTIL_G7NLS_H
#include "fep/feputil/g7types.h"

PLT_BEGIN_C

/* Cuts str to at most len characters in place: 0, or -1 for a null string. */
int g7StrTrunc(char* str, const int len);
/* The first occurrence of str2 within str1, null when there is none or either is null. */
char* g7StrStr(const char* str1, const char* str2);
/* *Result a new platform string (freed with nlsStrFree) with the five XML special
 * characters escaped, null for a null source; always 0. */
PLTstatus g7StrToXml(const string SourceStr, string* Result);

PLT_END_C
#endif
