// Low-level sets: an ordered vector of pointers. A string added with low_set_add_str is a
// copy that the set owns, whichever way the set was created, so destroying it frees the copy.
// A set that is searched by text while it grows (the files already handled in a transfer)
// keeps an index of its texts beside the order, so a search does not walk the whole set.
#include "plt/set.h"
#include "plt/setbuf.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plt/nls.h"

namespace {

// Below this size a search walks the set: an index would cost more than it saves.
constexpr size_t kIndexFrom = 16;

// Every set begins with the address of this, where an object begins with its class name:
// a member of a set of objects that is a set is told from an object by its first word.
// Not const, so that no merging of constants gives it the address of an empty text.
char kSetMark = 0;

uint64_t hashOf(const char* text) { return std::hash<std::string_view>{}(text); }

}  // namespace

struct pltSet {
  const char* mark = &kSetMark;  // first, where an object has its class
  bool strings = false;
  std::vector<void*> items;
  std::vector<bool> owned;  // parallel to items: the set made this copy
  size_t unowned = 0;       // members the set did not copy (an index needs copies only)
  // The first position of each text, while the index is present: an open-addressing table
  // of a power-of-two size, each slot the upper half of the text's hash and its position
  // plus one (0 is a free slot), at most half full. The hash half also gives the slot's
  // place, so growing the table reads no text. A search reads this one flat array and
  // compares a member's text only where the hash halves agree. The texts are the set's own
  // copies; a removal drops the index, since the positions behind it move, and the next
  // search builds it again.
  // Sets of a member or two travel by the hundred thousand: the index stands apart, made
  // for a set that is searched.
  struct Index {
    std::vector<uint64_t> table;
    size_t indexed = 0;  // texts in the table
  };
  std::unique_ptr<Index> index;
};

namespace {

uint64_t slotOf(uint64_t hash, size_t position) { return (hash >> 32) << 32 | (position + 1); }
size_t positionIn(uint64_t slot) { return static_cast<size_t>(slot & 0xffffffffu) - 1; }

// The slot of `text` in the index: its position when the text is there, else the free
// slot where it would go, as -(slot + 1).
long probe(const pltSet* set, const char* text, uint64_t hash) {
  const std::vector<uint64_t>& table = set->index->table;
  const size_t mask = table.size() - 1;
  for (size_t i = (hash >> 32) & mask;; i = (i + 1) & mask) {
    const uint64_t slot = table[i];
    if (slot == 0) return -static_cast<long>(i) - 1;
    if (slot >> 32 == hash >> 32 &&
        std::strcmp(static_cast<const char*>(set->items[positionIn(slot)]), text) == 0)
      return static_cast<long>(positionIn(slot));
  }
}

// Enters the member at `position` unless an earlier one has the same text.
void indexAdd(pltSet* set, size_t position) {
  pltSet::Index& x = *set->index;
  if ((x.indexed + 1) * 2 > x.table.size()) {
    std::vector<uint64_t> old(x.table.size() ? x.table.size() * 2 : 64, 0);
    old.swap(x.table);
    const size_t mask = x.table.size() - 1;
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      size_t i = (slot >> 32) & mask;  // the place comes from the kept hash half: no text is read
      while (x.table[i] != 0) i = (i + 1) & mask;
      x.table[i] = slot;
    }
  }
  const char* text = static_cast<const char*>(set->items[position]);
  const uint64_t hash = hashOf(text);
  const long at = probe(set, text, hash);
  if (at >= 0) return;
  x.table[static_cast<size_t>(-at - 1)] = slotOf(hash, position);
  ++x.indexed;
}

void indexDrop(pltSet* set) {
  set->index.reset();
}

int setPush(SetPtr set, void* element, bool owned) {
  set->items.push_back(element);
  set->owned.push_back(owned);
  const size_t at = set->items.size() - 1;
  if (!owned) {
    ++set->unowned;
    indexDrop(set);
  } else if (set->index) {
    indexAdd(set, at);
  }
  return static_cast<int>(at);
}

// Builds the index of a set whose members are all its own copies and that is large enough
// to be worth it; false when the set is searched by walking it.
bool setIndexed(SetPtr set) {
  if (set->index) return true;
  if (set->unowned != 0 || set->items.size() < kIndexFrom || set->items.size() >= 0x7fffffffu) return false;
  size_t size = 64;
  while (size < set->items.size() * 2) size *= 2;
  set->index = std::make_unique<pltSet::Index>();
  set->index->table.assign(size, 0);
  for (size_t i = 0; i < set->items.size(); ++i) indexAdd(set, i);
  return true;
}

}  // namespace

extern "C" {

SetPtr low_set_create(int room) {
  auto* s = new pltSet;
  if (room > 0) s->items.reserve(static_cast<size_t>(room));
  return s;
}

SetPtr low_set_create_str(int room) {
  SetPtr s = low_set_create(room);
  s->strings = true;
  return s;
}

int low_set_add(SetPtr set, void* element) {
  if (!set) return -1;
  if (set->strings) return low_set_add_str(set, static_cast<const char*>(element));
  return setPush(set, element, false);
}

int low_set_add_str(SetPtr set, PLTconstString text) {
  if (!set || !text) return -1;
  return setPush(set, nlsStrDup(text), true);
}

void* low_set_get(SetPtr set, int i) {
  if (!set || i < 0 || static_cast<size_t>(i) >= set->items.size()) return nullptr;
  return set->items[static_cast<size_t>(i)];
}

string low_set_get_str(SetPtr set, int i) { return static_cast<char*>(low_set_get(set, i)); }

int low_set_size(SetPtr set) { return set ? static_cast<int>(set->items.size()) : 0; }

int low_set_is_set(const void* member) {
  if (!member) return 0;
  const char* first = nullptr;
  std::memcpy(&first, member, sizeof first);
  return first == &kSetMark;
}

void* low_set_remove(SetPtr set, int i) {
  if (!set || i < 0 || static_cast<size_t>(i) >= set->items.size()) return nullptr;
  void* e = set->items[static_cast<size_t>(i)];
  if (!set->owned[static_cast<size_t>(i)]) --set->unowned;
  set->items.erase(set->items.begin() + i);
  set->owned.erase(set->owned.begin() + i);  // the caller now owns a removed copy
  indexDrop(set);
  return e;
}

int low_set_find_str(SetPtr set, PLTconstString text) {
  if (!set || !text) return -1;
  if (setIndexed(set)) {
    const long at = probe(set, text, hashOf(text));
    return at >= 0 ? static_cast<int>(at) : -1;
  }
  for (size_t i = 0; i < set->items.size(); ++i)
    if (set->items[i] && std::strcmp(static_cast<char*>(set->items[i]), text) == 0)
      return static_cast<int>(i);
  return -1;
}

int low_set_add_str_unique(SetPtr set, PLTconstString text) {
  if (!set || !text) return -1;
  const int at = low_set_find_str(set, text);
  return at >= 0 ? at : low_set_add_str(set, text);
}

SetPtr low_set_cpy_str(SetPtr target, SetPtr source) {
  if (!target) target = low_set_create_str(low_set_size(source));
  const int n = low_set_size(source);  // a set copied onto itself doubles once
  for (int i = 0; i < n; ++i) low_set_add_str(target, low_set_get_str(source, i));
  return target;
}

string low_set_set2buf(SetPtr set) {
  std::string buf;
  for (int i = 0; i < low_set_size(set); ++i) {
    if (i > 0) buf += '\n';
    if (const char* line = low_set_get_str(set, i)) buf += line;
  }
  return nlsStrDup(buf.c_str());
}

void low_set_destroy(SetPtr* set) {
  if (!set || !*set) return;
  for (size_t i = 0; i < (*set)->items.size(); ++i)
    if ((*set)->owned[i]) nlsStrFree(static_cast<char*>((*set)->items[i]));
  delete *set;
  *set = nullptr;
}

}  // extern "C"

void low_set_dump_str(SetPtr set, PLTconstString title) {
  std::printf("%s\n", title ? title : "");
  for (int i = 0, n = low_set_size(set); i < n; ++i) {
    const char* line = static_cast<const char*>(low_set_get(set, i));
    std::printf("%s\n", line ? line : "");
  }
  std::fflush(stdout);
}
