/* The size bound of the files the server reads from outside (a viewer file read back, a
 * navigator scene, a file imported as a saved session): a file larger than
 * VYD_MAX_READ_FILE_MB mebibytes (default 64) is refused before a byte of it is read, so
 * that no file can make the server hold many times its size or read for minutes. */
#ifndef VYD_VYDUTIL_X7READBOUND_H
#define VYD_VYDUTIL_X7READBOUND_H
#include "plt/types.h"

namespace x7bound {

/* The bound in bytes. */
long long readBound();

/* *refused when the file on `host` as `user` is larger than the bound: then the user has
 * been shown "23x0WkBnch071" with FILE and LIMIT and *mfail is 1001. A file whose size
 * cannot be found is left to the reading, which fails on it as before. */
PLTstatus refuseLarge(const char* host, const char* user, const char* path, const char* label, bool* refused,
                      integer* mfail);

}  // namespace x7bound

#endif
