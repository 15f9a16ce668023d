/* Platform strings: allocated by the platform, released with nlsStrFree. */
#ifndef PLT_NLS_H
#define PLT_NLS_H
#include "plt/types.h"
PLT_BEGIN_C

string nlsStrDup(PLTconstString s);            /* null for null */
string nlsStrAlloc(int n);                     /* n+1 bytes, empty text */
PLTstatus nlsStrFree(string s);                /* null does nothing */
string nlsStrCpy(string dst, PLTconstString src);
string nlsStrCat(string dst, PLTconstString src);
int nlsStrLen(PLTconstString s);               /* 0 for null */
int nlsStrCmp(PLTconstString a, PLTconstString b); /* 0 when equal; null sorts first */
string nlsStrStr(PLTconstString s, PLTconstString sub);
string nlsStrTruncate(string s, int n);        /* cuts s to at most n characters */

/* Removes the white space at the right end of the text, in place; the text itself comes
 * back (null for null). */
string low_trimwr(string text);
/* Replaces every `from` character of the text by `to`, in place; the text itself comes
 * back (null for null). A `from` of '\0' changes nothing. */
string low_strrpl(string text, char from, char to);

PLT_END_C
#endif
