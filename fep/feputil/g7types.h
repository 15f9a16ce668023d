/* Types shared by the generic layer's utility functions (the g7 units). */
#ifndef FEP_FEPUTIL_G7TYPES_H
#define FEP_FEPUTIL_G7TYPES_H
#include "plt/types.h"

/* A read-only string argument of a utility function. */
typedef const char* VYDConstString;

#endif
