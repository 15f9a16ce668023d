// Chained hash tables: iteration order (bucket function, head insertion, growth and rehash
// order), cursors with removal, the owned values of string tables and the generated keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sysutil/sys_hash.h"
#include "sysutil/sys_string.h"
#include "support/fresh_process.h"

namespace {

// Checks in which order hash tables yield their keys, how they grow, and who owns what they store.
// table_of builds a pointer table from a list of keys, and this helper walks a table from a null
// cursor until the advance returns 0, joining the keys into one string that tests can compare. The
// order depends on the bucket count and on the order of insertion, so a change to the hash, to
// growth or to chaining shows up here. String tables copy their values, whereas pointer tables
// hand back the caller's own pointers.
std::string order_of(sysHTabGeneric* table) {
  std::string out;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_gen_entry_next(table, &cursor)) {
    if (!out.empty()) out += ' ';
    out += static_cast<char*>(sys_htab_gen_key_cget(cursor));
  }
  return out;
}

// Stores each key with a null value. The caller owns the table and releases it with
// sys_htab_str_ptr_rm.
sysHTabStrPtr* table_of(const std::vector<std::string>& keys) {
  sysHTabStrPtr* table = sys_htab_str_ptr_create();
  for (const auto& key : keys) sys_htab_str_ptr_entry_ins(table, key.c_str(), nullptr, nullptr);
  return table;
}

// Both ends are included, so numbers(1, 11) gives eleven keys.
std::vector<std::string> numbers(int from, int to) {
  std::vector<std::string> keys;
  for (int k = from; k <= to; ++k) keys.push_back(std::to_string(k));
  return keys;
}

// Here order holds the expected keys separated by blanks, and buckets the count expected after all
// insertions.
struct OrderCase {
  const char* name;
  std::vector<std::string> keys;
  const char* order;
  int buckets;
};

TEST(SysHash, IterationOrderFollowsBucketsAndChains) {
  // The bucket is the hash masked by the bucket count less one. With four buckets "d" (100) goes
  // to 0, "a" (97) and "e" (101) go to 1, "b" to 2 and "c" to 3; new entries go to the head of the
  // chain, so "e" precedes "a". With sixteen, "9" and "10" share bucket 9, and rebuilding walks
  // the old chain from its head, which reverses the two and gives 9 before 10.
  const OrderCase cases[] = {
      {"letters share bucket 1", {"a", "b", "c", "d", "e"}, "d e a b c", 4},
      {"eleven keys before growth", numbers(1, 11), "8 4 10 9 5 1 11 6 2 7 3", 4},
      {"twelfth key grows to 16", numbers(1, 12), "1 2 3 4 5 6 7 8 9 10 11 12", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sysHTabStrPtr* table = table_of(c.keys);
    EXPECT_EQ(order_of(table), c.order);
    EXPECT_EQ(table->numBuckets, c.buckets);
    sys_htab_str_ptr_rm(&table);
    EXPECT_EQ(table, nullptr);
  }
}

TEST(SysHash, GrowthMultipliesEveryFieldByFour) {
  sysHTabStrPtr* table = table_of(numbers(1, 11));
  // A small table uses the four buckets inside its own structure; growth moves it to a separate
  // array.
  EXPECT_EQ(table->buckets, table->staticBuckets);
  EXPECT_EQ(table->mask, 3);
  sys_htab_str_ptr_entry_ins(table, "12", nullptr, nullptr);
  EXPECT_NE(table->buckets, table->staticBuckets);
  EXPECT_EQ(table->mask, 15);
  // Growth comes at three entries per bucket: 12 for 4 buckets, 48 for 16 and 192 for 64. While
  // the bucket count is multiplied by four, downShift falls by two.
  EXPECT_EQ(table->rebuildSize, 48);
  EXPECT_EQ(table->downShift, 26);
  // With 47 entries the table is one short of the limit and must keep its sixteen buckets.
  for (int k = 13; k <= 47; ++k)
    sys_htab_str_ptr_entry_ins(table, std::to_string(k).c_str(), nullptr, nullptr);
  EXPECT_EQ(table->numBuckets, 16);
  sys_htab_str_ptr_entry_ins(table, "48", nullptr, nullptr);
  EXPECT_EQ(table->numBuckets, 64);
  EXPECT_EQ(table->mask, 63);
  EXPECT_EQ(table->rebuildSize, 192);
  EXPECT_EQ(table->downShift, 24);
  EXPECT_EQ(sys_htab_str_ptr_count(table), 48);
  // Growth moves entries to other buckets, so each key is looked up again afterwards.
  for (int k = 1; k <= 48; ++k)
    EXPECT_TRUE(sys_htab_str_ptr_entry_exists(table, std::to_string(k).c_str())) << k;
  // Removal never shrinks and clearing keeps the bucket count.
  sys_htab_str_ptr_clear(table);
  EXPECT_EQ(sys_htab_str_ptr_count(table), 0);
  EXPECT_EQ(table->numBuckets, 64);
  sys_htab_str_ptr_rm(&table);
}

TEST(SysHash, HighBytesHashAsSignedValues) {
  const char key[] = {static_cast<char>(0xE4), '\0'};
  // The byte 0xE4 is 228, which as a signed char is 228 - 256 = -28. Each step multiplies the hash
  // by nine and adds the next character, so "ab" gives 971.
  EXPECT_EQ(sys_htab_gen_string_hash(key), -28);
  EXPECT_EQ(sys_htab_gen_string_hash("ab"), 97 * 9 + 98);
  sysHTabStrPtr* table = sys_htab_str_ptr_create();
  sys_htab_str_ptr_entry_ins(table, key, nullptr, nullptr);
  // Masking also works for a negative hash: -28 & 3 is 0, a valid bucket index.
  ASSERT_NE(table->buckets[0], nullptr);
  EXPECT_STREQ(table->buckets[0]->key.string, key);
  sys_htab_str_ptr_rm(&table);
}

TEST(SysHash, ReplacingAValueKeepsThePlace) {
  sysHTabStrStr* table = sys_htab_str_str_create();
  for (const char* key : {"a", "b", "c", "d", "e"}) sys_htab_str_str_entry_ins(table, key, key, nullptr);
  char* previous = nullptr;
  // Inserting an existing key replaces only the value. The old one is handed back through previous
  // and the caller has to free it.
  sys_htab_str_str_entry_ins(table, "a", "new", &previous);
  EXPECT_STREQ(previous, "a");
  sys_string_free(&previous);
  // "a" still stands behind "e", so the entry was kept and not inserted anew at the head.
  EXPECT_EQ(order_of(table), "d e a b c");
  EXPECT_STREQ(sys_htab_str_str_entry_get(table, "a"), "new");
  sys_htab_str_str_rm(&table);
}

TEST(SysHash, FirstAdvanceOnEmptyOrNullTableEnds) {
  sysHTabGeneric* table = sys_htab_gen_create(0);
  sysHTabGenCursor* cursor = nullptr;
  // With nothing to visit, the advance leaves the cursor null and there is nothing to release.
  EXPECT_EQ(sys_htab_gen_entry_next(table, &cursor), 0);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(sys_htab_gen_entry_next(nullptr, &cursor), 0);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(sys_htab_gen_key_cget(nullptr), nullptr);
  EXPECT_EQ(sys_htab_gen_val_cget(nullptr), nullptr);
  EXPECT_EQ(sys_htab_gen_entry_crm(nullptr), nullptr);
  sys_htab_gen_rm(&table);
  sys_htab_gen_rm(&table);  // a null pointer does nothing
}

TEST(SysHash, RemovingTheCurrentEntryAtEveryStepVisitsEachOnce) {
  sysHTabStrStr* table = sys_htab_str_str_create();
  for (const auto& key : numbers(1, 30)) sys_htab_str_str_entry_ins(table, key.c_str(), "v", nullptr);
  const std::string before = order_of(table);
  std::string visited;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_htab_str_str_entry_next(table, &cursor)) {
    if (!visited.empty()) visited += ' ';
    visited += sys_htab_str_str_key_cget(cursor);
    // Removes the very entry that the cursor stands on. The next advance must still reach the rest
    // of the chain and the later buckets.
    EXPECT_EQ(sys_htab_str_str_entry_rm(table, sys_htab_str_str_key_cget(cursor)), 1);
  }
  // The order was recorded before any removal, so equality shows that no key was skipped or
  // visited twice.
  EXPECT_EQ(visited, before);
  EXPECT_EQ(sys_htab_str_str_count(table), 0);
  sys_htab_str_str_rm(&table);
}

TEST(SysHash, CursorRemovalHandsBackTheValue) {
  int values[3] = {1, 2, 3};
  sysHTabStrPtr* table = sys_htab_str_ptr_create();
  sys_htab_str_ptr_entry_ins(table, "a", &values[0], nullptr);
  sys_htab_str_ptr_entry_ins(table, "b", &values[1], nullptr);
  sys_htab_str_ptr_entry_ins(table, "c", &values[2], nullptr);
  sysHTabGenCursor* cursor = nullptr;
  ASSERT_EQ(sys_htab_gen_entry_next(table, &cursor), 1);
  // The result is the pointer that was stored. These values are on the test's stack, so the table
  // must not free them.
  EXPECT_EQ(sys_htab_gen_entry_crm(cursor), &values[0]);
  // After the removal the cursor is still usable but has no current entry until it is advanced.
  EXPECT_EQ(sys_htab_gen_key_cget(cursor), nullptr);
  ASSERT_EQ(sys_htab_gen_entry_next(table, &cursor), 1);
  EXPECT_STREQ(sys_htab_str_ptr_key_cget(cursor), "b");
  // A walk that is left early has to release its cursor explicitly, which also clears the pointer.
  sys_htab_str_ptr_cursor_rm(&cursor);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(order_of(table), "b c");
  EXPECT_EQ(sys_htab_str_ptr_entry_rm(table, "c"), &values[2]);
  EXPECT_EQ(sys_htab_str_ptr_entry_rm(table, "c"), nullptr);
  sys_htab_str_ptr_rm(&table);
}

TEST(SysHash, StringTableStoresCopies) {
  sysHTabStrStr* table = sys_htab_str_str_create();
  // The invalid pointer shows that the call writes null when the key is new.
  char* previous = reinterpret_cast<char*>(1);
  EXPECT_STREQ(sys_htab_str_str_entry_ins(table, "k", nullptr, &previous), "k");
  EXPECT_EQ(previous, nullptr);
  // A null value is stored as an empty string, so the key exists and null from a lookup means that
  // it is absent.
  EXPECT_STREQ(sys_htab_str_str_entry_get(table, "k"), "");
  EXPECT_EQ(sys_htab_str_str_entry_exists(table, "k"), 1);

  // The value handed in is the very string that the entry holds.
  sys_htab_str_str_entry_ins(table, "s", "self", nullptr);
  // The new value has to be copied before the old one is given up, because both are the same
  // string here.
  sys_htab_str_str_entry_ins(table, "s", sys_htab_str_str_entry_get(table, "s"), &previous);
  EXPECT_STREQ(sys_htab_str_str_entry_get(table, "s"), "self");
  sys_string_free(&previous);

  EXPECT_EQ(sys_htab_str_str_entry_rm(table, "absent"), 0);
  EXPECT_EQ(sys_htab_str_str_entry_get(table, "absent"), nullptr);
  sys_htab_str_str_rm(&table);

  // table is null after the removal above. Insertion into a null table returns null and still
  // clears previous, so no stale pointer is left for the caller to free.
  EXPECT_EQ(sys_htab_str_str_entry_ins(nullptr, "k", "v", &previous), nullptr);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(sys_htab_str_str_entry_get(nullptr, "k"), nullptr);
  EXPECT_EQ(sys_htab_str_ptr_entry_get(table, nullptr), nullptr);
  EXPECT_EQ(sys_htab_str_str_count(nullptr), 0);
}

TEST(SysHash, WordAndArrayKeys) {
  // With key type 1 the pointer-sized word itself is the key; with 3, further down, the key is an
  // array of three ints.
  sysHTabGeneric* words = sys_htab_gen_create(1);
  void* previous = nullptr;
  int value = 7;
  // createProc finds or creates the entry and leaves the value to the caller, who sets clientData.
  // Called again with the same key, it returns the same entry and passes its value out through
  // previous.
  sysHTabGenEntry* e = words->createProc(words, reinterpret_cast<void*>(42), &previous);
  e->clientData = &value;
  EXPECT_EQ(words->createProc(words, reinterpret_cast<void*>(42), &previous), e);
  EXPECT_EQ(previous, &value);
  EXPECT_EQ(words->findProc(words, reinterpret_cast<void*>(43)), nullptr);
  sysHTabGenCursor* cursor = nullptr;
  ASSERT_EQ(sys_htab_gen_entry_next(words, &cursor), 1);
  EXPECT_EQ(sys_htab_gen_key_cget(cursor), reinterpret_cast<void*>(42));
  sys_htab_gen_cursor_rm(&cursor);
  sys_htab_gen_rm(&words);

  sysHTabGeneric* arrays = sys_htab_gen_create(3);
  const int k1[3] = {1, 2, 3};
  const int k2[3] = {3, 2, 1};  // same sum, same bucket, different key
  sysHTabGenEntry* a = arrays->createProc(arrays, k1, &previous);
  sysHTabGenEntry* b = arrays->createProc(arrays, k2, &previous);
  EXPECT_NE(a, b);
  // Both arrays add up to 6 and land in one chain, so telling them apart depends on comparing the
  // elements.
  EXPECT_EQ(a->bucketPtr, b->bucketPtr);
  EXPECT_EQ(arrays->findProc(arrays, k1), a);
  EXPECT_EQ(arrays->findProc(arrays, k2), b);
  EXPECT_EQ(sys_htab_gen_count(arrays), 2);
  sys_htab_gen_entry_rm(&a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(arrays->findProc(arrays, k1), nullptr);
  EXPECT_EQ(sys_htab_gen_count(arrays), 1);
  sys_htab_gen_rm(&arrays);
}

TEST(SysHash, MalformedChainIsReportedAndLeftAlone) {
  sysHTabStrPtr* table = table_of({"a"});  // bucket 1
  sysHTabGenEntry* entry = table->buckets[1];
  // The entry now claims to be in bucket 2 while its chain hangs off bucket 1, so the removal
  // cannot find it there.
  entry->bucketPtr = &table->buckets[2];
  testing::internal::CaptureStdout();
  sysHTabGenEntry* handle = entry;
  sys_htab_gen_entry_rm(&handle);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "malformed bucket chain in sys_htab_gen_entry_rm\n");
  // The handle is cleared only on success. Here it stays, and the count does too.
  EXPECT_EQ(handle, entry);
  EXPECT_EQ(sys_htab_str_ptr_count(table), 1);
  // The correct link is restored before the table is taken down.
  entry->bucketPtr = &table->buckets[1];
  sys_htab_str_ptr_rm(&table);
}

TEST(SysHash, StatisticsText) {
  sysHTabStrPtr* table = table_of({"a", "b"});
  char* stats = sysHashStats(table);
  std::string expected = "2 entries in table, 4 buckets\n";
  // "a" is alone in bucket 1 and "b" in bucket 2, so two buckets are empty and two hold one entry.
  // Each key is found at the first step, hence the average of 1.0.
  const int counts[10] = {2, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int j = 0; j < 10; ++j)
    expected += "number of buckets with " + std::to_string(j) + " entries: " +
                std::to_string(counts[j]) + "\n";
  expected += "number of buckets with 10 or more entries: 0\n";
  expected += "average search distance for entry: 1.0";
  EXPECT_EQ(stats, expected);
  sys_string_free(&stats);
  // A cleared table has no entries to average over and must report 0.0. Each statistics text is a
  // new string that the caller frees.
  sys_htab_str_ptr_clear(table);
  stats = sysHashStats(table);
  EXPECT_NE(std::strstr(stats, "average search distance for entry: 0.0"), nullptr);
  sys_string_free(&stats);
  sys_htab_str_ptr_rm(&table);
}

// The generated keys come from process-wide counters, so these run in a fresh process.
TEST(SysHashCounters, NumericKeysSkipKeysInUse) {
  // The counter starts at zero; "1" and "2" are taken, so the first free key is "3". Setting it to
  // 2 returns 3, since a smaller number does not lower it, while 10 raises it and the next key is
  // "11". Setting it to 0 therefore serves to read it.
  EXPECT_IN_FRESH_PROCESS({
    sysHTabStrPtr* table = table_of({"1", "2"});
    int value = 0;
    void* previous = &value;
    EXPECT_STREQ(sys_htab_str_ptr_entry_insnk(table, &value, &previous), "3");
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(sys_htab_str_ptr_entry_get(table, "3"), &value);
    EXPECT_EQ(sys_htab_str_ptr_counter_set(2), 3);
    EXPECT_EQ(sys_htab_str_ptr_counter_set(10), 10);
    EXPECT_STREQ(sys_htab_str_ptr_entry_insnk(table, &value, nullptr), "11");
    EXPECT_EQ(sys_htab_str_ptr_entry_insnk(nullptr, &value, nullptr), nullptr);
    EXPECT_EQ(sys_htab_str_ptr_counter_set(0), 11);  // a null table leaves the counter
    sys_htab_str_ptr_rm(&table);
  });
}

TEST(SysHashCounters, SlotNamesCountAcrossTables) {
  // Both tables draw on one counter. The first takes S1; the second finds S2 occupied in itself
  // and goes on to S3.
  EXPECT_IN_FRESH_PROCESS({
    sysHTabStrStr* first = sys_htab_str_str_create();
    sysHTabStrStr* second = sys_htab_str_str_create();
    sys_htab_str_str_entry_ins(second, "S2", "taken", nullptr);
    EXPECT_STREQ(sys_htab_str_str_entry_insnk(first, "x", nullptr), "S1");
    EXPECT_STREQ(sys_htab_str_str_entry_insnk(second, nullptr, nullptr), "S3");
    EXPECT_STREQ(sys_htab_str_str_entry_get(second, "S3"), "");
    EXPECT_STREQ(sys_htab_str_str_entry_get(first, "S1"), "x");
    sys_htab_str_str_rm(&first);
    sys_htab_str_str_rm(&second);
  });
}

}  // namespace
