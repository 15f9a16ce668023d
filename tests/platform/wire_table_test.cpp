// Table attributes on the method server's wire: a table travels to the server and back
// with its cells, unset ones included; a table that is malformed, of columns the schema
// does not give, or beyond the decoder's budget is refused, and so is a slot that carries
// a part its kind does not hold; objects without a table keep the bytes they always had.
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/src/wire.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "support/plthome.h"

namespace {

using plt::wire::Reader;
using plt::wire::Writer;

const char* kTables =
    "class tWire PltRoot dynamic\n"
    "attr tWire name string\n"
    "attr tWire rows table(idx,inst)\n"
    "attr tWire other table(idx,TMatrix11)\n"
    "attr tWire names list\n";

class WireTableTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kTables);
    openHome();
    ASSERT_EQ(objNew("tWire", &obj_), 0);
    ASSERT_EQ(objSetTableAttribute(obj_, "rows", 0, "idx", "0"), 0);
    ASSERT_EQ(objSetTableAttribute(obj_, "rows", 1, "inst", "Nut.2"), 0);
    ASSERT_EQ(objListAdd(obj_, "names", "n"), 0);
  }
  void TearDown() override {
    objDispose(obj_);
    PltHomeTest::TearDown();
  }
  static std::string cells(ObjectPtr o) {
    int rows = -1;
    if (!o || objGetTableSize(o, "rows", &rows)) return "<no table>";
    std::string out = std::to_string(rows) + ":";
    for (int r = 0; r < rows; ++r)
      for (const char* c : {"idx", "inst"}) {
        string v = nullptr;
        objGetTableAttribute(o, "rows", r, c, &v);
        out += std::string(" ") + (v ? v : "-");
      }
    return out;
  }
  static std::string encoded(ObjectPtr o) {
    Writer w;
    plt::wire::putObject(w, o);
    return w.buf;
  }
  ObjectPtr obj_ = nullptr;
};

TEST_F(WireTableTest, ATableTravelsWithItsUnsetCells) {
  const std::string bytes = encoded(obj_);
  Reader r(bytes);
  ObjectPtr back = plt::wire::getObject(r);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.left(), 0u);
  EXPECT_EQ(cells(back), "2: 0 - - Nut.2");
  int names = 0;
  ASSERT_EQ(objListSize(back, "names", &names), 0);
  EXPECT_EQ(names, 1);
  EXPECT_EQ(encoded(back), bytes);
  objDispose(back);
}

// The method gets the sender's object with its table, appends a row, and the sender's
// object has it afterwards.
TEST_F(WireTableTest, ATableChangedByTheMethodComesBackToTheSender) {
  ObjectPtr mine = obj_;
  ObjectPtr* param = &mine;  // the stub's by-address parameter
  void* args[] = {&param};
  const int types[] = {PLT_T_OBJECTPTR | PLT_BYADDR | PLT_INOUT};
  Writer w;
  ASSERT_EQ(plt::wire::putRequest(w, "Touch", "tWire", 0, nullptr, args, types, 1), 0);
  plt::wire::Request req;
  Reader r(w.buf.data() + 1, w.buf.size() - 1);
  ASSERT_TRUE(plt::wire::getRequest(r, req));
  ObjectPtr there = **static_cast<ObjectPtr**>(req.args[0]);
  ASSERT_NE(there, obj_);
  EXPECT_EQ(cells(there), "2: 0 - - Nut.2");
  ASSERT_EQ(objSetTableAttribute(there, "rows", 2, "idx", "2"), 0);
  Writer answer;
  plt::wire::putAnswer(answer, 0, 0, &req);
  Reader back(answer.buf);
  PLTstatus status = -1, mstat = -1;
  ASSERT_TRUE(plt::wire::getAnswer(back, args, types, 1, &status, &mstat));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(mine, obj_);  // changed in place
  EXPECT_EQ(cells(obj_), "3: 0 - - Nut.2 2 -");
}

// Bytes of an object of one table attribute `rows` after the class and attribute count.
std::string slot(uint8_t kind, uint8_t mask, const std::string& table, const std::string& name = "rows") {
  Writer w;
  w.bytes(name.data(), name.size());
  w.u8(kind);
  w.u8(mask);
  w.buf += table;
  return w.buf;
}

// The bytes of a text part.
std::string text(const char* s) {
  Writer w;
  w.text(s);
  return w.buf;
}

std::string table(std::initializer_list<const char*> columns, uint32_t rows, std::initializer_list<const char*> cells) {
  Writer w;
  w.u32(static_cast<uint32_t>(columns.size()));
  for (const char* c : columns) w.bytes(c, std::strlen(c));
  w.u32(rows);
  for (const char* c : cells) w.text(c);
  return w.buf;
}

TEST_F(WireTableTest, MalformedTablesAreRefused) {
  const uint8_t kTable = 7, kList = 5;
  struct Case {
    const char* what;
    std::string attr;
    bool ok;
  } cases[] = {
      {"a whole table", slot(kTable, 16, table({"idx", "inst"}, 1, {"0", nullptr})), true},
      {"a row cut short", slot(kTable, 16, table({"idx", "inst"}, 1, {"0"})), false},
      {"rows beyond the body", slot(kTable, 16, table({"idx", "inst"}, 1000, {"0", "1"})), false},
      {"no column", slot(kTable, 16, table({}, 0, {})), false},
      {"a column without a name", slot(kTable, 16, table({"idx", ""}, 0, {})), false},
      {"columns the schema does not give", slot(kTable, 16, table({"idx", "TMatrix11"}, 0, {})), false},
      {"columns in another order", slot(kTable, 16, table({"inst", "idx"}, 0, {})), false},
      {"rows in a list slot", slot(kList, 16, table({"idx", "inst"}, 0, {}), "names"), false},
      {"an unknown part", slot(kTable, 32, ""), false},
      // A slot holds the one part of its kind.
      {"a text in a table slot", slot(kTable, 1, text("0")), false},
      {"a text beside the rows", slot(kTable, 17, text("0") + table({"idx", "inst"}, 0, {})), false},
      {"a list of its own", slot(kList, 4, std::string("\1\0\0\0\0", 5), "names"), true},
      {"a list beside its text", slot(kList, 5, text("n") + std::string("\1\0\0\0\0", 5), "names"), false},
      {"a name with a zero in it", slot(kTable, 16, table({"idx", "inst"}, 0, {}), std::string("rows\0x", 6)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Writer w;
    w.u8(1);
    w.bytes("tWire", 5);
    w.u32(1);
    w.buf += c.attr;
    Reader r(w.buf);
    ObjectPtr o = plt::wire::getObject(r);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(o != nullptr, c.ok);
    objDispose(o);
  }
}

TEST_F(WireTableTest, TheBudgetBoundsAManyRowedTable) {
  for (int i = 2; i < 1000; ++i) ASSERT_EQ(objSetTableAttribute(obj_, "rows", i, "idx", nullptr), 0);
  const std::string bytes = encoded(obj_);
  Reader r(bytes);
  r.budget = 4096;  // a thousand rows of two unset cells are two thousand bytes of wire
  EXPECT_EQ(plt::wire::getObject(r), nullptr);
  EXPECT_FALSE(r.ok);
}

// The bytes of an object of a class and a text attribute, as they have always been.
TEST_F(WireTableTest, AnObjectWithoutATableKeepsItsBytes) {
  ObjectPtr o = nullptr;
  ASSERT_EQ(objNew("tWire", &o), 0);
  ASSERT_EQ(objSetAttribute(o, "name", "n"), 0);
  Writer w;
  w.u8(1);
  w.bytes("tWire", 5);
  w.u32(2);
  for (const char* a : {"Class", "name"}) {
    w.bytes(a, std::strlen(a));
    w.u8(0);  // a string
    w.u8(1);  // its text
    w.text(std::string(a) == "Class" ? "tWire" : "n");
  }
  EXPECT_EQ(encoded(o), w.buf);
  objDispose(o);
}

}  // namespace
