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

/* A string list carried as one text: the elements joined by the process-wide separator
 * (nlsGetConcatStr, "," until nlsSetConcatStr changes it), a separator or "\" inside an
 * element written with a "\" before it, so that the element comes back whole. *text a
 * new platform string ("" for a null or empty set). */
PLTstatus nlsConvertSetToString(SetOfStrings set, string* text);
/* The inverse: *set a new string set of the elements (empty for the empty text, null for a
 * null text). A set of one empty element thus comes back empty. */
PLTstatus nlsConvertStringToSet(PLTconstString text, SetOfStrings* set);
/* The separator, the platform's text; setting a null or empty one gives 10. */
PLTstatus nlsGetConcatStr(string* separator);
PLTstatus nlsSetConcatStr(PLTconstString separator);

/* Removes the white space at the right end of the text, in place; the text itself comes
 * back (null for null). */
string low_trimwr(string text);
/* Replaces every `from` character of the text by `to`, in place; the text itself comes
 * back (null for null). A `from` of '\0' changes nothing. */
string low_strrpl(string text, char from, char to);
/* The last `c` of the text, a position within it; null for a null text, for no such
 * character and for '\0'. */
string low_strrchr(PLTconstString text, int c);

/* nlsStrCmp over at most the first n characters (fewer when a text ends before): 0 when
 * they are equal there; a null text equals only a null one and sorts first; n 0 or less
 * compares nothing and answers 0 for two texts. */
int nlsStrNCmp(PLTconstString a, PLTconstString b, int n);

PLT_END_C
#endif
