// Table and list attributes of objects: cells by row and column, a row appended at the
// size, rows and columns outside the table refused, and copies that stand on their own.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plt/objlist.h"
#include "plt/objtable.h"
#include "support/plthome.h"

namespace {

const char* kTables =
    "class tTab PltRoot persistent\n"
    "attr tTab name string\n"
    "attr tTab rows table(idx,m11,inst)\n"
    "attr tTab names list\n"
    "attr tTab next object\n"
    "class tTabSub tTab\n";

class ObjTableTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kTables);
    openHome();
    ASSERT_EQ(objNew("tTabSub", &obj_), 0);
  }
  void TearDown() override {
    objDispose(obj_);
    PltHomeTest::TearDown();
  }
  // The cell's text, "<null>" when unset, "<status N>" when the read fails.
  static std::string cell(ObjectPtr o, int row, const char* column) {
    string v = nullptr;
    PLTstatus st = objGetTableAttribute(o, "rows", row, column, &v);
    if (st) return "<status " + std::to_string(st) + ">";
    return v ? v : "<null>";
  }
  static int size(ObjectPtr o) {
    int n = -1;
    EXPECT_EQ(objGetTableSize(o, "rows", &n), 0);
    return n;
  }
  ObjectPtr obj_ = nullptr;
};

TEST_F(ObjTableTest, RowsAreAppendedAtTheSizeAndTheirOtherCellsStayUnset) {
  EXPECT_EQ(size(obj_), 0);
  int isNull = 0;
  ASSERT_EQ(objIsAttributeNull(obj_, "rows", &isNull), 0);
  EXPECT_EQ(isNull, 1);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "0"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 1, "inst", "Part.2"), 0);
  EXPECT_EQ(size(obj_), 2);
  EXPECT_EQ(cell(obj_, 0, "idx"), "0");
  EXPECT_EQ(cell(obj_, 0, "inst"), "<null>");
  EXPECT_EQ(cell(obj_, 1, "idx"), "<null>");
  EXPECT_EQ(cell(obj_, 1, "inst"), "Part.2");
  // A write into an existing row changes that cell alone; null unsets it; the empty text
  // is a value.
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", ""), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 1, "inst", nullptr), 0);
  EXPECT_EQ(cell(obj_, 0, "idx"), "");
  EXPECT_EQ(cell(obj_, 1, "inst"), "<null>");
  EXPECT_EQ(size(obj_), 2);
  ASSERT_EQ(objIsAttributeNull(obj_, "rows", &isNull), 0);
  EXPECT_EQ(isNull, 0);
}

TEST_F(ObjTableTest, ACellTakesItsOwnTextAsValue) {
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "m11", "a rather long text of a matrix cell"), 0);
  string own = nullptr;
  ASSERT_EQ(objGetTableAttribute(obj_, "rows", 0, "m11", &own), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "m11", own), 0);
  EXPECT_EQ(cell(obj_, 0, "m11"), "a rather long text of a matrix cell");
}

TEST_F(ObjTableTest, RowsOutsideTheTableAndUnknownColumnsAreRefusedAndChangeNothing) {
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "0"), 0);
  struct Case {
    int row;
    const char* column;
    PLTstatus read, write;
  } cases[] = {
      {1, "idx", PLT_ERR_ARG, 0},  // one past the end: a read misses, a write would append
      {2, "idx", PLT_ERR_ARG, PLT_ERR_ARG},
      {-1, "idx", PLT_ERR_ARG, PLT_ERR_ARG},
      {0, "TMatrix11", PLT_ERR_NOTFOUND, PLT_ERR_NOTFOUND},
      {0, "", PLT_ERR_NOTFOUND, PLT_ERR_NOTFOUND},
      {0, nullptr, PLT_ERR_ARG, PLT_ERR_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + (c.column ? c.column : "(null)"));
    string v = nullptr;
    EXPECT_EQ(objGetTableAttribute(obj_, "rows", c.row, c.column, &v), c.read);
    EXPECT_EQ(v, nullptr);
    if (c.write) {
      EXPECT_EQ(objSetTableAttribute(obj_, "rows", c.row, c.column, "x"), c.write);
      EXPECT_EQ(size(obj_), 1);
    }
  }
  EXPECT_EQ(cell(obj_, 0, "idx"), "0");
  // Of an empty table even row 0 is past the end.
  ObjectPtr empty = nullptr;
  ASSERT_EQ(objNew("tTab", &empty), 0);
  EXPECT_EQ(cell(empty, 0, "idx"), "<status 10>");
  objDispose(empty);
}

TEST_F(ObjTableTest, AttributesOfAnotherKindOrNoneAreRefused) {
  int n = 0;
  string v = nullptr;
  EXPECT_EQ(objGetTableSize(obj_, "names", &n), PLT_ERR_ARG);
  EXPECT_EQ(objSetTableAttribute(obj_, "name", 0, "idx", "0"), PLT_ERR_ARG);
  EXPECT_EQ(objGetTableAttribute(obj_, "nothing", 0, "idx", &v), PLT_ERR_NOTFOUND);
  EXPECT_EQ(objSetTableAttribute(obj_, "OBID", 0, "idx", "0"), PLT_ERR_ARG);
  EXPECT_EQ(objGetTableSize(nullptr, "rows", &n), PLT_ERR_ARG);
  EXPECT_EQ(objListAdd(obj_, "rows", "x"), PLT_ERR_ARG);
}

TEST_F(ObjTableTest, ACopyHoldsTablesAndListsOfItsOwn) {
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "0"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "inst", "Bolt.1"), 0);
  ASSERT_EQ(objListAdd(obj_, "names", "a"), 0);
  ObjectPtr copy = nullptr;
  ASSERT_EQ(objCopy(obj_, &copy), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "inst", "Bolt.9"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 1, "idx", "1"), 0);
  ASSERT_EQ(objListAdd(obj_, "names", "b"), 0);
  EXPECT_EQ(size(copy), 1);
  EXPECT_EQ(cell(copy, 0, "inst"), "Bolt.1");
  int names = 0;
  ASSERT_EQ(objListSize(copy, "names", &names), 0);
  EXPECT_EQ(names, 1);
  // ... and the original outlives a change and the end of the copy.
  ASSERT_EQ(objSetTableAttribute(copy, "rows", 0, "idx", "7"), 0);
  objDispose(copy);
  EXPECT_EQ(cell(obj_, 0, "idx"), "0");
  EXPECT_EQ(cell(obj_, 1, "idx"), "1");
  EXPECT_EQ(size(obj_), 2);
}

// The store keeps every row with its unset cells, and the lists in order.
TEST_F(ObjTableTest, TheStoreKeepsTablesAndListsBesideTheTextAttributes) {
  ASSERT_EQ(objSetAttribute(obj_, "name", "asm"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "0"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "m11", "1"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 1, "inst", ""), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 2, "idx", nullptr), 0);  // a row of unset cells
  for (const char* n : {"b", "a", "b"}) ASSERT_EQ(objListAdd(obj_, "names", n), 0);
  ASSERT_EQ(dbStoreObject(obj_), 0);
  string obid = nullptr;
  ASSERT_EQ(objGetAttribute(obj_, "OBID", &obid), 0);

  SetOfObjects found = nullptr;
  ASSERT_EQ(dbQueryAttr("tTab", "name", 0, "asm", &found), 0);
  ASSERT_EQ(low_set_size(found), 1);
  ObjectPtr back = static_cast<ObjectPtr>(low_set_get(found, 0));
  EXPECT_EQ(size(back), 3);
  EXPECT_EQ(cell(back, 0, "idx"), "0");
  EXPECT_EQ(cell(back, 0, "m11"), "1");
  EXPECT_EQ(cell(back, 0, "inst"), "<null>");
  EXPECT_EQ(cell(back, 1, "inst"), "");
  EXPECT_EQ(cell(back, 2, "idx"), "<null>");
  SetOfStrings names = nullptr;
  ASSERT_EQ(objListGetList(back, "names", &names), 0);
  ASSERT_EQ(low_set_size(names), 3);
  EXPECT_STREQ(low_set_get_str(names, 0), "b");
  EXPECT_STREQ(low_set_get_str(names, 1), "a");
  EXPECT_STREQ(low_set_get_str(names, 2), "b");
  objDisposeAll(found);

  // Stored again with the list gone and one row: nothing of the earlier rows stays.
  ObjectPtr less = nullptr;
  ASSERT_EQ(objNew("tTabSub", &less), 0);
  ASSERT_EQ(objSetAttribute(less, "OBID", obid), 0);
  ASSERT_EQ(objSetAttribute(less, "name", "asm"), 0);
  ASSERT_EQ(objSetTableAttribute(less, "rows", 0, "inst", "x"), 0);
  ASSERT_EQ(dbStoreObject(less), 0);
  objDispose(less);
  ASSERT_EQ(dbLoadObject(obid, &back), 0);
  EXPECT_EQ(size(back), 1);
  EXPECT_EQ(cell(back, 0, "idx"), "<null>");
  EXPECT_EQ(cell(back, 0, "inst"), "x");
  int isNull = 0;
  ASSERT_EQ(objIsAttributeNull(back, "names", &isNull), 0);
  EXPECT_EQ(isNull, 1);
  objDispose(back);

  ASSERT_EQ(dbDeleteObject(obid), 0);
  EXPECT_EQ(dbLoadObject(obid, &back), PLT_ERR_NOTFOUND);
}

// A query on a text attribute is not fooled by a list entry or a cell of the same text.
TEST_F(ObjTableTest, QueriesOnTextAttributesSeeNoItems) {
  ASSERT_EQ(objSetAttribute(obj_, "name", "one"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "inst", "two"), 0);
  ASSERT_EQ(objListAdd(obj_, "names", "two"), 0);
  ASSERT_EQ(dbStoreObject(obj_), 0);
  SetOfObjects found = nullptr;
  ASSERT_EQ(dbQueryAttr("tTab", "name", 0, "two", &found), 0);
  EXPECT_EQ(found, nullptr);
  ASSERT_EQ(dbQueryAttr("tTab", "name", 1, "o*", &found), 0);
  EXPECT_EQ(low_set_size(found), 1);
  objDisposeAll(found);
}

// A full table and list to carry: two rows, an unset cell, an empty one, a long one.
void fill(ObjectPtr o) {
  ASSERT_EQ(objSetAttribute(o, "name", "carried"), 0);
  ASSERT_EQ(objSetTableAttribute(o, "rows", 0, "idx", "0"), 0);
  ASSERT_EQ(objSetTableAttribute(o, "rows", 0, "m11", "0.70710678118654752440"), 0);
  ASSERT_EQ(objSetTableAttribute(o, "rows", 1, "inst", ""), 0);
  ASSERT_EQ(objListAdd(o, "names", "z"), 0);
  ASSERT_EQ(objListAdd(o, "names", "a"), 0);
}

// What fill wrote, as one text: the table cell by cell, then the list.
std::string carried(ObjectPtr o) {
  std::string out;
  int rows = 0;
  if (objGetTableSize(o, "rows", &rows)) return "<not a table>";
  for (int r = 0; r < rows; ++r)
    for (const char* c : {"idx", "m11", "inst"}) {
      string v = nullptr;
      objGetTableAttribute(o, "rows", r, c, &v);
      out += std::string(c) + "=" + (v ? v : "<null>") + " ";
    }
  SetOfStrings list = nullptr;
  objListGetList(o, "names", &list);
  for (int i = 0; i < low_set_size(list); ++i) out += std::string("+") + low_set_get_str(list, i);
  return out;
}

const char kCarried[] = "idx=0 m11=0.70710678118654752440 inst=<null> idx=<null> m11=<null> inst= +z+a";

TEST_F(ObjTableTest, TheHomeStoreAndTheObjectTextKeepTablesAndLists) {
  fill(obj_);
  ASSERT_EQ(carried(obj_), kCarried);
  ASSERT_EQ(uiSetMethodObjectAtHome("kept", obj_), 0);
  ObjectPtr back = nullptr;
  ASSERT_EQ(uiGetMethodObjectFromHome("kept", &back), 0);
  EXPECT_EQ(carried(back), kCarried);
  objDispose(back);

  string text = nullptr;
  ASSERT_EQ(objEncode(obj_, &text), 0);
  ASSERT_EQ(objDecode(text, static_cast<int>(std::strlen(text)), &back), 0);
  EXPECT_EQ(carried(back), kCarried);
  objDispose(back);
  // A table cut short is refused as a whole.
  const std::string cut(text, std::strstr(text, "inst") - text);
  EXPECT_EQ(objDecode(cut.c_str(), static_cast<int>(cut.size()), &back), PLT_ERR_ARG);
  EXPECT_EQ(back, nullptr);
  nlsStrFree(text);
}

// An object of many rows held at home is written and read back in pieces: every cell of
// rows far beyond one piece comes back, and the latest object stored under the name is
// the one read.
TEST_F(ObjTableTest, ALargeObjectAtHomeComesBackWholeAndTheLatestStoreWins) {
  const std::string wide(100, 'w');
  for (int r = 0; r < 4000; ++r) {
    ASSERT_EQ(objSetTableAttribute(obj_, "rows", r, "idx", std::to_string(r).c_str()), 0);
    ASSERT_EQ(objSetTableAttribute(obj_, "rows", r, "inst", (wide + std::to_string(r)).c_str()), 0);
  }
  string text = nullptr;
  ASSERT_EQ(objEncode(obj_, &text), 0);
  ASSERT_GT(std::strlen(text), 4u << 16);  // several pieces
  ASSERT_EQ(uiSetMethodObjectAtHome("kept", obj_), 0);
  ObjectPtr back = nullptr;
  ASSERT_EQ(uiGetMethodObjectFromHome("kept", &back), 0);
  string again = nullptr;
  ASSERT_EQ(objEncode(back, &again), 0);
  EXPECT_STREQ(again, text);
  EXPECT_EQ(cell(back, 3999, "inst"), wide + "3999");
  EXPECT_EQ(cell(back, 3999, "m11"), "<null>");
  objDispose(back);
  nlsStrFree(again);
  nlsStrFree(text);

  ObjectPtr small = nullptr;
  ASSERT_EQ(objNew("tTab", &small), 0);
  ASSERT_EQ(objSetTableAttribute(small, "rows", 0, "idx", "only"), 0);
  ASSERT_EQ(uiSetMethodObjectAtHome("kept", small), 0);
  objDispose(small);
  ASSERT_EQ(uiGetMethodObjectFromHome("kept", &back), 0);
  EXPECT_EQ(size(back), 1);
  EXPECT_EQ(cell(back, 0, "idx"), "only");
  objDispose(back);
  ASSERT_EQ(uiSetMethodObjectAtHome("kept", nullptr), 0);
  ASSERT_EQ(uiGetMethodObjectFromHome("kept", &back), 0);
  EXPECT_EQ(back, nullptr);
}

// An object that cannot be written (a loop of objects) leaves what was stored under the
// name as it was.
TEST_F(ObjTableTest, AnObjectThatCannotBeWrittenLeavesTheStoredOneAtHome) {
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "kept"), 0);
  ASSERT_EQ(uiSetMethodObjectAtHome("kept", obj_), 0);
  ObjectPtr chain = nullptr;
  ASSERT_EQ(objNew("tTab", &chain), 0);
  for (int i = 0; i < 70; ++i) {  // nested deeper than an object is written
    ObjectPtr outer = nullptr;
    ASSERT_EQ(objNew("tTab", &outer), 0);
    ASSERT_EQ(objSetObject(outer, "next", chain), 0);
    objDispose(chain);
    chain = outer;
  }
  EXPECT_EQ(uiSetMethodObjectAtHome("kept", chain), PLT_ERR_ARG);
  objDispose(chain);
  ObjectPtr back = nullptr;
  ASSERT_EQ(uiGetMethodObjectFromHome("kept", &back), 0);
  EXPECT_EQ(cell(back, 0, "idx"), "kept");
  objDispose(back);
}

// Loading an object with a table again answers what is stored now: a store since, a frame
// cleared over one, a change to a loaded copy in memory alone, and a delete.
TEST_F(ObjTableTest, AnObjectLoadedAgainIsTheOneStoredNow) {
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "1"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 1, "idx", "2"), 0);
  ASSERT_EQ(dbStoreObject(obj_), 0);
  string id = nullptr;
  ASSERT_EQ(objGetAttribute(obj_, "OBID", &id), 0);
  const std::string obid = id;
  auto loaded = [&](int row) {
    ObjectPtr o = nullptr;
    if (PLTstatus st = dbLoadObject(obid.c_str(), &o)) return "<status " + std::to_string(st) + ">";
    const std::string v = std::to_string(size(o)) + ":" + cell(o, row, "idx");
    objDispose(o);
    return v;
  };
  EXPECT_EQ(loaded(1), "2:2");

  ObjectPtr copy = nullptr;  // changed in memory only
  ASSERT_EQ(dbLoadObject(obid.c_str(), &copy), 0);
  ASSERT_EQ(objSetTableAttribute(copy, "rows", 1, "idx", "in memory"), 0);
  EXPECT_EQ(loaded(1), "2:2");

  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 1, "idx", "stored"), 0);
  ASSERT_EQ(dbStoreObject(obj_), 0);
  EXPECT_EQ(loaded(1), "2:stored");

  int frame = 0;
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 2, "idx", "framed"), 0);
  ASSERT_EQ(dbStoreObject(obj_), 0);
  EXPECT_EQ(loaded(2), "3:framed");
  ASSERT_EQ(dbClearFrame(frame), 0);
  EXPECT_EQ(loaded(1), "2:stored");
  // The copy changed in memory, stored, is what is loaded.
  ASSERT_EQ(dbStoreObject(copy), 0);
  EXPECT_EQ(loaded(1), "2:in memory");
  objDispose(copy);

  ASSERT_EQ(dbDeleteObject(obid.c_str()), 0);
  EXPECT_EQ(loaded(0), "<status " + std::to_string(PLT_ERR_NOTFOUND) + ">");
}

TEST_F(ObjTableTest, ADataSetGivesListEntriesAndTableCells) {
  namespace fs = std::filesystem;
  fs::copy(dir_ + "/testschema", dir_ + "/schema", fs::copy_options::recursive);  // the plt tool's schema
  std::string err;
  ASSERT_EQ(loadDataSet("object t tTabSub name=carried names+=z names+=a rows[0].idx=0 "
                 "rows[0].m11=0.70710678118654752440 rows[1].inst=\"\"\n",
                 &err),
            0)
      << err;
  SetOfObjects found = nullptr;
  ASSERT_EQ(dbQueryAttr("tTab", "name", 0, "carried", &found), 0);
  ASSERT_EQ(low_set_size(found), 1);
  EXPECT_EQ(carried(static_cast<ObjectPtr>(low_set_get(found, 0))), kCarried);
  objDisposeAll(found);

  struct Case {
    const char* line;
    const char* says;
  } refused[] = {
      {"object t tTab rows[1].idx=0\n", "cell 1.idx of table rows cannot be set (status 10"},
      {"object t tTab rows[0].TMatrix11=0\n", "cell 0.TMatrix11 of table rows cannot be set (status 30"},
      {"object t tTab rows[x].idx=0\n", "row 'x' of table rows is not a number"},
      {"object t tTab name+=a\n", "attribute name cannot be set"},
      {"object t tTab names=a\n", "attribute names cannot be set"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(loadDataSet(c.line, &err), 1) << c.line;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

}  // namespace

namespace {

// A whole table replaced at once: the rows given, in the schema's column order; no rows
// empties it; a refused call keeps the old rows.
TEST_F(ObjTableTest, AWholeTableIsReplacedOrEmptied) {
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "old"), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 1, "idx", "old"), 0);
  const PLTconstString cells[] = {"0", "0.5", "Part.1", "1", nullptr, "Part.2"};
  ASSERT_EQ(objSetTable(obj_, "rows", 2, cells), 0);
  EXPECT_EQ(size(obj_), 2);
  EXPECT_EQ(cell(obj_, 0, "inst"), "Part.1");
  EXPECT_EQ(cell(obj_, 1, "idx"), "1");
  EXPECT_EQ(cell(obj_, 1, "m11"), "<null>");
  EXPECT_EQ(objSetTable(obj_, "rows", -1, cells), 10);
  EXPECT_EQ(objSetTable(obj_, "rows", 1, nullptr), 10);
  EXPECT_EQ(size(obj_), 2) << "a refused call changes nothing";
  EXPECT_EQ(objSetTable(obj_, "nothere", 0, nullptr), 30);
  EXPECT_EQ(objSetTable(obj_, "name", 0, nullptr), 10) << "not a table";
  ASSERT_EQ(objSetTable(obj_, "rows", 0, nullptr), 0);
  EXPECT_EQ(size(obj_), 0);
  ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "again"), 0) << "an emptied table takes rows again";
  EXPECT_EQ(cell(obj_, 0, "idx"), "again");
}

}  // namespace
