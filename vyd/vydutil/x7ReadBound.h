/* The bound of the files the server reads from outside (a viewer file read back, a
 * navigator scene, a file imported as a saved session, an exchange file or a supplier
 * structure, a DMU file): VYD_MAX_READ_FILE_MB mebibytes (default 64) of bytes actually
 * read, whatever size the file states, and for a reader that keeps the lines a cost per
 * line besides (see plt/ft.h), so that no file can make the server hold many times its
 * size or read for minutes. The text files of the exchange (x7ftReadStringSet,
 * x7ftReadLinesEach) are read within it; a file past it ends the read with transfer
 * status FT_OVER_BOUND. */
#ifndef VYD_VYDUTIL_X7READBOUND_H
#define VYD_VYDUTIL_X7READBOUND_H
#include "plt/ft.h"
#include "plt/types.h"

namespace x7bound {

/* The bound in bytes. */
long long readBound();

/* *refused when the file on `host` as `user` states a size larger than the bound: then
 * the user has been shown "23x0WkBnch071" with FILE and LIMIT and *mfail is 1001. A file
 * whose size cannot be found is left to the reading. Only a shortcut: the reading itself
 * bounds the bytes it reads. */
PLTstatus refuseLarge(const char* host, const char* user, const char* path, const char* label, bool* refused,
                      integer* mfail);

/* Whether a read ended past the bound. */
inline bool overBound(ftStatus_t ftstat) { return ftstat == FT_OVER_BOUND; }

/* Whether a reader that streams has built too much: `spent` is the bytes read so far with
 * what they built (each reader counts its own cost an entry), `bytes` the bytes read so far.
 * What a file builds stays within five times the file, and a mebibyte besides, so that a
 * small file of ordinary lines is never refused for the cost of its first entries. */
constexpr long long kStreamSlack = 1LL << 20;
inline bool builtPastFile(long long spent, long long bytes) { return spent > 5 * bytes + kStreamSlack; }

/* The user shown "23x0WkBnch071" for `path` and *mfail 1001. */
PLTstatus showOverBound(const char* path, const char* label, integer* mfail);

/* The most one read may hold, whatever a setting asks: a larger bound would let one file
 * exhaust the server's memory. */
constexpr long long kCeiling = 1LL << 30;

/* The server's error output told, once a run for each setting, that `key` asked more than
 * the server allows and what is taken instead. */
void noteSettingCut(const char* key, const char* asked, const char* taken);

/* The most model occurrences one DMU export writes: VYD_DMU_MAX_OCCURRENCES (default
 * 250,000), cut to what the DMU readers' bound allows, so that every export written is read
 * back by the system's own neighbourhood and volume searches. */
constexpr long long kDmuLongestLine = 2000;  // a DMU line, its line end included
long long dmuOccurrenceBudget();

/* The bound of a DMU file read: the export's budget of lines of the longest length. */
long long dmuReadBound();

}  // namespace x7bound

#endif
