// A set that cuts its objects from blocks of its own: the same answers as a set on the heap
// for every operation, objects that outlive the set or move to another one, and values the
// caller is handed that it frees itself. The sanitizer tree sees any block memory freed
// alone, read after the blocks went, or blocks that never go.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/testfiles.h"
#include "sysutil/sys_hash.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_string.h"

namespace {

using plttest::str;

// Every object's key and slots in iteration order: the order files are written in.
std::string form_of(sysObjSet* set) {
  std::string out;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(set, &objects)) {
    out += std::string("@") + sys_objset_key_cget(objects) + "\n";
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(objects), &slots))
      out += std::string(sys_obj_slotname_cget(slots)) + "=" + sys_obj_slotvalue_cget(slots) + "\n";
  }
  return out;
}

// One random step of what callers do with an object manager, the same on both sets.
void step(sysObjSet* set, std::mt19937& rng) {
  const std::string key = "k" + std::to_string(rng() % 40);
  const std::string slot = "s" + std::to_string(rng() % 20);
  const std::string value = "v" + std::to_string(rng() % 1000) + std::string(rng() % 3 ? 0 : 3000, 'x');
  sysObj* object = sys_objset_obj_get(set, key.c_str());
  switch (rng() % 9) {
    case 0:
      sys_objset_obj_create(set, key.c_str(), nullptr);
      break;
    case 1:
      sys_objset_obj_rm(set, key.c_str(), 1);
      break;
    case 2: {
      sysObj* heap = sys_obj_create();
      sys_obj_slot_set(heap, slot.c_str(), value.c_str());
      sys_objset_obj_ins(set, key.c_str(), heap);  // displaces and frees the one there
      break;
    }
    case 3:
      if (object) sys_obj_slot_rm(object, slot.c_str());
      break;
    case 4:
      if (object) sys_obj_slot_append(object, slot.c_str(), value.c_str());
      break;
    case 5:
      // A slot set to its own value: the copy is made before the former value goes.
      if (object && sys_obj_slot_exists(object, slot.c_str()))
        sys_obj_slot_set(object, slot.c_str(), sys_obj_slotvalue_get(object, slot.c_str()));
      break;
    case 6:
      if (object) sys_objset_obj_ins(set, key.c_str(), object);  // under its own key: kept
      break;
    default:
      if (!object) sys_objset_obj_create(set, key.c_str(), &object);
      sys_obj_slot_set(object, slot.c_str(), value.c_str());
      break;
  }
}

TEST(SysObjSetBlocks, EveryOperationAnswersAsOnTheHeap) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    sysObjSet* heap = sys_objset_create();
    sysObjSet* blocks = sys_objset_create_blocks();
    std::mt19937 a(seed), b(seed);
    for (int i = 0; i < 2000; ++i) {
      step(heap, a);
      step(blocks, b);
    }
    ASSERT_EQ(form_of(blocks), form_of(heap));
    sysObjSet* copy = sys_objset_copy(blocks, 1);
    sysObjSet* heapCopy = sys_objset_copy(heap, 1);
    EXPECT_EQ(form_of(copy), form_of(heapCopy));
    sys_objset_rm(&copy);
    sys_objset_rm(&heapCopy);
    sys_objset_rm(&heap);
    sys_objset_rm(&blocks);
  }
}

TEST(SysObjSetBlocks, ObjectsOutliveTheSetThatCreatedThem) {
  sysObjSet* set = sys_objset_create_blocks();
  for (int i = 0; i < 300; ++i) {  // beyond the first block, and an object of many slots
    sysObj* object = nullptr;
    sys_objset_obj_create(set, ("o" + std::to_string(i)).c_str(), &object);
    for (int s = 0; s < 20; ++s)
      sys_obj_slot_set(object, ("s" + std::to_string(s)).c_str(), std::to_string(i * s).c_str());
  }
  sysObj* taken = sys_objset_obj_rm(set, "o7", 0);
  sysObjSet* other = sys_objset_create();
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(set, &cursor))
    sys_objset_obj_ins(other, (std::string("moved ") + sys_objset_key_cget(cursor)).c_str(), sys_objset_obj_cget(cursor));
  sys_objset_rm_nodeep(&set);  // its objects live on, held by the other set and the caller
  sys_obj_slot_set(taken, "s3", "replaced");
  sys_obj_slot_append(taken, "s4", "more");
  EXPECT_EQ(str(sys_obj_slotvalue_get(taken, "s3")), "replaced");
  EXPECT_EQ(str(sys_obj_slotvalue_get(taken, "s4")), "28 {more}");
  EXPECT_EQ(str(sys_obj_slotvalue_get(sys_objset_obj_get(other, "moved o8"), "s19")), "152");
  EXPECT_EQ(sys_objset_obj_count(other), 299);
  sys_obj_rm(&taken);
  sys_objset_rm(&other);  // the blocks go with the last object
}

TEST(SysObjSetBlocks, AFormerValueHandedOutIsTheCallersToFree) {
  sysObjSet* set = sys_objset_create_blocks();
  sysObj* object = nullptr;
  sys_objset_obj_create(set, "o", &object);
  sys_obj_slot_set(object, "a", "first");
  char* previous = nullptr;
  sys_htab_str_str_entry_ins(object, "a", "second", &previous);
  EXPECT_EQ(str(previous), "first");
  sys_string_free(&previous);
  sys_htab_str_str_entry_ins(object, "a", "third", &previous);
  EXPECT_EQ(str(previous), "second");
  sys_string_free(&previous);
  sys_objset_clear(set);
  EXPECT_EQ(sys_objset_obj_count(set), 0);
  sys_objset_rm(&set);
}

}  // namespace
