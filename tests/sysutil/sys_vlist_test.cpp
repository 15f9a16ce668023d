// Value lists (positions from either end, insertion, cursor removal, bubble sort, copy and
// append) and the fixed-length field conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysutil/sys_vlist.h"

namespace {

// Values are small integers stored in the pointers themselves.
void* v(long n) { return reinterpret_cast<void*>(n); }
// A missing element, returned as a null pointer, reads as 0. The lists therefore hold only values
// other than 0.
long n_of(void* p) { return reinterpret_cast<long>(p); }

// The caller owns the new list and must release it with sys_vlist_rm.
sysVList* list_of(std::initializer_list<long> values) {
  sysVList* list = sys_vlist_create();
  for (long n : values) sys_vlist_ele_append(list, v(n));
  return list;
}

std::vector<long> values_of(sysVList* list) {
  std::vector<long> out;
  // A null cursor stands before the first element, so the first advance lands on it.
  sysVListNode* cursor = nullptr;
  while (sys_vlist_ele_cursor_next(list, &cursor)) out.push_back(n_of(sys_vlist_ele_cget(cursor)));
  // The links backwards must agree with the links forwards.
  std::vector<long> back;
  // Head and tail are nodes without a value of their own: the last element is the one before tail,
  // and the walk ends on reaching head. Inserting at the front turns the backward walk into
  // forward order, so both vectors can be compared directly.
  if (list)
    for (sysVListNode* node = list->tail->previous; node != list->head; node = node->previous)
      back.insert(back.begin(), n_of(node->value));
  EXPECT_EQ(back, out);
  EXPECT_EQ(sys_vlist_len(list), static_cast<int>(out.size()));
  return out;
}

TEST(SysVList, PositionsCountFromEitherEnd) {
  sysVList* list = list_of({10, 20, 30});
  struct {
    int position;
    long value;  // 0: no element
  } cases[] = {{0, 10}, {1, 20}, {2, 30}, {-1, 30}, {-3, 10}, {-4, 0}, {3, 0}};
  // Valid positions run from minus the length to the length minus one. With three elements, -3 is
  // the first and 2 the last, while -4 and 3 find neither a value nor a cursor.
  for (const auto& c : cases) {
    EXPECT_EQ(n_of(sys_vlist_ele_pos(list, c.position)), c.value) << c.position;
    EXPECT_EQ(sys_vlist_ele_cursor_at_pos(list, c.position) != nullptr, c.value != 0) << c.position;
  }
  EXPECT_EQ(sys_vlist_ele_pos(nullptr, 0), nullptr);
  sys_vlist_rm(&list);
  EXPECT_EQ(list, nullptr);
  // The first removal has set the pointer to null, and removing again must accept that.
  sys_vlist_rm(&list);
}

TEST(SysVList, InsertAtPosition) {
  struct {
    int position;
    std::vector<long> after;
  } cases[] = {
      {3, {1, 2, 3, 9}},   // the count appends
      {4, {1, 2, 3}},      // beyond the count inserts nothing
      {-1, {1, 2, 9, 3}},  // before the last element
      {0, {9, 1, 2, 3}},
      {-4, {1, 2, 3}},
  };
  // Each case starts with a fresh list, because an insertion would shift the positions of the next
  // one.
  for (const auto& c : cases) {
    sysVList* list = list_of({1, 2, 3});
    sys_vlist_ele_ins_at_pos(list, v(9), c.position);
    EXPECT_EQ(values_of(list), c.after) << c.position;
    sys_vlist_rm(&list);
  }
  sysVList* empty = sys_vlist_create();
  // In an empty list position 0 equals the count, so this is an append.
  sys_vlist_ele_ins_at_pos(empty, v(5), 0);
  EXPECT_EQ(values_of(empty), std::vector<long>{5});
  sys_vlist_rm(&empty);
}

TEST(SysVList, CursorInsertionAndRemoval) {
  sysVList* list = list_of({1, 2, 3});
  sysVListNode* middle = sys_vlist_ele_cursor_at_pos(list, 1);
  sys_vlist_ele_ins_before_cursor(list, middle, v(7));
  sys_vlist_ele_ins_after_cursor(list, middle, v(8));
  // Without a cursor there is no place to insert, so 99 does not appear in the list.
  sys_vlist_ele_ins_after_cursor(list, nullptr, v(99));
  EXPECT_EQ(values_of(list), (std::vector<long>{1, 7, 2, 8, 3}));

  sysVListNode* cursor = sys_vlist_ele_cursor_at_pos(list, 1);
  // Removal returns the value and moves the cursor to the following element, which lets a loop
  // remove while it walks without advancing again.
  EXPECT_EQ(n_of(sys_vlist_ele_crm(list, &cursor)), 7);
  EXPECT_EQ(n_of(sys_vlist_ele_cget(cursor)), 2);  // moved on to the next element
  cursor = sys_vlist_ele_cursor_at_pos(list, -1);
  EXPECT_EQ(n_of(sys_vlist_ele_crm(list, &cursor)), 3);
  EXPECT_EQ(cursor, nullptr);  // the last element leaves no cursor
  EXPECT_EQ(sys_vlist_ele_crm(list, &cursor), nullptr);
  EXPECT_EQ(values_of(list), (std::vector<long>{1, 2, 8}));

  // The list goes from 1, 2, 8 to 1, 8 and then to 8 alone. Position 1 now equals the count, which
  // is valid for an insertion but not for a removal.
  EXPECT_EQ(n_of(sys_vlist_ele_rm_at_pos(list, -2)), 2);
  EXPECT_EQ(n_of(sys_vlist_ele_rm_first(list)), 1);
  EXPECT_EQ(sys_vlist_ele_rm_at_pos(list, 1), nullptr);
  EXPECT_EQ(values_of(list), std::vector<long>{8});
  sys_vlist_clear(list);
  EXPECT_EQ(sys_vlist_empty(list), 1);
  EXPECT_EQ(sys_vlist_ele_rm_first(list), nullptr);
  sys_vlist_rm(&list);
  EXPECT_EQ(sys_vlist_empty(nullptr), 1);
}

TEST(SysVList, CursorAdvance) {
  sysVList* list = list_of({1, 2});
  sysVListNode* cursor = nullptr;
  EXPECT_EQ(sys_vlist_ele_cursor_next(list, &cursor), 1);
  EXPECT_EQ(sys_vlist_ele_cursor_next(list, &cursor), 1);
  EXPECT_EQ(n_of(sys_vlist_ele_cget(cursor)), 2);
  // Advancing from the last element returns 0 and resets the cursor to null, so the same variable
  // can start another walk.
  EXPECT_EQ(sys_vlist_ele_cursor_next(list, &cursor), 0);
  EXPECT_EQ(cursor, nullptr);
  sysVList* empty = sys_vlist_create();
  // Borrows a cursor from the other list merely as a recognisable non-null value, to show that an
  // empty list leaves the cursor alone.
  sysVListNode* kept = sys_vlist_ele_cursor_at_pos(list, 0);
  EXPECT_EQ(sys_vlist_ele_cursor_next(empty, &kept), 0);
  EXPECT_EQ(kept, sys_vlist_ele_cursor_at_pos(list, 0));  // unchanged for an empty list
  EXPECT_EQ(sys_vlist_ele_cget(nullptr), nullptr);
  sys_vlist_rm(&empty);
  sys_vlist_rm(&list);
}

// Values are pairs key * 10 + tag, so that the order among equal keys shows.
int ascending_by_key(void* a, void* b, void*) { return n_of(a) / 10 <= n_of(b) / 10; }
// A comparison returns non-zero when its two values already stand in the right order. Equal values
// must count as ordered too, or they would be swapped and lose their order. The data pointer
// carries the call counter.
int counting_ascending(void* a, void* b, void* data) {
  ++*static_cast<int*>(data);
  return n_of(a) <= n_of(b);
}

TEST(SysVList, BubbleSortKeepsEqualValuesInOrder) {
  sysVList* list = list_of({30, 10, 20});
  EXPECT_EQ(sys_vlist_bubblesort(list, ascending_by_key, nullptr), list);
  EXPECT_EQ(values_of(list), (std::vector<long>{10, 20, 30}));
  sys_vlist_rm(&list);

  // The keys are 2, 1, 2, 1, 2 and the tags number the values within each key. Tags that still
  // rise after sorting show that equal keys kept their order.
  list = list_of({21, 11, 22, 12, 23});
  sys_vlist_bubblesort(list, ascending_by_key, nullptr);
  EXPECT_EQ(values_of(list), (std::vector<long>{11, 12, 21, 22, 23}));
  sys_vlist_rm(&list);

  // A sorted list costs one pass.
  list = list_of({1, 2, 3, 4});
  int calls = 0;
  sys_vlist_bubblesort(list, counting_ascending, &calls);
  // Four elements have three neighbouring pairs, so a single pass without a swap ends the sort.
  EXPECT_EQ(calls, 3);
  // Without a comparison function the list stays as it is.
  sys_vlist_bubblesort(list, nullptr, nullptr);
  EXPECT_EQ(values_of(list), (std::vector<long>{1, 2, 3, 4}));
  sys_vlist_rm(&list);
  EXPECT_EQ(sys_vlist_bubblesort(nullptr, ascending_by_key, nullptr), nullptr);
}

TEST(SysVList, CopyAndAppendShareValues) {
  sysVList* source = list_of({1, 2});
  // With no target a new list is made, which the caller has to release like any other.
  sysVList* made = sys_vlist_vlist_append(nullptr, source);
  EXPECT_EQ(values_of(made), (std::vector<long>{1, 2}));
  sys_vlist_vlist_append(made, source);
  EXPECT_EQ(values_of(made), (std::vector<long>{1, 2, 1, 2}));
  // Appending a list to itself must add only the two elements it had at the start. A walk to the
  // current end would meet the elements it had just added and not finish.
  sys_vlist_vlist_append(source, source);
  EXPECT_EQ(values_of(source), (std::vector<long>{1, 2, 1, 2}));
  // Copying a null list gives an empty list, not null.
  sysVList* copy = sys_vlist_copy(nullptr);
  EXPECT_EQ(values_of(copy), std::vector<long>{});
  sys_vlist_rm(&copy);
  copy = sys_vlist_copy(made);
  EXPECT_EQ(values_of(copy), values_of(made));
  sys_vlist_rm(&copy);
  sys_vlist_rm(&made);
  sys_vlist_rm(&source);
}

TEST(SysVList, FixedLengthFields) {
  struct {
    const char* field;
    int length;
    // The length limits what is read, a NUL byte ends the text earlier, and trailing blanks are
    // dropped. With length 2 "ABC" becomes "AB", and a field of blanks becomes "".
    const char* text;
  } toText[] = {{"ABC     ", 8, "ABC"}, {"ABC     ", 2, "AB"}, {"A\0BC", 4, "A"}, {"  ", 2, ""}};
  for (const auto& c : toText) EXPECT_STREQ(f2cset(c.field, &c.length), c.text) << c.field;

  struct {
    const char* text;
    int length;
    std::string field;
  } toField[] = {{"ABC", 5, "ABC  "}, {"ABCDEF", 4, "ABCD"}, {nullptr, 3, "   "}, {"", 2, "  "}};
  for (const auto& c : toField) {
    // The filler shows where writing stops. "ABC" with length 5 gives "ABC", two blanks and three
    // untouched '#', so no terminator is written after the field.
    std::string field(8, '#');
    c2fset(field.data(), c.text, &c.length);
    EXPECT_EQ(field, c.field + std::string(8 - c.length, '#'));  // nothing written beyond
  }
  const int three = 3;
  // A null target must be accepted without any write.
  c2fset(nullptr, "x", &three);
}

}  // namespace
