/* The bound of the files the server reads from outside (a viewer file read back, a
 * navigator scene, a file imported as a saved session, an exchange file or a supplier
 * structure, a DMU file): VYD_MAX_READ_FILE_MB mebibytes (default 64, at most 1024) of
 * bytes actually read, whatever size the file states, or for the DMU files their own bound;
 * and what a read builds of its lines within ftBuildBound of the file's size (see
 * plt/ft.h), so that no file can make the server hold many times its size or read for
 * minutes. The text files of the exchange (x7ftReadStringSet, x7ftReadLinesEach) are read
 * within it; a file past it ends the read with transfer status FT_OVER_BOUND, one whose
 * lines would build past it with FT_OVER_COST. */
#ifndef VYD_VYDUTIL_X7READBOUND_H
#define VYD_VYDUTIL_X7READBOUND_H
#include <algorithm>

#include "plt/ft.h"
#include "plt/types.h"

namespace x7bound {

/* The bound in bytes; a setting past kCeiling is cut to it (and the server's error output
 * told so once a run). */
long long readBound();

/* *refused when the file on `host` as `user` states a size larger than the bound: then
 * the user has been shown "23x0WkBnch071" with FILE and LIMIT and *mfail is 1001. A file
 * whose size cannot be found is left to the reading. Only a shortcut: the reading itself
 * bounds the bytes it reads. */
PLTstatus refuseLarge(const char* host, const char* user, const char* path, const char* label, bool* refused,
                      integer* mfail);

/* Whether a read ended refused by a bound: past its bytes, or past what its lines build. */
inline bool overBound(ftStatus_t ftstat) { return ftstat == FT_OVER_BOUND || ftstat == FT_OVER_COST; }

/* The size a streaming reader's file is judged by: the larger of the bytes read so far and
 * the size it stated (`stated`, kept within the byte bound `bound`), so that a file whose
 * dense lines come first is judged by its whole size. */
inline long long fileBytes(long long bytes, long long stated, long long bound) {
  return std::max(bytes, std::min(stated, bound));
}

/* Whether a reader that streams has built too much: `spent` is the bytes read so far with
 * what they built (each reader counts its own cost an entry), `bytes` the file's size as
 * fileBytes gives it. What a file builds stays within ftBuildBound of it: 256 MiB whatever
 * its size, above it five times the file, never above kCeiling. */
inline bool builtPastFile(long long spent, long long bytes) { return spent > ftBuildBound(bytes); }

/* The size `path` states, 0 where it cannot be found. */
long long statedSize(const char* host, const char* user, const char* path);

/* The user shown "23x0WkBnch071" for `path` past the bound (readBound() where `bound` is 0),
 * and *mfail 1001. */
PLTstatus showOverBound(const char* path, const char* label, integer* mfail, long long bound = 0);

/* The user shown "23x0WkBnch076" for `path`, whose lines would build more than `built`
 * bytes (ftBuildBound of its size), and *mfail 1001. */
PLTstatus showOverBuilt(const char* path, long long built, const char* label, integer* mfail);

/* The user shown why a read of `path` on `host` as `user` within `bound` (readBound() where
 * 0) ended with `ftstat` refused by a bound: as showOverBound past its bytes, as
 * showOverBuilt past what its lines build, for the file's size; *mfail 1001. */
PLTstatus showRefusal(ftStatus_t ftstat, const char* host, const char* user, const char* path, const char* label,
                      integer* mfail, long long bound = 0);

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

/* As x7ftReadStringSet, within `bound` bytes: the DMU readers read within their own. */
PLTstatus readStringSetWithin(const char* host, const char* user, const char* path, long long bound,
                              SetOfStrings* a_set, ftStatus_t* a_ftstat, integer* mfail);

}  // namespace x7bound

#endif
