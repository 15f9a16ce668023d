/* Types shared by the product's utility functions. */
#ifndef VYD_VYDUTIL_VYDTYPES_H
#define VYD_VYDUTIL_VYDTYPES_H

/* A read-only string argument of a utility function. */
typedef const char* VYDConstString;

#endif
