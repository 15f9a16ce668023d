/* Transformation matrices as text: the 16 cell values of a trafo between a platform
 * string set and one string of values, each followed by one blank. */
#ifndef FEP_FEPUTIL_G7TRAFO_H
#define FEP_FEPUTIL_G7TRAFO_H
#include "plt/types.h"

#ifndef VYD_CONST_STRING_DEFINED
#define VYD_CONST_STRING_DEFINED
typedef const char* VYDConstString;
#endif

PLT_BEGIN_C

PLTstatus g7TrafoToString(SetOfStrings valueSet, string* valueString, integer* mfail);
PLTstatus g7StringToTrafo(VYDConstString valueString, SetOfStrings* valueSet, integer* mfail);

PLT_END_C
#endif
