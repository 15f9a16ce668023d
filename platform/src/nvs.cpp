// Name-value sets: entries in insertion order; a later set of a name replaces its value.
// A set past a few entries keeps an index of its names beside the order (built when it
// grows past them, or asked for), so that filling a set of a large file's ids costs a
// look-up per entry, not a walk over the entries before it. Each name lives in a block
// of its own, so that a name handed out stays where it is while other entries come and
// go (the entries themselves move when the order grows or loses one).
#include "plt/nvs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "plt/nls.h"
#include "wire.h"

namespace {
// Below this size a look-up walks the entries: an index would cost more than it saves.
constexpr size_t kIndexFrom = 16;

std::unique_ptr<char[]> copyName(PLTconstString name) {
  const size_t n = std::strlen(name) + 1;
  std::unique_ptr<char[]> p(new char[n]);
  std::memcpy(p.get(), name, n);
  return p;
}

struct Entry {
  std::unique_ptr<char[]> name;
  bool isText = false;
  char* text = nullptr;  // owned copy when isText
  void* pointer = nullptr;
};
}  // namespace

struct pltNvs {
  std::vector<Entry> entries;
  bool hashed = false;
  std::unordered_map<std::string_view, size_t> index;  // views of the entries' own names
};

static void nvsIndex(pltNvs& n) {
  n.index.clear();
  for (size_t i = 0; i < n.entries.size(); ++i) n.index[n.entries[i].name.get()] = i;
  n.hashed = true;
}

static Entry* nvsFind(NVSET nvs, PLTconstString name) {
  if (!nvs || !name) return nullptr;
  if (!nvs->hashed && nvs->entries.size() >= kIndexFrom) nvsIndex(*nvs);
  if (nvs->hashed) {
    auto it = nvs->index.find(std::string_view(name));
    return it == nvs->index.end() ? nullptr : &nvs->entries[it->second];
  }
  for (auto& e : nvs->entries)
    if (std::strcmp(e.name.get(), name) == 0) return &e;
  return nullptr;
}

static Entry* nvsPut(NVSET* nvs, PLTconstString name) {
  if (!*nvs) *nvs = new pltNvs;
  Entry* e = nvsFind(*nvs, name);
  if (e) {
    if (e->isText) nlsStrFree(e->text);
    e->text = nullptr;
    e->pointer = nullptr;
    return e;
  }
  (*nvs)->entries.push_back(Entry{copyName(name)});
  if ((*nvs)->hashed) (*nvs)->index[(*nvs)->entries.back().name.get()] = (*nvs)->entries.size() - 1;
  return &(*nvs)->entries.back();
}

extern "C" {

PLTstatus dlow_nvs_set(NVSET* nvs, PLTconstString name, PLTconstString value) {
  if (!nvs || !name) return PLT_ERR_ARG;
  // Copied before the entry lets go of its old text, which the value may be.
  char* copy = nlsStrDup(value);
  Entry* e = nvsPut(nvs, name);
  e->isText = true;
  e->text = copy;
  return 0;
}

PLTstatus dlow_nvs_iset(NVSET* nvs, PLTconstString name, PLTconstString value) {
  if (!nvs || !name) return PLT_ERR_ARG;
  if (nvsFind(*nvs, name)) return 0;
  return dlow_nvs_set(nvs, name, value);
}

PLTstatus dlow_nvs_setp(NVSET* nvs, PLTconstString name, void* pointer) {
  if (!nvs || !name) return PLT_ERR_ARG;
  Entry* e = nvsPut(nvs, name);
  e->isText = false;
  e->pointer = pointer;
  return 0;
}

PLTstatus dlow_nvs_get(NVSET nvs, PLTconstString name, string* value) {
  if (!value) return PLT_ERR_ARG;
  // A missing set or entry answers no value with success; callers test the value.
  Entry* e = nvsFind(nvs, name);
  *value = e && e->isText ? e->text : nullptr;
  return 0;
}

PLTstatus dlow_nvs_getp(NVSET nvs, PLTconstString name, void** pointer) {
  if (!pointer) return PLT_ERR_ARG;
  Entry* e = nvsFind(nvs, name);
  if (!e || e->isText) return PLT_ERR_NOTFOUND;
  *pointer = e->pointer;
  return 0;
}

PLTstatus dlow_nvs_hash(NVSET* nvs, int buckets) {
  if (!nvs || !*nvs || buckets <= 0) return PLT_ERR_ARG;
  auto& n = **nvs;
  n.index.reserve(static_cast<size_t>(buckets));
  nvsIndex(n);
  return 0;
}

int dlow_nvs_size(NVSET nvs) { return nvs ? static_cast<int>(nvs->entries.size()) : 0; }

PLTstatus dlow_nvs_get_byi(NVSET nvs, int i, string* name, string* value) {
  if (!nvs || i < 0 || static_cast<size_t>(i) >= nvs->entries.size()) return PLT_ERR_NOTFOUND;
  Entry& e = nvs->entries[static_cast<size_t>(i)];
  if (name) *name = e.name.get();
  if (value) *value = e.isText ? e.text : nullptr;
  return 0;
}

PLTstatus dlow_nvs_getp_byi(NVSET nvs, int i, string* name, void** pointer) {
  if (!pointer) return PLT_ERR_ARG;
  *pointer = nullptr;
  if (!nvs || i < 0 || static_cast<size_t>(i) >= nvs->entries.size()) return PLT_ERR_NOTFOUND;
  Entry& e = nvs->entries[static_cast<size_t>(i)];
  if (e.isText) return PLT_ERR_NOTFOUND;
  if (name) *name = e.name.get();
  *pointer = e.pointer;
  return 0;
}

PLTstatus dlow_nvs_destroy(NVSET* nvs) {
  if (!nvs || !*nvs) return 0;
  for (auto& e : (*nvs)->entries)
    if (e.isText) nlsStrFree(e.text);
  delete *nvs;
  *nvs = nullptr;
  return 0;
}

PLTstatus dlow_nvs_dump(NVSET nvs, PLTconstString label) {
  plt::Home* h = plt::home();
  if (!h) return 0;  // no home, no log
  FILE* f = std::fopen((h->dir + "/plt.log").c_str(), "a");
  if (!f) return PLT_ERR_IO;
  std::fprintf(f, "NvSet %s:\n", label ? label : "");
  if (nvs)
    for (const Entry& e : nvs->entries)
      std::fprintf(f, "  %s = %s\n", e.name.get(), e.isText ? (e.text ? e.text : "") : "<pointer>");
  std::fclose(f);
  return 0;
}

}  // extern "C"

namespace plt {

void nvsRemove(NVSET nvs, PLTconstString name) {
  Entry* e = nvsFind(nvs, name);
  if (!e) return;
  if (e->isText) nlsStrFree(e->text);
  nvs->entries.erase(nvs->entries.begin() + (e - nvs->entries.data()));
  if (nvs->hashed) nvsIndex(*nvs);
}

}  // namespace plt

namespace plt::wire {

NVSET newNvs() { return new pltNvs; }

// The caller keeps its set and its index; the entries become the method's.
void assignNvs(NVSET dst, NVSET src) {
  if (!dst || !src || dst == src) return;
  std::swap(dst->entries, src->entries);
  if (dst->hashed) nvsIndex(*dst);
  dlow_nvs_destroy(&src);
}

}  // namespace plt::wire
