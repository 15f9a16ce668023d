/* Caches: bounded key-to-value maps of a process whose entries are kept per session, so
 * that one process serving many sessions never hands one user's cached value to another.
 * Registered caches are emptied when the home closes. */
#ifndef PLT_CACHE_H
#define PLT_CACHE_H
#include "plt/types.h"
PLT_BEGIN_C

typedef struct pltCache* PLTcache;
/* Releases one entry: the key and the value the cache was given. */
typedef void (*cacheFreeProc_t)(char* key, void* value);

/* A new empty cache of `capacity` entries per session (above 0), or null. */
PLTcache cacheNew(int capacity, cacheFreeProc_t freeProc);
/* Hands the cache to the platform's registry, which empties it when the home closes; a
 * cache is registered once. */
PLTstatus ulyCacheRegister(PLTcache cache);
/* Adds an entry for the current session; the cache owns `key` (a heap string of the
 * caller's allocator, released through the free procedure) and `value`. An entry already
 * held under the key is replaced and released. When the session's entries are full the
 * oldest one is released. */
PLTstatus cacheAdd(PLTcache cache, char* key, void* value);
/* *value is the current session's value under `key`, which stays the cache's; 30 and null
 * when the session has no entry under it. */
PLTstatus cacheFind(PLTcache cache, PLTconstString key, void** value);
/* Releases every entry of every session. */
PLTstatus cacheEmpty(PLTcache cache);
/* Number of entries the current session has in the cache. */
int cacheSize(PLTcache cache);
/* Releases every entry, takes the cache out of the registry and frees it; *cache becomes
 * null. */
PLTstatus cacheFree(PLTcache* cache);
/* Number of caches the registry holds. */
int ulyCacheCount(void);

PLT_END_C
#endif
