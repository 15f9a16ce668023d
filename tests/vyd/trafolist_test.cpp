// The occurrence table of a position-and-quantity relation as the schema declares it: one
// row per occurrence with its index, its 16 matrix cells and its instance name, kept by
// the store.
#include "exits_fixture.h"

namespace {

using exits::ExitsTest;

TEST_F(ExitsTest, APositionRelationKeepsItsOccurrenceRowsInTheStore) {
  ObjectPtr rel = make("x2AsmPoQ", {{"g0TUnit", "mm"}});
  for (int row = 0; row < 2; ++row) {
    const std::string index = std::to_string(row + 1), name = "bolt." + index;
    ASSERT_EQ(objSetTableAttribute(rel, "x0TrafoList", row, "x0TrafoIndex", index.c_str()), 0);
    ASSERT_EQ(objSetTableAttribute(rel, "x0TrafoList", row, "TMatrix44", "1"), 0);
    ASSERT_EQ(objSetTableAttribute(rel, "x0TrafoList", row, "g0InstanceName", name.c_str()), 0);
  }
  ASSERT_EQ(dbStoreObject(rel), 0);
  string obid = nullptr;
  ASSERT_EQ(objGetAttribute(rel, "OBID", &obid), 0);
  ObjectPtr back = nullptr;
  ASSERT_EQ(dbLoadObject(obid, &back), 0);
  int rows = 0;
  ASSERT_EQ(objGetTableSize(back, "x0TrafoList", &rows), 0);
  EXPECT_EQ(rows, 2);
  string cell = nullptr;
  ASSERT_EQ(objGetTableAttribute(back, "x0TrafoList", 1, "g0InstanceName", &cell), 0);
  EXPECT_STREQ(cell, "bolt.2");
  ASSERT_EQ(objGetTableAttribute(back, "x0TrafoList", 1, "TMatrix11", &cell), 0);
  EXPECT_EQ(cell, nullptr) << "a cell never set stays unset";
  EXPECT_EQ(objGetTableAttribute(back, "x0TrafoList", 2, "x0TrafoIndex", &cell), 10) << "no third row";
  objDispose(back);
}

}  // namespace
