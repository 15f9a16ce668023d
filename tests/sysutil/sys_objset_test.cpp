// The object manager: ownership when storing, replacing and removing objects, generated
// keys, positional access in iteration order, copies, sorts, and the typed slot values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fresh_process.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"

namespace {

using plttest::str;

// Joins the keys with single blanks in iteration order, so one string comparison checks both
// membership and order. An empty set gives an empty string.
std::string keys_of(sysObjSet* set) {
  std::string out;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_objset_cursor_next(set, &cursor)) {
    if (!out.empty()) out += ' ';
    out += sys_objset_key_cget(cursor);
  }
  return out;
}

std::string slots_of(sysObj* object) {
  std::string out;
  sysHTabGenCursor* cursor = nullptr;
  while (sys_obj_slot_cursor_next(object, &cursor)) {
    if (!out.empty()) out += ' ';
    out += std::string(sys_obj_slotname_cget(cursor)) + "=" + sys_obj_slotvalue_cget(cursor);
  }
  return out;
}

// The object belongs to no set yet. Storing it in one hands it over; otherwise the caller must
// remove it.
sysObj* object_with(const char* name, const char* value) {
  sysObj* object = sys_obj_create();
  sys_obj_slot_set(object, name, value);
  return object;
}

TEST(SysObjSet, StoringUnderAKeyInUseReplacesInPlace) {
  sysObjSet* set = sys_objset_create();
  sys_objset_obj_ins(set, "a", object_with("v", "1"));
  sys_objset_obj_ins(set, "e", object_with("v", "2"));
  sys_objset_obj_ins(set, "b", object_with("v", "3"));
  // e and a share a bucket and e, stored later, stands at the head of the chain; b is in a later
  // bucket.
  EXPECT_EQ(keys_of(set), "e a b");
  sys_objset_obj_ins(set, "a", object_with("v", "new"));  // the old one is destroyed
  // The entry keeps its place and only its object changes. Removing and inserting again would have
  // put a in front of e, giving "a e b".
  EXPECT_EQ(keys_of(set), "e a b");
  EXPECT_EQ(str(sys_obj_slotvalue_get(sys_objset_obj_get(set, "a"), "v")), "new");
  sysObj* made = nullptr;
  // Creating under a key in use replaces too: the new object has no slots and the count stays 3.
  EXPECT_STREQ(sys_objset_obj_create(set, "b", &made), "b");
  EXPECT_EQ(sys_objset_obj_get(set, "b"), made);
  EXPECT_EQ(sys_obj_slot_count(made), 0);
  EXPECT_EQ(sys_objset_obj_count(set), 3);
  sys_objset_rm(&set);
  EXPECT_EQ(set, nullptr);
}

TEST(SysObjSet, StoringAnObjectUnderItsOwnKeyKeepsIt) {
  sysObjSet* set = sys_objset_create();
  sysObj* object = object_with("v", "kept");
  sys_objset_obj_ins(set, "k", object);
  // The object displaced is the very one being stored. Destroying it as in an ordinary replacement
  // would leave the set holding freed memory.
  sys_objset_obj_ins(set, "k", object);
  EXPECT_EQ(sys_objset_obj_get(set, "k"), object);
  EXPECT_EQ(str(sys_obj_slotvalue_get(object, "v")), "kept");
  sys_objset_rm(&set);
}

TEST(SysObjSet, NullSetsAndKeys) {
  sysObj* made = nullptr;
  // Without a set no key is returned, but the object is still made and handed out through the last
  // argument.
  EXPECT_EQ(sys_objset_obj_create(nullptr, "k", &made), nullptr);
  ASSERT_NE(made, nullptr);  // made but not stored: the caller's
  // A refused store doesn't take the object over, so it can be offered again and must be removed
  // by the caller.
  EXPECT_EQ(sys_objset_obj_ins(nullptr, "k", made), nullptr);
  EXPECT_EQ(sys_objset_obj_insnk(nullptr, made), nullptr);
  sys_obj_rm(&made);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(sys_objset_obj_get(nullptr, "k"), nullptr);
  EXPECT_EQ(sys_objset_obj_count(nullptr), 0);
  EXPECT_EQ(sys_objset_empty(nullptr), 1);
  EXPECT_EQ(sys_objset_obj_first(nullptr), nullptr);
  EXPECT_EQ(str(sys_objset_objptr_rm(nullptr, made, 1)), "");
  sysHTabGenCursor* cursor = nullptr;
  EXPECT_EQ(sys_objset_cursor_next(nullptr, &cursor), 0);
  sysObjSet* set = sys_objset_create();
  EXPECT_EQ(sys_objset_obj_get(set, nullptr), nullptr);
  EXPECT_EQ(sys_objset_empty(set), 1);
  sys_objset_rm(&set);
  // The first call set the variable to null, so a repeated removal has no effect.
  sys_objset_rm(&set);
}

// The last argument of the removal calls decides who destroys the object: 0 hands it back to the
// caller, 1 destroys it and returns null. A deep removal of an absent key also returns null, so
// the result doesn't tell whether anything was removed.
TEST(SysObjSet, RemovalWithAndWithoutDeepFlag) {
  sysObjSet* set = sys_objset_create();
  sysObj* a = object_with("v", "a");
  sysObj* b = object_with("v", "b");
  sysObj* c = object_with("v", "c");
  sys_objset_obj_ins(set, "a", a);
  sys_objset_obj_ins(set, "b", b);
  sys_objset_obj_ins(set, "c", c);
  EXPECT_EQ(sys_objset_obj_rm(set, "a", 0), a);  // handed back to the caller
  sys_obj_rm(&a);
  EXPECT_EQ(sys_objset_obj_rm(set, "b", 1), nullptr);
  EXPECT_EQ(sys_objset_obj_rm(set, "b", 1), nullptr);
  EXPECT_EQ(sys_objset_obj_exists(set, "b"), 0);

  sysObj* stranger = sys_obj_create();
  // An object the set doesn't hold is left alone despite the deep flag, and is removed by the test
  // further down. This call reports the miss as an empty string, whereas the key lookup below
  // gives null, shown by str as "<null>".
  EXPECT_EQ(str(sys_objset_objptr_rm(set, stranger, 1)), "");
  EXPECT_EQ(sys_objset_obj_count(set), 1);
  EXPECT_EQ(str(sys_objset_objkey_get(set, stranger)), "<null>");
  EXPECT_EQ(str(sys_objset_objkey_get(set, c)), "c");
  EXPECT_EQ(str(sys_objset_objptr_rm(set, c, 0)), "c");
  EXPECT_EQ(sys_objset_obj_count(set), 0);
  sys_obj_rm(&c);
  sys_obj_rm(&stranger);
  sys_objset_rm(&set);
}

TEST(SysObjSet, ClearAndNoDeepRemovalLeaveSharedObjects) {
  sysObjSet* set = sys_objset_create();
  sysObj* kept = object_with("v", "x");
  sys_objset_obj_ins(set, "k", kept);
  // A copy with flag 0 holds the same object pointers, so only one of the two sets may destroy the
  // objects. The copy is therefore removed without its objects.
  sysObjSet* shallow = sys_objset_copy(set, 0);
  EXPECT_EQ(sys_objset_obj_get(shallow, "k"), kept);
  sys_objset_rm_nodeep(&shallow);
  EXPECT_EQ(shallow, nullptr);
  sys_objset_clear_nodeep(set);
  EXPECT_EQ(sys_objset_obj_count(set), 0);
  // After the clearing without objects no set holds this one, and the pointer is still good.
  EXPECT_EQ(str(sys_obj_slotvalue_get(kept, "v")), "x");
  // Storing it again gives the set charge of it, so the deep clear that follows destroys it and
  // kept must not be used afterwards.
  sys_objset_obj_ins(set, "k", kept);
  sys_objset_clear(set);  // destroys it now
  EXPECT_EQ(sys_objset_obj_count(set), 0);
  sys_objset_rm(&set);
}

TEST(SysObjSet, PositionalAccessFollowsIterationOrder) {
  sysObjSet* set = sys_objset_create();
  sysObj* a = object_with("v", "a");
  sysObj* e = object_with("v", "e");
  sys_objset_obj_ins(set, "a", a);
  sys_objset_obj_ins(set, "e", e);  // iteration: e, a
  EXPECT_EQ(sys_objset_obj_iget(set, 0), e);
  EXPECT_EQ(sys_objset_obj_iget(set, 1), a);
  // A position past the end gives the last object, not null: of two objects, position 5 gives a.
  // Only the negative position here gives null, so a loop can't use null to find the end.
  EXPECT_EQ(sys_objset_obj_iget(set, 5), a);
  EXPECT_EQ(sys_objset_obj_iget(set, -1), nullptr);
  EXPECT_EQ(sys_objset_obj_first(set), e);
  char* key = nullptr;
  EXPECT_EQ(sys_objset_obj_iget_with_name(set, 0, &key), e);
  EXPECT_EQ(str(key), "e");
  EXPECT_EQ(sys_objset_obj_iget_with_name(set, -1, &key), nullptr);
  EXPECT_EQ(str(key), "e");  // unchanged without an object
  EXPECT_EQ(sys_objset_obj_first_with_name(set, &key), e);

  sysObjSet* copy = sys_objset_copy(set, 1);  // filled in the source's order: a, e
  // The copy stores e first and then a, which lands in front of it, so a deep copy doesn't keep
  // the order within a chain.
  EXPECT_EQ(keys_of(copy), "a e");
  EXPECT_NE(sys_objset_obj_get(copy, "a"), a);
  EXPECT_EQ(slots_of(sys_objset_obj_get(copy, "a")), "v=a");
  sys_objset_rm(&copy);
  sysObjSet* none = sys_objset_copy(nullptr, 1);
  EXPECT_EQ(sys_objset_obj_count(none), 0);
  sys_objset_rm(&none);
  sys_objset_rm(&set);
}

TEST(SysObjSet, GeneratedKeysAreSharedByAllSets) {
  // The key counter belongs to the process, so the expected numbers hold only where no earlier
  // test has drawn a key. The first set gets 1 and the second 2. The scan of the second set then
  // finds 5 as its highest key, ignoring "12x", which isn't wholly a number, and moves the counter
  // on, so the next generated key is 6 even in the other set.
  EXPECT_IN_FRESH_PROCESS({
    sysObjSet* first = sys_objset_create();
    sysObjSet* second = sys_objset_create();
    EXPECT_STREQ(sys_objset_obj_ins(first, nullptr, sys_obj_create()), "1");
    EXPECT_STREQ(sys_objset_obj_insnk(second, sys_obj_create()), "2");
    sys_objset_obj_ins(second, "5", sys_obj_create());
    sys_objset_obj_ins(second, "12x", sys_obj_create());
    EXPECT_EQ(sys_objset_highest_key_set(second), 5);
    sysObj* made = nullptr;
    EXPECT_STREQ(sys_objset_obj_create(first, "", &made), "6");
    EXPECT_EQ(sys_objset_obj_get(first, "6"), made);
    sys_objset_rm(&first);
    sys_objset_rm(&second);
  });
}

// The list elements are object pointers without their keys, so a sorted order can only be shown
// through a slot. Each object must hold that slot, because a null value can't be appended to the
// string.
std::string order_by(sysVList* list, const char* slot) {
  std::string out;
  sysVListNode* cursor = nullptr;
  while (sys_vlist_ele_cursor_next(list, &cursor)) {
    if (!out.empty()) out += ' ';
    out += sys_obj_slotvalue_get(static_cast<sysObj*>(sys_vlist_ele_cget(cursor)), slot);
  }
  return out;
}

TEST(SysObjSet, SortsByOneAndBySeveralSlots) {
  sysObjSet* set = sys_objset_create();
  struct {
    const char* key;
    const char* n;
    const char* a;
    const char* b;
  } rows[] = {{"k1", "b", "x", "2"}, {"k2", "a", "y", "1"}, {"k3", "c", "x", "1"}};
  for (const auto& r : rows) {
    sysObj* o = nullptr;
    sys_objset_obj_create(set, r.key, &o);
    sys_obj_slot_set(o, "N", r.n);
    sys_obj_slot_set(o, "A", r.a);
    sys_obj_slot_set(o, "B", r.b);
    // The key is repeated as a slot so that order_by can name the objects.
    sys_obj_slot_set(o, "K", r.key);
  }
  // Direction 1 sorts upwards and 2 downwards.
  sysVList* list = sys_objset_sort_by_one_attr(set, "N", 1);
  EXPECT_EQ(order_by(list, "N"), "a b c");
  // Removing the list leaves the objects in the set, which the next sorts use again.
  sys_vlist_rm(&list);
  list = sys_objset_sort_by_one_attr(set, "N", 2);
  EXPECT_EQ(order_by(list, "N"), "c b a");
  sys_vlist_rm(&list);
  // The arguments after the direction are the number of slots and their names, the most
  // significant first. k1 and k3 tie on A with x, so B decides: k3 has 1 and k1 has 2; k2 with y
  // comes last.
  list = sys_objset_sort_by_n_attrs(set, 1, 2, "A", "B");
  EXPECT_EQ(order_by(list, "K"), "k3 k1 k2");
  sys_vlist_rm(&list);
  // Equal values keep the iteration order.
  const std::string iteration = keys_of(set);
  // No object has this slot, so all compare equal and the sort must be stable to leave the order
  // alone.
  list = sys_objset_sort_by_one_attr(set, "absent", 1);
  EXPECT_EQ(order_by(list, "K"), iteration);
  sys_vlist_rm(&list);
  list = sys_objset_sort_by_one_attr(set, "A", 2);
  EXPECT_EQ(order_by(list, "A"), "y x x");
  sys_vlist_rm(&list);
  sys_objset_rm(&set);
}

// A filter for the sort: a result other than 0 leaves the object out. It reads the first character
// directly, so each object must have a slot A.
int drop_x(void* object, void*) {
  return sys_obj_slotvalue_get(static_cast<sysObj*>(object), "A")[0] == 'x';
}

TEST(SysObjSet, SortFilterAndNullObjects) {
  sysObjSet* set = sys_objset_create();
  sys_objset_obj_ins(set, "1", object_with("A", "x"));
  sys_objset_obj_ins(set, "2", object_with("A", "y"));
  sysVList* list = sys_objset_sort(set, drop_x, nullptr, nullptr);
  EXPECT_EQ(order_by(list, "A"), "y");
  sys_vlist_rm(&list);
  sys_objset_rm(&set);

  sysObj* o = object_with("N", "a");
  // With the null object first, the comparison gives 1 for direction 0 and 0 for the others; with
  // it second, the direction itself comes back, so 0, 1 or 2.
  for (int direction : {0, 1, 2}) {
    sysObjSetSortOne record{direction, "N"};
    EXPECT_EQ(sys_objset_cmp_by_one_attr(nullptr, o, &record), direction == 0 ? 1 : 0);
    EXPECT_EQ(sys_objset_cmp_by_one_attr(o, nullptr, &record), direction);
  }
  sys_obj_rm(&o);
}

TEST(SysObj, SlotValuesAndTheirConversions) {
  sysObj* o = sys_obj_create();
  sys_obj_slot_set(o, "null", nullptr);
  // A null value is stored as an empty string, and the slot exists.
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "null")), "");
  EXPECT_EQ(sys_obj_slot_exists(o, "null"), 1);

  struct {
    const char* value;
    int asInt;
    int asBool;
    char asChar;
  } cases[] = {{"12abc", 12, 0, '1'}, {"-3", -3, 0, '-'}, {"abc", 0, 0, 'a'}, {"", 0, 0, ' '},
               {"true", 0, 1, 't'},   {"True", 0, 1, 'T'}, {" TRUE", 0, 0, ' '}, {"  7", 7, 0, ' '}};
  // The integer reading skips leading blanks and stops at the first character that isn't a digit,
  // so "12abc" gives 12 and "  7" gives 7. The boolean reading skips nothing, so " TRUE" is false.
  // The character is the first one, or a blank for an empty value.
  for (const auto& c : cases) {
    sys_obj_slot_set(o, "v", c.value);
    EXPECT_EQ(sys_obj_slotvalue_get_int(o, "v"), c.asInt) << c.value;
    EXPECT_EQ(sys_obj_slotvalue_get_bool(o, "v"), c.asBool) << c.value;
    EXPECT_EQ(sys_obj_slotvalue_get_char(o, "v"), c.asChar) << c.value;
  }
  EXPECT_EQ(sys_obj_slotvalue_get_int(o, "absent"), 0);
  EXPECT_EQ(sys_obj_slotvalue_get_bool(o, "absent"), 0);
  EXPECT_EQ(sys_obj_slotvalue_get_char(o, "absent"), ' ');

  sys_obj_slot_set_int(o, "i", -42);
  sys_obj_slot_set_bool(o, "t", 1);
  // Only 1 among the values tried here is stored as TRUE; 2 becomes FALSE, so a flag that is
  // merely nonzero must be reduced to 1 first.
  sys_obj_slot_set_bool(o, "f", 2);
  sys_obj_slot_set_char(o, "c", 'Z');
  // A NUL character ends the string at once, so the slot holds an empty value.
  sys_obj_slot_set_char(o, "nul", '\0');
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "i")), "-42");
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "t")), "TRUE");
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "f")), "FALSE");
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "c")), "Z");
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "nul")), "");
  EXPECT_EQ(sys_obj_slot_rm(o, "i"), 1);
  EXPECT_EQ(sys_obj_slot_rm(o, "i"), 0);
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "i")), "<null>");
  sys_obj_rm(&o);

  EXPECT_EQ(sys_obj_slotvalue_get(nullptr, "v"), nullptr);
  EXPECT_EQ(sys_obj_slotvalue_get(nullptr, nullptr), nullptr);
  EXPECT_EQ(sys_obj_slot_count(nullptr), 0);
  EXPECT_EQ(sys_obj_slotvalue_get_char(nullptr, "v"), ' ');
  // Setting a slot on a null object must simply do nothing; there is no result to check.
  sys_obj_slot_set(nullptr, "v", "x");
}

TEST(SysObj, AppendAndSelfReferencingValuesStayIntact) {
  sysObj* o = sys_obj_create();
  EXPECT_EQ(sys_obj_slot_append(o, "L", "x"), 0);
  // An absent slot starts the list without a leading blank. The empty but existing slot E below
  // does get one, giving " {x}", so the two cases aren't the same.
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "L")), "{x}");
  sys_obj_slot_append(o, "L", "y");
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "L")), "{x} {y}");
  sys_obj_slot_set(o, "E", "");
  sys_obj_slot_append(o, "E", "x");
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "E")), " {x}");
  EXPECT_EQ(sys_obj_slot_append(nullptr, "L", "x"), -1);
  EXPECT_EQ(sys_obj_slot_append(o, nullptr, "x"), -1);

  sys_obj_slot_set(o, "S", "self");
  // The new value points into the slot's own storage, so it must be copied before the old value is
  // freed. The append and the copy onto the same object below depend on the same rule.
  sys_obj_slot_set(o, "S", sys_obj_slotvalue_get(o, "S"));
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "S")), "self");
  sys_obj_slot_append(o, "S", sys_obj_slotvalue_get(o, "S"));
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "S")), "self {self}");
  sys_obj_slot_copy(o, "S", o);
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "S")), "self {self}");

  sysObj* target = sys_obj_create();
  sys_obj_slot_copy(o, "L", target);
  sys_obj_slot_copy_to(o, "S", target, "T");
  sys_obj_slot_copy(o, "absent", target);
  sys_obj_slot_copy(nullptr, "N", target);
  EXPECT_EQ(str(sys_obj_slotvalue_get(target, "L")), "{x} {y}");
  EXPECT_EQ(str(sys_obj_slotvalue_get(target, "T")), "self {self}");
  // Copying from an absent slot or a null object still creates the slot in the target, with an
  // empty value, rather than leaving it out.
  EXPECT_EQ(str(sys_obj_slotvalue_get(target, "absent")), "");
  EXPECT_EQ(str(sys_obj_slotvalue_get(target, "N")), "");
  sys_obj_rm(&target);
  sys_obj_rm(&o);
}

TEST(SysObj, SlotNamesAndPositions) {
  sysObj* o = sys_obj_create();
  EXPECT_EQ(sys_obj_slotvalue_get(o, nullptr), nullptr);
  EXPECT_EQ(sys_obj_slotname_first(o), nullptr);
  sys_obj_slot_set(o, "a", "1");
  sys_obj_slot_set(o, "b", "2");
  // A null slot name asks for the list of all slot names. An object without slots gives null, as
  // checked above.
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, nullptr)), "{a} {b}");
  sys_obj_slot_set(o, "e", "5");  // e goes before a in bucket 1
  EXPECT_EQ(slots_of(o), "e=5 a=1 b=2");
  EXPECT_EQ(str(sys_obj_slotname_iget(o, 1)), "a");
  // As with objects in a set, a position past the end gives the last slot and a negative one gives
  // null.
  EXPECT_EQ(str(sys_obj_slotvalue_iget(o, 9)), "2");
  EXPECT_EQ(str(sys_obj_slotname_iget(o, -1)), "<null>");
  EXPECT_EQ(str(sys_obj_slotname_first(o)), "e");
  sysObj* copy = sys_obj_copy(o);  // set in iteration order: e, a, b
  // e is copied first and a then goes in front of it, so the copy turns the two round.
  EXPECT_EQ(slots_of(copy), "a=1 e=5 b=2");
  sys_obj_rm(&copy);
  sys_obj_rm(&o);
}

TEST(SysObj, GeneratedSlotNames) {
  // The number in a generated name comes from a counter of the process, hence the fresh one. After
  // S1 the next candidate S2 is taken in this object and is passed over, giving S3; a null value
  // is stored as an empty string.
  EXPECT_IN_FRESH_PROCESS({
    sysObj* o = sys_obj_create();
    EXPECT_STREQ(sys_obj_slot_setns(o, "v"), "S1");
    sys_obj_slot_set(o, "S2", "taken");
    EXPECT_STREQ(sys_obj_slot_setns(o, nullptr), "S3");
    EXPECT_STREQ(sys_obj_slotvalue_get(o, "S3"), "");
    EXPECT_EQ(sys_obj_slot_setns(nullptr, "v"), nullptr);
    sys_obj_rm(&o);
  });
}

TEST(SysObj, DebugLines) {
  sysObj* o = sys_obj_create();
  sys_obj_slot_set(o, "a", "1");
  sys_obj_slot_set(o, "b", "");
  testing::internal::CaptureStdout();
  // A null stream prints to standard output, and a null object prints a line of its own.
  sys_obj_debug1(o, nullptr);
  sys_obj_debug1(nullptr, stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Obj-Debug Attr <a>: 1\nObj-Debug Attr <b>: \nObj-Debug: Object is NULL\n");
  sys_obj_rm(&o);
}

}  // namespace

// A list slot grown element by element, past many reallocations, holds every element in
// order; a value that points into the slot itself is still appended whole.
TEST(SysObj, ALongListGrownByAppendsKeepsEveryElement) {
  sysObj* o = sys_obj_create();
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string e = "element-" + std::to_string(i);
    sys_obj_slot_append(o, "L", e.c_str());
    expected += (i ? " {" : "{") + e + "}";
  }
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "L")), expected);
  const std::string before = str(sys_obj_slotvalue_get(o, "L"));
  // The value is the list itself, and the slot's storage has to grow to take it. If growing moved
  // the text before the value was read, the pointer would refer to freed memory.
  sys_obj_slot_append(o, "L", sys_obj_slotvalue_get(o, "L"));
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "L")), before + " {" + before + "}");
  sys_obj_rm(&o);
}

// A list grown by appends goes on from the value its slot holds now, whatever happened to
// the slot between two appends: set shorter or longer (a shorter value may land where the
// list was), removed, the object destroyed and another made, or lists of other slots and
// objects grown in between.
TEST(SysObj, AnAppendGoesOnFromTheValueTheSlotHoldsNow) {
  // About the size of the list grown below, whose 500 elements from {e0} to {e499} take 3389
  // characters with their blanks.
  const std::string filler(3000, 'a');
  struct Case {
    const char* name;
    // Takes the address of the object pointer because one step destroys the object and puts
    // another in its place.
    void (*between)(sysObj** o, const std::string& filler);
    std::string expected;  // after the list, the step between and one append of "z"
  } cases[] = {
      {"set shorter, then a value of the list's size",
       [](sysObj** o, const std::string& f) {
         // The short value first gives up the list's storage, then a long one takes its place, so
         // a remembered length or end of the old list would no longer fit.
         sys_obj_slot_set(*o, "L", "x");
         sys_obj_slot_set(*o, "L", f.c_str());
       },
       filler + " {z}"},
      {"set to a short value", [](sysObj** o, const std::string&) { sys_obj_slot_set(*o, "L", "{x}"); }, "{x} {z}"},
      {"removed", [](sysObj** o, const std::string&) { sys_obj_slot_rm(*o, "L"); }, "{z}"},
      {"object destroyed and made again",
       [](sysObj** o, const std::string&) {
         // The new object may get the address of the old one, so an address alone doesn't prove
         // that a remembered list is still the same.
         sys_obj_rm(o);
         *o = sys_obj_create();
       },
       "{z}"},
      {"other lists grown",
       [](sysObj** o, const std::string&) {
         std::vector<sysObj*> others;
         for (int k = 0; k < 200; ++k) others.push_back(sys_obj_create());
         // Going round all 200 objects three times puts 199 other appends between two on the same
         // list. The loop after it does the same with other slots of the object under test.
         for (int k = 0; k < 3; ++k)
           for (sysObj* other : others) sys_obj_slot_append(other, "L", "o");
         for (const char* slot : {"M", "N"}) sys_obj_slot_append(*o, slot, "m");
         for (sysObj* other : others) sys_obj_rm(&other);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sysObj* o = sys_obj_create();
    std::string list;
    for (int i = 0; i < 500; ++i) {
      const std::string e = "e" + std::to_string(i);
      sys_obj_slot_append(o, "L", e.c_str());
      list += (i ? " {" : "{") + e + "}";
    }
    c.between(&o, filler);
    sys_obj_slot_append(o, "L", "z");
    // An empty expected value stands for the case where the list itself is untouched, so z must
    // follow all 500 elements.
    EXPECT_EQ(str(sys_obj_slotvalue_get(o, "L")), c.expected.empty() ? list + " {z}" : c.expected);
    sys_obj_rm(&o);
  }
}
