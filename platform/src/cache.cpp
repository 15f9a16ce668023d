// Caches with per-session entries: each session has its own insertion-ordered entries,
// bounded by the capacity; the registry keeps registered caches for the life of the
// process and empties them when the home closes.
#include "plt/cache.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cache_internal.h"
#include "internal.h"

struct pltCache {
  int capacity = 0;
  cacheFreeProc_t freeProc = nullptr;
  bool registered = false;
  // session name -> entries, oldest first
  std::map<std::string, std::deque<std::pair<char*, void*>>> entries;
};

namespace {

// Registered caches live as long as the process: a library keeps its handle across homes.
std::vector<PLTcache>& registry() {
  static auto* caches = new std::vector<PLTcache>;
  return *caches;
}

std::string sessionKey() {
  plt::Session* s = plt::currentSession();
  return s ? s->name : std::string();
}

void release(PLTcache c, std::pair<char*, void*>& e) {
  if (c->freeProc) c->freeProc(e.first, e.second);
  e = {nullptr, nullptr};
}

void emptyAll(PLTcache c) {
  // Taken out first: a free procedure may look at the cache.
  auto all = std::move(c->entries);
  c->entries.clear();
  for (auto& [session, list] : all)
    for (auto& e : list) release(c, e);
}

}  // namespace

namespace plt {
void emptyRegisteredCaches() {
  for (PLTcache c : registry()) emptyAll(c);
}

void emptyRegisteredCaches(const std::string& session) {
  for (PLTcache c : registry()) {
    auto s = c->entries.find(session);
    if (s == c->entries.end()) continue;
    auto list = std::move(s->second);  // taken out first, as above
    c->entries.erase(s);
    for (auto& e : list) release(c, e);
  }
}
}  // namespace plt

extern "C" {

PLTcache cacheNew(int capacity, cacheFreeProc_t freeProc) {
  if (capacity <= 0) return nullptr;
  auto* c = new pltCache;
  c->capacity = capacity;
  c->freeProc = freeProc;
  return c;
}

PLTstatus ulyCacheRegister(PLTcache cache) {
  if (!cache) return PLT_ERR_ARG;
  if (cache->registered) return 0;
  cache->registered = true;
  registry().push_back(cache);
  return 0;
}

PLTstatus cacheAdd(PLTcache cache, char* key, void* value) {
  if (!cache || !key) return PLT_ERR_ARG;
  auto& list = cache->entries[sessionKey()];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (std::string(it->first) == key) {
      auto old = *it;
      list.erase(it);
      release(cache, old);
      break;
    }
  }
  list.emplace_back(key, value);
  while (static_cast<int>(list.size()) > cache->capacity) {
    auto oldest = list.front();
    list.pop_front();
    release(cache, oldest);
  }
  return 0;
}

PLTstatus cacheFind(PLTcache cache, PLTconstString key, void** value) {
  if (!value) return PLT_ERR_ARG;
  *value = nullptr;
  if (!cache || !key) return PLT_ERR_ARG;
  auto s = cache->entries.find(sessionKey());
  if (s == cache->entries.end()) return PLT_ERR_NOTFOUND;
  for (auto& e : s->second)
    if (std::string(e.first) == key) {
      *value = e.second;
      return 0;
    }
  return PLT_ERR_NOTFOUND;
}

PLTstatus cacheEmpty(PLTcache cache) {
  if (!cache) return PLT_ERR_ARG;
  emptyAll(cache);
  return 0;
}

int cacheSize(PLTcache cache) {
  if (!cache) return 0;
  auto s = cache->entries.find(sessionKey());
  return s == cache->entries.end() ? 0 : static_cast<int>(s->second.size());
}

PLTstatus cacheFree(PLTcache* cache) {
  if (!cache || !*cache) return PLT_ERR_ARG;
  emptyAll(*cache);
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), *cache), r.end());
  delete *cache;
  *cache = nullptr;
  return 0;
}

int ulyCacheCount(void) { return static_cast<int>(registry().size()); }

}  // extern "C"
