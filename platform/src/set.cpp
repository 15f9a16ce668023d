// Low-level sets: an ordered vector of pointers. A string added with low_set_add_str is a
// copy that the set owns, whichever way the set was created, so destroying it frees the copy.
#include "plt/set.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "plt/nls.h"

struct pltSet {
  bool strings = false;
  std::vector<void*> items;
  std::vector<bool> owned;  // parallel to items: the set made this copy
};

static int setPush(SetPtr set, void* element, bool owned) {
  set->items.push_back(element);
  set->owned.push_back(owned);
  return static_cast<int>(set->items.size()) - 1;
}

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

void* low_set_remove(SetPtr set, int i) {
  if (!set || i < 0 || static_cast<size_t>(i) >= set->items.size()) return nullptr;
  void* e = set->items[static_cast<size_t>(i)];
  set->items.erase(set->items.begin() + i);
  set->owned.erase(set->owned.begin() + i);  // the caller now owns a removed copy
  return e;
}

int low_set_find_str(SetPtr set, PLTconstString text) {
  if (!set || !text) return -1;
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

void low_set_destroy(SetPtr* set) {
  if (!set || !*set) return;
  for (size_t i = 0; i < (*set)->items.size(); ++i)
    if ((*set)->owned[i]) nlsStrFree(static_cast<char*>((*set)->items[i]));
  delete *set;
  *set = nullptr;
}

}  // extern "C"
