// Message layer: the registry of method lookups and msgSend's routing. The key is the
// class name followed by the message name; the walk starts at the receiver's class (or
// above it with the parent flag) and climbs the schema's parent chain, asking every
// registered lookup and then the platform's own table at each class.
#include "plt/msg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "internal.h"
#include "pltmsgs.h"
#include "plt/meta.h"
#include "plt/obj.h"

namespace {

std::vector<getMethodPtr_t>& lookups() {
  static std::vector<getMethodPtr_t> v;
  return v;
}

msgTransport_t transport = nullptr;

const int kMaxNestedSends = 1000;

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
    {"PltRootProcessDialog", rootHookDefault},     {"PltRootSetPreferencesPre", rootHookDefault},
    {"PltRootBeginDbFrame", plt::msgBeginDbFrame},
    {"PltRootClearDbFrame", plt::msgClearDbFrame},
    {"PltRootConstructDialog", plt::msgConstructDialog},
    {"PltRootConstructItem", plt::msgConstructItem},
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
};

PlatformEntry platformLookup(const std::string& key) {
  for (const auto& r : kPlatformRows)
    if (key == r.key) return r.entry;
  return nullptr;
}

// What routing found: a library entry or a platform entry.
struct Found {
  methodPtr_t library = nullptr;
  PlatformEntry platform = nullptr;
  const std::string* at = nullptr;
};

// The class where the walk starts; 30 for a class the schema does not know.
PLTstatus startClass(MetaPtr meta, PLTconstString cls, int getParent, ObjectPtr obj, std::string* start) {
  std::string named;
  if (cls) {
    named = cls;
  } else if (obj) {
    string oc = nullptr;
    PLTstatus st = objGetClass(obj, &oc);
    if (st || !oc) return st ? st : PLT_ERR_ARG;
    named = oc;
  } else {
    return PLT_ERR_ARG;
  }
  if (!plt::findClass(meta, named)) return PLT_ERR_NOTFOUND;
  if (getParent) {
    string parent = nullptr;
    metaGetParent(meta, named.c_str(), &parent);
    named = parent ? parent : "";
  }
  *start = named;
  return 0;
}

}  // namespace

extern "C" {

PLTstatus msgRegisterGetMethodPtr(getMethodPtr_t fn) {
  if (!fn) return PLT_ERR_ARG;
  auto& v = lookups();
  if (std::find(v.begin(), v.end(), fn) == v.end()) v.push_back(fn);
  return 0;
}

PLTstatus msgUnregisterGetMethodPtr(getMethodPtr_t fn) {
  auto& v = lookups();
  auto it = std::find(v.begin(), v.end(), fn);
  if (it == v.end()) return PLT_ERR_NOTFOUND;
  v.erase(it);
  return 0;
}

PLTstatus msgSetTransport(msgTransport_t fn) {
  transport = fn;
  return 0;
}

}  // extern "C"

namespace {

PLTstatus route(PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj, Found* found) {
  MetaPtr meta = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  std::string at;
  if (st == 0) st = startClass(meta, cls, getParent, obj, &at);
  if (st) return st;
  for (const plt::ClassDef* c = plt::findClass(meta, at); c;
       c = c->parent.empty() ? nullptr : plt::findClass(meta, c->parent)) {
    std::string key = c->name + msg;
    for (getMethodPtr_t lookup : lookups()) {
      methodPtr_t fn = nullptr;
      // The lookup's parameter is not const; it gets a copy it may not keep.
      if (lookup(key.data(), &fn) == 0 && fn) {
        found->library = fn;
        found->at = &c->name;
        return 0;
      }
    }
    if ((found->platform = platformLookup(key))) {
      found->at = &c->name;
      return 0;
    }
  }
  return PLT_ERR_NOMETHOD;
}

}  // namespace

extern "C" {

PLTstatus msgResolve(PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                     methodPtr_t* entry, string* foundAt) {
  if (!msg || !entry) return PLT_ERR_ARG;
  Found f;
  PLTstatus st = route(msg, cls, getParent, obj, &f);
  if (st) return st;
  *entry = f.library;  // null for a platform message
  if (foundAt) *foundAt = const_cast<char*>(f.at->c_str());
  return 0;
}

PLTstatus msgSend(PLTconstString msg, PLTconstString cls, void* r1, void* r2, int getParent,
                  ObjectPtr obj, int ctor, int fed, int sync, void** args, int* types,
                  int count, PLTstatus* mstat) {
  (void)r1, (void)r2, (void)ctor, (void)fed, (void)sync;
  if (!msg || !mstat) return PLT_ERR_ARG;
  if (transport) return transport(msg, cls, getParent, obj, args, types, count, mstat);
  Found f;
  PLTstatus st = route(msg, cls, getParent, obj, &f);
  if (st) return st;
  plt::Home* h = plt::home();
  // A runaway recursion of nested sends fails with a status instead of the server's stack.
  if (h && h->msgDepth >= kMaxNestedSends) return PLT_ERR_SEND;
  if (h && h->msgDepth++ == 0) h->framesAtEntry = h->frames.size();
  PLTstatus result = f.library ? f.library(args) : f.platform(args, types, count);
  if (h && --h->msgDepth == 0) plt::rollbackOpenFrames();
  *mstat = result;
  return 0;
}

}  // extern "C"
