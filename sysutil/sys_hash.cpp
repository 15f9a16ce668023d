/* Chained hash tables: the generic table (string, word and array keys), its cursors and
 * statistics, and the string-to-string and string-to-pointer tables built on it. Entries
 * go to the head of their chain and growth rehashes old buckets in index order; both
 * decide the iteration order that object managers are written in. */
#include "sysutil/sys_hash.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "sysutil/sys_form.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_string.h"

namespace {

/* Process-wide generated-key counters: "S" names for slots, decimal keys for objects. */
int slotNameCounter = 0;
int numericKeyCounter = 0;

constexpr int kStartBuckets = 4;
constexpr int kStartRebuild = kStartBuckets * 3;
constexpr int kStartDownShift = 28;
constexpr int kStatsTextLen = 900;

int next_counter(int& counter) {
  /* Wraps instead of overflowing: the counters are 32-bit signed in every file written. */
  counter = static_cast<int>(static_cast<uint32_t>(counter) + 1u);
  return counter;
}

int word_index(const sysHTabGeneric* table, int64_t word) {
  uint64_t product = static_cast<uint64_t>(word) * 1103515245ull;
  int64_t shifted = static_cast<int64_t>(product) >> table->downShift;
  return static_cast<int>(static_cast<uint32_t>(shifted)) & table->mask;
}

int64_t array_word(const int* words, int n) {
  uint32_t sum = 0;
  for (int i = 0; i < n; ++i) sum += static_cast<uint32_t>(words[i]);
  return static_cast<int64_t>(static_cast<int32_t>(sum));
}

int entry_index(const sysHTabGeneric* table, const sysHTabGenEntry* entry) {
  switch (table->keyType) {
    case 0:
      return sys_htab_gen_string_hash(entry->key.string) & table->mask;
    case 1:
      return word_index(table, reinterpret_cast<intptr_t>(entry->key.oneWordValue));
    default:
      return word_index(table, array_word(entry->key.words, table->keyType));
  }
}

/* One allocation holds entry and key; never smaller than the record itself. */
sysHTabGenEntry* entry_new(sysHTabGeneric* table, int index, size_t keyBytes) {
  size_t size = offsetof(sysHTabGenEntry, key) + keyBytes;
  if (size < sizeof(sysHTabGenEntry)) size = sizeof(sysHTabGenEntry);
  auto* entry = static_cast<sysHTabGenEntry*>(table->blocks ? sys_blocks_alloc(table->blocks, size, alignof(sysHTabGenEntry))
                                                            : sys_malloc(size));
  entry->tablePtr = table;
  entry->clientData = nullptr;
  entry->bucketPtr = &table->buckets[index];
  entry->nextPtr = *entry->bucketPtr;
  *entry->bucketPtr = entry;
  return entry;
}

/* Counts the new entry and grows the table when it reaches the rebuild size. */
void entry_added(sysHTabGeneric* table) {
  table->numEntries++;
  if (table->numEntries >= table->rebuildSize) sys_htab_gen_rebuild(table);
}

sysHTabGenEntry* find_in_chain(sysHTabGenEntry* entry, const sysHTabGeneric* table,
                               const void* key) {
  for (; entry; entry = entry->nextPtr) {
    switch (table->keyType) {
      case 0:
        if (std::strcmp(entry->key.string, static_cast<const char*>(key)) == 0) return entry;
        break;
      case 1:
        if (entry->key.oneWordValue == key) return entry;
        break;
      default:
        if (std::memcmp(entry->key.words, key, sizeof(int) * table->keyType) == 0)
          return entry;
        break;
    }
  }
  return nullptr;
}

/* A value the table let go of: one cut from its blocks stays there until they go. */
void value_free(const sysHTabGeneric* table, char* value) {
  if (!sys_blocks_owns(table->blocks, value)) sys_string_free(&value);
}

void init_table(sysHTabGeneric* table, int keyType, sysHTabBlocks* pool) {
  table->buckets = table->staticBuckets;
  for (auto& head : table->staticBuckets) head = nullptr;
  table->numBuckets = kStartBuckets;
  table->numEntries = 0;
  table->rebuildSize = kStartRebuild;
  table->downShift = kStartDownShift;
  table->mask = kStartBuckets - 1;
  table->keyType = keyType;
  table->blocks = pool;
  switch (keyType) {
    case 0:
      table->findProc = sys_htab_gen_find_string;
      table->createProc = sys_htab_gen_create_string_entry;
      break;
    case 1:
      table->findProc = sys_htab_gen_find_word;
      table->createProc = sys_htab_gen_create_word_entry;
      break;
    default:
      table->findProc = sys_htab_gen_find_array;
      table->createProc = sys_htab_gen_create_array_entry;
      break;
  }
}

}  // namespace

extern "C" {

/* ---- generic table ---- */

sysHTabGeneric* sys_htab_gen_create(int keyType) {
  auto* table = static_cast<sysHTabGeneric*>(sys_malloc(sizeof(sysHTabGeneric)));
  init_table(table, keyType, nullptr);
  return table;
}

sysHTabGeneric* sys_htab_gen_create_in(int keyType, sysHTabBlocks* pool) {
  auto* table = static_cast<sysHTabGeneric*>(sys_blocks_alloc(pool, sizeof(sysHTabGeneric), alignof(sysHTabGeneric)));
  init_table(table, keyType, pool);
  sys_blocks_retain(pool);
  return table;
}

int sys_htab_gen_count(sysHTabGeneric* table) { return table ? table->numEntries : 0; }

int sys_htab_gen_string_hash(const char* key) {
  uint32_t h = 0;
  for (const char* p = key; *p; ++p)
    h = h * 9u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return static_cast<int>(h);
}

sysHTabGenEntry* sys_htab_gen_find_string(sysHTabGeneric* table, const void* key) {
  int index = sys_htab_gen_string_hash(static_cast<const char*>(key)) & table->mask;
  return find_in_chain(table->buckets[index], table, key);
}

sysHTabGenEntry* sys_htab_gen_find_word(sysHTabGeneric* table, const void* key) {
  int index = word_index(table, reinterpret_cast<intptr_t>(key));
  return find_in_chain(table->buckets[index], table, key);
}

sysHTabGenEntry* sys_htab_gen_find_array(sysHTabGeneric* table, const void* key) {
  int index = word_index(table, array_word(static_cast<const int*>(key), table->keyType));
  return find_in_chain(table->buckets[index], table, key);
}

sysHTabGenEntry* sys_htab_gen_create_string_entry(sysHTabGeneric* table, const void* key,
                                                  void** previous) {
  if (sysHTabGenEntry* found = sys_htab_gen_find_string(table, key)) {
    *previous = found->clientData;
    return found;
  }
  *previous = nullptr;
  const char* text = static_cast<const char*>(key);
  size_t len = std::strlen(text) + 1;
  int index = sys_htab_gen_string_hash(text) & table->mask;
  sysHTabGenEntry* entry = entry_new(table, index, len);
  std::memcpy(entry->key.string, text, len);
  entry_added(table);
  return entry;
}

sysHTabGenEntry* sys_htab_gen_create_word_entry(sysHTabGeneric* table, const void* key,
                                                void** previous) {
  if (sysHTabGenEntry* found = sys_htab_gen_find_word(table, key)) {
    *previous = found->clientData;
    return found;
  }
  *previous = nullptr;
  sysHTabGenEntry* entry =
      entry_new(table, word_index(table, reinterpret_cast<intptr_t>(key)), sizeof(void*));
  entry->key.oneWordValue = const_cast<void*>(key);
  entry_added(table);
  return entry;
}

sysHTabGenEntry* sys_htab_gen_create_array_entry(sysHTabGeneric* table, const void* key,
                                                 void** previous) {
  if (sysHTabGenEntry* found = sys_htab_gen_find_array(table, key)) {
    *previous = found->clientData;
    return found;
  }
  *previous = nullptr;
  const int* words = static_cast<const int*>(key);
  size_t bytes = sizeof(int) * static_cast<size_t>(table->keyType);
  sysHTabGenEntry* entry =
      entry_new(table, word_index(table, array_word(words, table->keyType)), bytes);
  std::memcpy(entry->key.words, words, bytes);
  entry_added(table);
  return entry;
}

void sys_htab_gen_rebuild(sysHTabGeneric* table) {
  sysHTabGenEntry** oldBuckets = table->buckets;
  int oldCount = table->numBuckets;
  table->numBuckets *= 4;
  table->buckets = static_cast<sysHTabGenEntry**>(
      sys_malloc(sizeof(sysHTabGenEntry*) * static_cast<size_t>(table->numBuckets)));
  for (int i = 0; i < table->numBuckets; ++i) table->buckets[i] = nullptr;
  table->rebuildSize *= 4;
  table->downShift -= 2;
  table->mask = table->mask * 4 + 3;
  for (int i = 0; i < oldCount; ++i) {
    sysHTabGenEntry* entry = oldBuckets[i];
    while (entry) {
      sysHTabGenEntry* next = entry->nextPtr;
      entry->bucketPtr = &table->buckets[entry_index(table, entry)];
      entry->nextPtr = *entry->bucketPtr;
      *entry->bucketPtr = entry;
      entry = next;
    }
  }
  if (oldBuckets != table->staticBuckets) {
    void* block = oldBuckets;
    sys_malloc_free(&block);
  }
}

sysHTabGenEntry* sys_htab_gen_cursor_step(sysHTabGenCursor* cursor) {
  sysHTabGenEntry* taken = cursor->pending;
  sysHTabGeneric* table = cursor->table;
  while (!taken && cursor->nextIndex < table->numBuckets)
    taken = table->buckets[cursor->nextIndex++];
  cursor->current = taken;
  cursor->pending = taken ? taken->nextPtr : nullptr;
  return taken;
}

int sys_htab_gen_entry_next(sysHTabGeneric* table, sysHTabGenCursor** cursor) {
  if (!cursor) return 0;
  if (!table) {
    sys_htab_gen_cursor_rm(cursor);
    return 0;
  }
  if (!*cursor) {
    *cursor = static_cast<sysHTabGenCursor*>(sys_malloc(sizeof(sysHTabGenCursor)));
    **cursor = sysHTabGenCursor{table, 0, nullptr, nullptr};
  }
  if (sys_htab_gen_cursor_step(*cursor)) return 1;
  sys_htab_gen_cursor_rm(cursor);
  return 0;
}

sysHTabGenEntry* sys_htab_gen_entry_cget(sysHTabGenCursor* cursor) {
  return cursor ? cursor->current : nullptr;
}

void* sys_htab_gen_key_cget(sysHTabGenCursor* cursor) {
  if (!cursor || !cursor->current) return nullptr;
  if (cursor->table->keyType == 1) return cursor->current->key.oneWordValue;
  return &cursor->current->key;
}

void* sys_htab_gen_val_cget(sysHTabGenCursor* cursor) {
  return (cursor && cursor->current) ? cursor->current->clientData : nullptr;
}

void sys_htab_gen_cursor_rm(sysHTabGenCursor** cursor) {
  if (!cursor || !*cursor) return;
  void* block = *cursor;
  sys_malloc_free(&block);
  *cursor = nullptr;
}

void sys_htab_gen_entry_rm(sysHTabGenEntry** entry) {
  if (!entry || !*entry) return;
  sysHTabGenEntry* gone = *entry;
  sysHTabGenEntry** link = gone->bucketPtr;
  while (*link && *link != gone) link = &(*link)->nextPtr;
  if (!*link) {
    /* The entry is not in the chain it names: freeing it would leave the chain pointing
     * at freed memory, so it stays where it is. */
    std::fputs("malformed bucket chain in sys_htab_gen_entry_rm\n", stdout);
    return;
  }
  *link = gone->nextPtr;
  gone->tablePtr->numEntries--;
  if (!gone->tablePtr->blocks) {
    void* block = gone;
    sys_malloc_free(&block);
  }
  *entry = nullptr;
}

void* sys_htab_gen_entry_crm(sysHTabGenCursor* cursor) {
  if (!cursor || !cursor->current) return nullptr;
  void* value = cursor->current->clientData;
  sys_htab_gen_entry_rm(&cursor->current);
  cursor->current = nullptr;
  return value;
}

void sys_htab_gen_clear(sysHTabGeneric* table) {
  if (!table) return;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(table, &cursor)) sys_htab_gen_entry_crm(cursor);
}

void sys_htab_gen_rm(sysHTabGeneric** table) {
  if (!table || !*table) return;
  sys_htab_gen_clear(*table);
  if ((*table)->buckets != (*table)->staticBuckets) {
    void* block = (*table)->buckets;
    sys_malloc_free(&block);
  }
  if (sysHTabBlocks* pool = (*table)->blocks) {
    sys_blocks_release(pool);
  } else {
    void* block = *table;
    sys_malloc_free(&block);
  }
  *table = nullptr;
}

char* sysHashStats(sysHTabGeneric* table) {
  if (!table) return nullptr;
  constexpr int kLengths = 10;
  int counts[kLengths] = {};
  int longer = 0;
  double average = 0.0;
  for (int i = 0; i < table->numBuckets; ++i) {
    int j = 0;
    for (sysHTabGenEntry* e = table->buckets[i]; e; e = e->nextPtr) ++j;
    if (j < kLengths)
      counts[j]++;
    else
      longer++;
    /* An empty table has no search distance; 0.0 rather than the quotient's NaN. */
    if (table->numEntries > 0)
      average += (j + 1) * (static_cast<double>(j) / table->numEntries) / 2;
  }
  std::string text = sys_form("%d entries in table, %d buckets\n", table->numEntries,
                              table->numBuckets);
  for (int j = 0; j < kLengths; ++j)
    text += sys_form("number of buckets with %d entries: %d\n", j, counts[j]);
  text += sys_form("number of buckets with %d or more entries: %d\n", kLengths, longer);
  text += sys_form("average search distance for entry: %.1f", average);
  char* result = static_cast<char*>(sys_malloc(kStatsTextLen));
  std::snprintf(result, kStatsTextLen, "%s", text.c_str());
  return result;
}

/* ---- string to string ---- */

sysHTabStrStr* sys_htab_str_str_create(void) { return sys_htab_gen_create(0); }

char* sys_htab_str_str_entry_get(sysHTabStrStr* table, const char* key) {
  if (!table || !key) return nullptr;
  sysHTabGenEntry* entry = table->findProc(table, key);
  return entry ? static_cast<char*>(entry->clientData) : nullptr;
}

int sys_htab_str_str_entry_exists(sysHTabStrStr* table, const char* key) {
  if (!table || !key) return 0;
  return table->findProc(table, key) ? 1 : 0;
}

char* sys_htab_str_str_entry_ins(sysHTabStrStr* table, const char* key, const char* value,
                                 char** previous) {
  if (previous) *previous = nullptr;
  if (!table || !key) return nullptr;
  /* The value may be the very string this entry holds now: it is copied before the
   * former value goes. */
  void* former = nullptr;
  sysHTabGenEntry* entry = table->createProc(table, key, &former);
  const char* text = value ? value : "";
  entry->clientData = table->blocks && !former ? sys_blocks_strdup(table->blocks, text) : sys_string_dup(text);
  char* old = static_cast<char*>(former);
  if (previous && sys_blocks_owns(table->blocks, old))
    *previous = sys_string_dup(old);  // the caller frees what it is handed
  else if (previous)
    *previous = old;
  else
    value_free(table, old);
  return entry->key.string;
}

char* sys_htab_str_str_entry_insnk(sysHTabStrStr* table, const char* value, char** previous) {
  if (previous) *previous = nullptr;
  if (!table) return nullptr;
  std::string key;
  do {
    key = "S" + std::to_string(next_counter(slotNameCounter));
  } while (sys_htab_str_str_entry_exists(table, key.c_str()));
  char* stored = sys_htab_str_str_entry_ins(table, key.c_str(), value, nullptr);
  return sys_tmpstr_create(stored);
}

int sys_htab_str_str_entry_rm(sysHTabStrStr* table, const char* key) {
  if (!table || !key) return 0;
  sysHTabGenEntry* entry = table->findProc(table, key);
  if (!entry) return 0;
  value_free(table, static_cast<char*>(entry->clientData));
  sys_htab_gen_entry_rm(&entry);
  return 1;
}

int sys_htab_str_str_count(sysHTabStrStr* table) { return sys_htab_gen_count(table); }

int sys_htab_str_str_entry_next(sysHTabStrStr* table, sysHTabGenCursor** cursor) {
  return sys_htab_gen_entry_next(table, cursor);
}

char* sys_htab_str_str_key_cget(sysHTabGenCursor* cursor) {
  return static_cast<char*>(sys_htab_gen_key_cget(cursor));
}

char* sys_htab_str_str_val_cget(sysHTabGenCursor* cursor) {
  return static_cast<char*>(sys_htab_gen_val_cget(cursor));
}

void sys_htab_str_str_cursor_rm(sysHTabGenCursor** cursor) { sys_htab_gen_cursor_rm(cursor); }

void sys_htab_str_str_clear(sysHTabStrStr* table) {
  if (!table) return;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(table, &cursor)) value_free(table, static_cast<char*>(sys_htab_gen_entry_crm(cursor)));
}

void sys_htab_str_str_rm(sysHTabStrStr** table) {
  if (!table || !*table) return;
  sys_htab_str_str_clear(*table);
  sys_htab_gen_rm(table);
}

/* ---- string to pointer ---- */

sysHTabStrPtr* sys_htab_str_ptr_create(void) { return sys_htab_gen_create(0); }

void* sys_htab_str_ptr_entry_get(sysHTabStrPtr* table, const char* key) {
  if (!table || !key) return nullptr;
  sysHTabGenEntry* entry = table->findProc(table, key);
  return entry ? entry->clientData : nullptr;
}

int sys_htab_str_ptr_entry_exists(sysHTabStrPtr* table, const char* key) {
  if (!table || !key) return 0;
  return table->findProc(table, key) ? 1 : 0;
}

char* sys_htab_str_ptr_entry_ins(sysHTabStrPtr* table, const char* key, void* value,
                                 void** previous) {
  void* former = nullptr;
  char* stored = nullptr;
  if (table && key) {
    sysHTabGenEntry* entry = table->createProc(table, key, &former);
    entry->clientData = value;
    stored = entry->key.string;
  }
  if (previous) *previous = former;
  return stored;
}

char* sys_htab_str_ptr_entry_insnk(sysHTabStrPtr* table, void* value, void** previous) {
  if (previous) *previous = nullptr;
  if (!table) return nullptr;
  std::string key;
  do {
    key = std::to_string(next_counter(numericKeyCounter));
  } while (sys_htab_str_ptr_entry_exists(table, key.c_str()));
  return sys_htab_str_ptr_entry_ins(table, key.c_str(), value, nullptr);
}

int sys_htab_str_ptr_counter_set(int n) {
  if (n > numericKeyCounter) numericKeyCounter = n;
  return numericKeyCounter;
}

void* sys_htab_str_ptr_entry_rm(sysHTabStrPtr* table, const char* key) {
  if (!table || !key) return nullptr;
  sysHTabGenEntry* entry = table->findProc(table, key);
  if (!entry) return nullptr;
  void* value = entry->clientData;
  sys_htab_gen_entry_rm(&entry);
  return value;
}

int sys_htab_str_ptr_count(sysHTabStrPtr* table) { return sys_htab_gen_count(table); }

int sys_htab_str_ptr_entry_next(sysHTabStrPtr* table, sysHTabGenCursor** cursor) {
  return sys_htab_gen_entry_next(table, cursor);
}

char* sys_htab_str_ptr_key_cget(sysHTabGenCursor* cursor) {
  return static_cast<char*>(sys_htab_gen_key_cget(cursor));
}

void* sys_htab_str_ptr_val_cget(sysHTabGenCursor* cursor) {
  return sys_htab_gen_val_cget(cursor);
}

void sys_htab_str_ptr_cursor_rm(sysHTabGenCursor** cursor) { sys_htab_gen_cursor_rm(cursor); }

void sys_htab_str_ptr_clear(sysHTabStrPtr* table) { sys_htab_gen_clear(table); }

void sys_htab_str_ptr_rm(sysHTabStrPtr** table) { sys_htab_gen_rm(table); }

}  // extern "C"
