/* Chained hash tables of the utility library: the generic table with string, one-word and
 * array keys, and the two string-keyed tables that objects and object managers are made
 * of. The order in which a table hands out its entries is written into every file, string
 * set and socket transfer of an object manager, so hash, growth and chain order are fixed. */
#ifndef SYSUTIL_SYS_HASH_H
#define SYSUTIL_SYS_HASH_H
#include "plt/types.h"

PLT_BEGIN_C

typedef struct sysHTabGeneric sysHTabGeneric;
typedef struct sysHTabGenEntry sysHTabGenEntry;
typedef struct sysHTabBlocks sysHTabBlocks;

/* Key type 0: NUL-terminated strings; 1: one pointer-sized word; n: arrays of n ints. */
typedef sysHTabGenEntry* (*sysHTabFindProc)(sysHTabGeneric* table, const void* key);
typedef sysHTabGenEntry* (*sysHTabCreateProc)(sysHTabGeneric* table, const void* key,
                                              void** previous);

struct sysHTabGenEntry {
  sysHTabGenEntry* nextPtr;
  sysHTabGeneric* tablePtr;
  sysHTabGenEntry** bucketPtr;
  void* clientData;
  /* The key lives inside the entry; an entry is allocated with room for its own key. */
  union {
    void* oneWordValue;
    int words[1];
    char string[sizeof(void*)];
  } key;
};

struct sysHTabGeneric {
  sysHTabGenEntry** buckets;
  sysHTabGenEntry* staticBuckets[4];
  int numBuckets;
  int numEntries;
  int rebuildSize;
  int downShift;
  int mask;
  int keyType;
  sysHTabFindProc findProc;
  sysHTabCreateProc createProc;
  /* Null for a table on the heap. Otherwise the blocks the record and every entry are cut
   * from, and the values of the entries it made; a value that replaces another is on the
   * heap, so that setting one slot again and again does not grow the blocks. */
  sysHTabBlocks* blocks;
};

typedef struct sysHTabGenCursor {
  sysHTabGeneric* table;
  int nextIndex;
  sysHTabGenEntry* pending;
  sysHTabGenEntry* current;
} sysHTabGenCursor;

typedef sysHTabGeneric sysHTabStrStr;
typedef sysHTabGeneric sysHTabStrPtr;

/* Generic table. */
sysHTabGeneric* sys_htab_gen_create(int keyType);
int sys_htab_gen_count(sysHTabGeneric* table);
int sys_htab_gen_entry_next(sysHTabGeneric* table, sysHTabGenCursor** cursor);
sysHTabGenEntry* sys_htab_gen_entry_cget(sysHTabGenCursor* cursor);
void* sys_htab_gen_key_cget(sysHTabGenCursor* cursor);
void* sys_htab_gen_val_cget(sysHTabGenCursor* cursor);
void sys_htab_gen_cursor_rm(sysHTabGenCursor** cursor);
void sys_htab_gen_entry_rm(sysHTabGenEntry** entry);
void* sys_htab_gen_entry_crm(sysHTabGenCursor* cursor);
void sys_htab_gen_clear(sysHTabGeneric* table);
void sys_htab_gen_rm(sysHTabGeneric** table);
char* sysHashStats(sysHTabGeneric* table);

/* The parts the table's procedures are made of. */
int sys_htab_gen_string_hash(const char* key);
sysHTabGenEntry* sys_htab_gen_find_string(sysHTabGeneric* table, const void* key);
sysHTabGenEntry* sys_htab_gen_find_word(sysHTabGeneric* table, const void* key);
sysHTabGenEntry* sys_htab_gen_find_array(sysHTabGeneric* table, const void* key);
sysHTabGenEntry* sys_htab_gen_create_string_entry(sysHTabGeneric* table, const void* key,
                                                  void** previous);
sysHTabGenEntry* sys_htab_gen_create_word_entry(sysHTabGeneric* table, const void* key,
                                                void** previous);
sysHTabGenEntry* sys_htab_gen_create_array_entry(sysHTabGeneric* table, const void* key,
                                                 void** previous);
void sys_htab_gen_rebuild(sysHTabGeneric* table);
sysHTabGenEntry* sys_htab_gen_cursor_step(sysHTabGenCursor* cursor);

/* String key to a string value that the table owns. */
sysHTabStrStr* sys_htab_str_str_create(void);
char* sys_htab_str_str_entry_get(sysHTabStrStr* table, const char* key);
int sys_htab_str_str_entry_exists(sysHTabStrStr* table, const char* key);
char* sys_htab_str_str_entry_ins(sysHTabStrStr* table, const char* key, const char* value,
                                 char** previous);
char* sys_htab_str_str_entry_insnk(sysHTabStrStr* table, const char* value, char** previous);
int sys_htab_str_str_entry_rm(sysHTabStrStr* table, const char* key);
int sys_htab_str_str_count(sysHTabStrStr* table);
int sys_htab_str_str_entry_next(sysHTabStrStr* table, sysHTabGenCursor** cursor);
char* sys_htab_str_str_key_cget(sysHTabGenCursor* cursor);
char* sys_htab_str_str_val_cget(sysHTabGenCursor* cursor);
void sys_htab_str_str_cursor_rm(sysHTabGenCursor** cursor);
void sys_htab_str_str_clear(sysHTabStrStr* table);
void sys_htab_str_str_rm(sysHTabStrStr** table);

/* String key to a pointer that the caller owns. */
sysHTabStrPtr* sys_htab_str_ptr_create(void);
void* sys_htab_str_ptr_entry_get(sysHTabStrPtr* table, const char* key);
int sys_htab_str_ptr_entry_exists(sysHTabStrPtr* table, const char* key);
char* sys_htab_str_ptr_entry_ins(sysHTabStrPtr* table, const char* key, void* value,
                                 void** previous);
char* sys_htab_str_ptr_entry_insnk(sysHTabStrPtr* table, void* value, void** previous);
int sys_htab_str_ptr_counter_set(int n);
void* sys_htab_str_ptr_entry_rm(sysHTabStrPtr* table, const char* key);
int sys_htab_str_ptr_count(sysHTabStrPtr* table);
int sys_htab_str_ptr_entry_next(sysHTabStrPtr* table, sysHTabGenCursor** cursor);
char* sys_htab_str_ptr_key_cget(sysHTabGenCursor* cursor);
void* sys_htab_str_ptr_val_cget(sysHTabGenCursor* cursor);
void sys_htab_str_ptr_cursor_rm(sysHTabGenCursor** cursor);
void sys_htab_str_ptr_clear(sysHTabStrPtr* table);
void sys_htab_str_ptr_rm(sysHTabStrPtr** table);

PLT_END_C
#endif
