// Message layer: the registry of method lookups and msgSend's routing. The key is the
// class name followed by the message name; the walk starts at the receiver's class (or
// above it with the parent flag) and climbs the schema's parent chain, asking every
// registered lookup and then the platform's own table at each class.
#include "plt/msg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "pltmsgs.h"
#include "plt/cache.h"
#include "plt/meta.h"
#include "plt/obj.h"

namespace {

std::vector<getMethodPtr_t>& lookups() {
  static std::vector<getMethodPtr_t> v;
  return v;
}

// A site's lookups, asked before the deliverables' at each class.
std::vector<getMethodPtr_t>& siteLookups() {
  static std::vector<getMethodPtr_t> v;
  return v;
}

// Bumped whenever a lookup comes or goes: the lookups' answers are what the routing cache
// remembers, so a change of them empties it.
unsigned long lookupGeneration = 0;

PLTstatus addLookup(std::vector<getMethodPtr_t>& v, getMethodPtr_t fn) {
  if (!fn) return PLT_ERR_ARG;
  if (std::find(v.begin(), v.end(), fn) == v.end()) v.push_back(fn);
  ++lookupGeneration;
  return 0;
}

PLTstatus removeLookup(std::vector<getMethodPtr_t>& v, getMethodPtr_t fn) {
  auto it = std::find(v.begin(), v.end(), fn);
  if (it == v.end()) return PLT_ERR_NOTFOUND;
  v.erase(it);
  ++lookupGeneration;
  return 0;
}

msgTransport_t transport = nullptr;
msgUnansweredHook_t unansweredHook = nullptr;

const int kMaxNestedSends = 1000;

// A library registers at its load, so the list is made on first use and lives as long as
// the process.
// The objects held for the outermost message by name.
std::unordered_map<std::string, ObjectPtr>& heldObjects() {
  static auto* m = new std::unordered_map<std::string, ObjectPtr>;
  return *m;
}

void releaseHeldObjects() {
  auto& m = heldObjects();
  while (!m.empty()) {
    ObjectPtr obj = m.begin()->second;
    m.erase(m.begin());
    objDispose(obj);
  }
}

std::vector<msgEndHook_t>& endHooks() {
  static auto* v = new std::vector<msgEndHook_t>;
  return *v;
}

// The platform's own messages on its base classes. Their entries also get the type codes
// and the count, which the library entries of the method tables do without.
using PlatformEntry = PLTstatus (*)(void** args, int* types, int count);

// Root default of a hook that the platform fires or that an override passes on with the
// parent flag: nothing to do, no failure.
PLTstatus rootHookDefault(void** args, int* types, int count) {
  if (args && types && count > 0 && (types[count - 1] & PLT_T_MASK) == PLT_T_INTEGER &&
      (types[count - 1] & PLT_BYADDR)) {
    integer* mfail = *static_cast<integer**>(args[count - 1]);
    if (mfail) *mfail = 0;
  }
  return 0;
}

struct PlatformRow {
  const char* key;
  PlatformEntry entry;
};

// Later platform messages add their rows here.
const PlatformRow kPlatformRows[] = {
    {"PltRootDoCreatePost", rootHookDefault},      {"PltRootDoCreateRelPost", rootHookDefault},
    {"PltRootDoUpdatePre", rootHookDefault},       {"PltRootValidateForCreateRel", rootHookDefault},
    {"PltRootValidateDialog", rootHookDefault},    {"PltRootSetDialogDefaults", rootHookDefault},
    {"PltRootSetPreferencesPre", rootHookDefault},
    {"PltRootBeginDbFrame", plt::msgBeginDbFrame},
    {"PltRootClearDbFrame", plt::msgClearDbFrame},
    {"PltRootConstructDialog", plt::msgConstructDialog},
    {"PltRootConstructItem", plt::msgConstructItem},
    {"PltRootCreateItem", plt::msgCreateItem},
    {"PltRootCreateObject", plt::msgCreateObject},
    {"PltRootDoDelete", plt::msgDoDelete},
    {"PltRootEndDbFrame", plt::msgEndDbFrame},
    {"PltRootGetPrefFromSesObj", plt::msgGetPrefFromSesObj},
    // Display hooks of browser items: without an override the item has nothing to compute.
    {"PltRootInflateDisplayedIcons", rootHookDefault},
    {"PltRootInflateDisplayedName", plt::msgInflateDisplayedName},
    {"PltRootInflateDisplayedPopups", rootHookDefault},
    {"PltRootQueryDbObject", plt::msgQueryDbObject},
    {"PltRootQueryWhereByDbName", plt::msgQueryWhereByDbName},
    {"PltRootRefreshDbObject", plt::msgRefreshDbObject},
    {"PltRootRelate", plt::msgRelate},
    {"PltRootSetPrefInSesObj", plt::msgSetPrefInSesObj},
    {"PltRootSetExpandOnRevPref", plt::msgSetExpandOnRevPref},
};

PlatformEntry platformLookup(const std::string& key) {
  for (const auto& r : kPlatformRows)
    if (key == r.key) return r.entry;
  return nullptr;
}

// What routing found: a library entry (a site's or a deliverable's) or a platform entry.
struct Found {
  methodPtr_t library = nullptr;
  PlatformEntry platform = nullptr;
  const std::string* at = nullptr;
  int origin = PLT_ROUTE_PLATFORM;
};

// The class where the walk starts; 30 for a class the schema does not know.
PLTstatus startClass(MetaPtr meta, const std::string& named, int getParent, std::string* start) {
  if (!plt::findClass(meta, named)) return PLT_ERR_NOTFOUND;
  *start = named;
  if (getParent) {
    string parent = nullptr;
    metaGetParent(meta, named.c_str(), &parent);
    *start = parent ? parent : "";
  }
  return 0;
}

}  // namespace

extern "C" {

PLTstatus msgRegisterGetMethodPtr(getMethodPtr_t fn) { return addLookup(lookups(), fn); }
PLTstatus msgUnregisterGetMethodPtr(getMethodPtr_t fn) { return removeLookup(lookups(), fn); }
PLTstatus msgRegisterSiteGetMethodPtr(getMethodPtr_t fn) { return addLookup(siteLookups(), fn); }
PLTstatus msgUnregisterSiteGetMethodPtr(getMethodPtr_t fn) { return removeLookup(siteLookups(), fn); }

PLTstatus msgLookupsChanged(void) {
  ++lookupGeneration;
  return 0;
}

PLTstatus msgRegisterEndOfMessage(msgEndHook_t fn) {
  if (!fn) return PLT_ERR_ARG;
  auto& v = endHooks();
  if (std::find(v.begin(), v.end(), fn) == v.end()) v.push_back(fn);
  return 0;
}

int msgNesting(void) {
  plt::Home* h = plt::home();
  return h ? h->msgDepth : 0;
}

PLTstatus msgHoldObject(PLTconstString name, ObjectPtr obj) {
  if (!name || msgNesting() == 0) return PLT_ERR_ARG;
  auto& m = heldObjects();
  auto it = m.find(name);
  if (it != m.end()) {
    ObjectPtr old = it->second;
    m.erase(it);
    if (old != obj) objDispose(old);
  }
  if (obj) m.emplace(name, obj);
  return 0;
}

PLTstatus msgHeldObject(PLTconstString name, ObjectPtr* obj) {
  if (!name || !obj) return PLT_ERR_ARG;
  auto it = heldObjects().find(name);
  *obj = it == heldObjects().end() ? nullptr : it->second;
  return 0;
}

PLTstatus msgSetTransport(msgTransport_t fn) {
  transport = fn;
  return 0;
}

PLTstatus msgSetUnansweredHook(msgUnansweredHook_t fn) {
  unansweredHook = fn;
  return 0;
}

}  // extern "C"

namespace {

// The first lookup of `v` that binds the key.
methodPtr_t askLookups(const std::vector<getMethodPtr_t>& v, std::string& key) {
  for (getMethodPtr_t lookup : v) {
    methodPtr_t fn = nullptr;
    // The lookup's parameter is not const; it gets a copy it may not keep.
    if (lookup(key.data(), &fn) == 0 && fn) return fn;
  }
  return nullptr;
}

// The walk itself, from the class where it starts.
PLTstatus walk(MetaPtr meta, const std::string& start, PLTconstString msg, Found* found) {
  std::string key;
  for (const plt::ClassDef* c = plt::findClass(meta, start); c;
       c = c->parent.empty() ? nullptr : plt::findClass(meta, c->parent)) {
    key.assign(c->name).append(msg);
    if ((found->library = askLookups(siteLookups(), key))) {
      found->origin = PLT_ROUTE_SITE;
    } else if ((found->library = askLookups(lookups(), key))) {
      found->origin = PLT_ROUTE_LIBRARY;
    } else if (!(found->platform = platformLookup(key))) {
      continue;
    }
    found->at = &c->name;
    return 0;
  }
  return PLT_ERR_NOMETHOD;
}

// Each walk is remembered by the class it was asked for, the message and the parent flag,
// with what it found (or that it found nothing). The answers hold for one opening of a
// home and one state of the registered lookups: registering or unregistering a lookup bumps
// the generation, and either empties the cache. A session's end leaves it: routes do not
// depend on the session, and a server whose clients come and go would walk again for each.
// What is found is bounded by the schema and the lookups' keys; what fails is whatever
// senders name, so failures are kept only for a short key and up to a count, past which
// the kept ones go (a sender naming ever new failures walks for each, as without a cache).
constexpr size_t kKeptFailures = 1024;
constexpr size_t kFailureKeyMax = 256;
struct RouteCache {
  struct Entry {
    PLTstatus status;
    Found found;
  };
  std::unordered_map<std::string, Entry> entries;
  size_t failures = 0;  // of the entries
  std::string key;  // reused, so that a hit builds no new string
  unsigned long opening = 0;
  MetaPtr meta = nullptr;
  unsigned long generation = ~0ul;
  // The last walk answered, compared by content: a sender repeating its message finds it
  // without hashing.
  std::string lastClass, lastMsg;
  int lastParent = -1;
  const Entry* last = nullptr;

  void validate(const plt::Home* h, MetaPtr m) {
    if (opening == h->opening && meta == m && generation == lookupGeneration) return;
    entries.clear();
    failures = 0;
    last = nullptr;
    opening = h->opening, meta = m;
    generation = lookupGeneration;
  }

  // Whether the failure just walked under `key` is to be kept; at the count, the kept
  // failures go first.
  bool keepsFailure() {
    if (key.size() > kFailureKeyMax) {
      if (key.capacity() > 4 * kFailureKeyMax) std::string().swap(key);  // a huge name leaves nothing behind
      return false;
    }
    if (failures >= kKeptFailures) {
      for (auto it = entries.begin(); it != entries.end();) it = it->second.status ? entries.erase(it) : std::next(it);
      failures = 0;
      last = nullptr;
    }
    ++failures;
    return true;
  }
};

RouteCache& routeCache() {
  static RouteCache c;
  return c;
}

PLTstatus route(plt::Home* h, PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                Found* found) {
  MetaPtr meta = h ? h->meta : nullptr;
  if (!meta) return PLT_ERR_NOTFOUND;
  PLTstatus st = 0;
  PLTconstString named = cls;
  if (!named && obj) {
    string oc = nullptr;
    st = objGetClass(obj, &oc);
    if (st || !oc) return st ? st : PLT_ERR_ARG;
    named = oc;
  }
  if (!named) return PLT_ERR_ARG;
  RouteCache& cache = routeCache();
  cache.validate(h, meta);
  if (cache.last && cache.lastParent == (getParent ? 1 : 0) && std::strcmp(cache.lastMsg.c_str(), msg) == 0 &&
      std::strcmp(cache.lastClass.c_str(), named) == 0) {
    *found = cache.last->found;
    return cache.last->status;
  }
  cache.key.assign(named).push_back('\0');
  cache.key.append(msg).push_back(getParent ? '1' : '0');
  auto hit = cache.entries.find(cache.key);
  if (hit == cache.entries.end()) {
    std::string at;
    Found walked;
    st = startClass(meta, named, getParent, &at);
    if (st == 0) st = walk(meta, at, msg, &walked);
    // The walk may send nothing, but a lookup it asked may have registered another.
    cache.validate(h, meta);
    if (st && !cache.keepsFailure()) {
      *found = walked;
      return st;
    }
    hit = cache.entries.emplace(cache.key, RouteCache::Entry{st, walked}).first;
  }
  cache.last = &hit->second;
  cache.lastClass = named, cache.lastMsg = msg, cache.lastParent = getParent ? 1 : 0;
  *found = hit->second.found;
  return hit->second.status;
}

}  // namespace

extern "C" {

PLTstatus msgResolveOrigin(PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                           methodPtr_t* entry, string* foundAt, int* origin) {
  if (!msg || !entry) return PLT_ERR_ARG;
  Found f;
  PLTstatus st = route(plt::home(), msg, cls, getParent, obj, &f);
  if (st) return st;
  *entry = f.library;  // null for a platform message
  if (foundAt) *foundAt = const_cast<char*>(f.at->c_str());
  if (origin) *origin = f.origin;
  return 0;
}

PLTstatus msgResolve(PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                     methodPtr_t* entry, string* foundAt) {
  return msgResolveOrigin(msg, cls, getParent, obj, entry, foundAt, nullptr);
}

int msgClassAnswers(PLTconstString msg, PLTconstString cls) {
  if (!msg || !cls) return 0;
  Found f;
  return route(plt::home(), msg, cls, 0, nullptr, &f) == 0 ? 1 : 0;
}

PLTstatus msgSend(PLTconstString msg, PLTconstString cls, void* r1, void* r2, int getParent,
                  ObjectPtr obj, int ctor, int fed, int sync, void** args, int* types,
                  int count, PLTstatus* mstat) {
  (void)r1, (void)r2, (void)ctor, (void)fed, (void)sync;
  if (!msg || !mstat) return PLT_ERR_ARG;
  if (transport) return transport(msg, cls, getParent, obj, args, types, count, mstat);
  plt::Home* h = plt::home();
  // A runaway recursion of nested sends fails with a status instead of the server's stack.
  if (h && h->msgDepth >= kMaxNestedSends) return PLT_ERR_SEND;
  Found f;
  PLTstatus st = route(h, msg, cls, getParent, obj, &f);
  if (st == PLT_ERR_NOMETHOD && unansweredHook) {
    string oc = nullptr;
    if (!cls && obj) objGetClass(obj, &oc);
    unansweredHook(cls ? cls : oc ? oc : "", msg, getParent);
  }
  if (st) return st;
  if (h && h->msgDepth++ == 0) h->framesAtEntry = h->frames.size();
  PLTstatus result = f.library ? f.library(args) : f.platform(args, types, count);
  if (h && --h->msgDepth == 0) {
    plt::rollbackOpenFrames();
    for (msgEndHook_t hook : endHooks()) hook();
    releaseHeldObjects();
  }
  *mstat = result;
  return 0;
}

}  // extern "C"
