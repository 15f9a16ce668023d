// The attribute gets and puts of the CAD side through their stubs: one attribute of an
// object, a relation or a position by the first entry of the lists, with the return codes
// for an object not found and an attribute not defined; the puts echo the value.
#include <functional>
#include <string>
#include <vector>

#include "exits_fixture.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// Site rows that record what the lookups by OBID were asked and leave the answer to the
// product's defaults.
std::vector<std::string> asks;
// Passes a call on to the entry found under the key. The key is copied because getMethodPtr takes
// a writable text. The lookup must yield the default and not the site row, or the row would call
// itself without end.
PLTstatus forward(const char* key, void** a) {
  std::string k = key;
  methodPtr_t standard = nullptr;
  if (getMethodPtr(k.data(), &standard) != 0 || !standard) return PLT_ERR_NOMETHOD;
  return standard(a);
}
// Appending a null text to a std::string is undefined, so a null database is logged as "-".
const char* orDash(PLTconstString s) { return s ? s : "-"; }
// The relation lookups receive no class, only the OBID at 1 and, in the variant with a database,
// its name at 2. The log adds AssmStrc itself to keep one format: class, OBID, database.
PLTstatus relViaObid(void** a) {
  asks.push_back(std::string("AssmStrc ") + arg<PLTconstString>(a, 1) + " -");
  return forward("x0WkBnchx3GetRelevRelViaObid", a);
}
PLTstatus relViaObidDb(void** a) {
  asks.push_back(std::string("AssmStrc ") + arg<PLTconstString>(a, 1) + " " + orDash(arg<PLTconstString>(a, 2)));
  return forward("x0WkBnchx3GetRelevRelViaObidDb", a);
}
// Position lookups do receive a class, at 1, so the OBID moves to 2 and the database to 3. Logging
// the class shows which one the exit chose.
PLTstatus posViaObid(void** a) {
  asks.push_back(std::string(arg<PLTconstString>(a, 1)) + " " + arg<PLTconstString>(a, 2) + " -");
  return forward("x0WkBnchx3GetModPosViaOBID", a);
}
PLTstatus posViaObidDb(void** a) {
  asks.push_back(std::string(arg<PLTconstString>(a, 1)) + " " + arg<PLTconstString>(a, 2) + " " +
                 orDash(arg<PLTconstString>(a, 3)));
  return forward("x0WkBnchx3GetModPosViaObidDb", a);
}

class AttrIO : public ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    site_.replace("x0WkBnchx3GetRelevRelViaObid", relViaObid);
    site_.replace("x0WkBnchx3GetRelevRelViaObidDb", relViaObidDb);
    site_.replace("x0WkBnchx3GetModPosViaOBID", posViaObid);
    site_.replace("x0WkBnchx3GetModPosViaObidDb", posViaObidDb);
    // The log is global and outlives a test, so it has to be emptied for each one.
    asks.clear();
  }
  // Stores an object in database "main" unless the attributes say otherwise: they are set after
  // the default, so a CurDbName of "far" replaces it. Returns the OBID that the gets ask for.
  std::string store(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, {{"CurDbName", "main"}});
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    return text(o, "OBID");
  }
};

TEST_F(AttrIO, AGetReadsTheFirstNamedObjectOrTellsWhyThereIsNoValue) {
  const std::string part = store("Part", {{"Revision", "A"}});
  const std::string farPart = store("Part", {{"Revision", "F"}, {"CurDbName", "far"}});
  const std::string rel = store("AssmStrc", {{"Quantity", "3"}});
  const std::string pos = store("Attach", {{"Left", "L1"}});
  enum Kind { Obj, Rel, Pos };
  // The three lists run in parallel, and only their first entries count. A null value has three
  // readings: the code tells an object not found from an attribute not defined, while a null code
  // means that the attribute is unset or that a list was empty.
  struct Case {
    const char* label;
    Kind kind;
    std::vector<std::string> obids, dbs, classes;
    const char* attr;
    std::string value, code;
  } cases[] = {
      {"empty lists", Obj, {}, {}, {}, "Revision", "<null>", "<null>"},
      {"one empty list", Obj, {part}, {""}, {}, "Revision", "<null>", "<null>"},
      {"only the first counts", Obj, {part, farPart}, {"", "far"}, {"Part", "Part"}, "Revision", "A", "<null>"},
      {"an item stands for its part", Obj, {part}, {""}, {"x0CTItem"}, "Revision", "A", "<null>"},
      {"a named database", Obj, {farPart}, {"far"}, {"Part"}, "Revision", "F", "<null>"},
      {"not in that database", Obj, {part}, {"far"}, {"Part"}, "Revision", "<null>", "Object not found"},
      {"not found", Obj, {"NOSUCH"}, {""}, {"Part"}, "Revision", "<null>", "Object not found"},
      {"not defined", Obj, {part}, {""}, {"Part"}, "Colour", "<null>", "Attribute not defined"},
      {"unset", Obj, {part}, {""}, {"Part"}, "Sequence", "<null>", "<null>"},
      {"a relation", Rel, {rel}, {""}, {"ignored"}, "Quantity", "3", "<null>"},
      {"a relation not defined", Rel, {rel}, {"main"}, {"ignored"}, "Revision", "<null>", "Attribute not defined"},
      {"a position", Pos, {pos}, {""}, {"ignored"}, "Left", "L1", "<null>"},
      {"a position not found", Pos, {"NOSUCH"}, {"far"}, {"ignored"}, "Left", "<null>", "Object not found"},
  };
  const char* wb = "x0WkBnch";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetOfStrings obids = stringSet(c.obids), dbs = stringSet(c.dbs), classes = stringSet(c.classes);
    // Both results start as an invalid non-null pointer, so a "<null>" below proves that the exit
    // cleared them itself.
    string value = reinterpret_cast<string>(1), code = reinterpret_cast<string>(1);
    integer mfail = -1;
    // The kind chooses the exit. Status and mfail stay 0 in every row, even for an object not
    // found: that is told only through the code.
    PLTstatus st = c.kind == Obj ? _x3GetAttValueForObject(wb, 0, wb, obids, dbs, classes, c.attr, &value, &code, &mfail)
                   : c.kind == Rel
                       ? _x3GetAttValueForRelObj(wb, 0, wb, "I1", nullptr, obids, dbs, classes, c.attr, &value, &code, &mfail)
                       : _x3GetAttValueForPosObj(wb, 0, wb, "I1", obids, dbs, classes, c.attr, &value, &code, &mfail);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(taken(value), c.value);
    EXPECT_EQ(taken(code), c.code);
    for (SetOfStrings* s : {&obids, &dbs, &classes}) low_set_destroy(s);
  }
  // The log covers the whole table in row order. Object rows leave no entry. A named database
  // takes the lookup with a database, as in "AssmStrc ... main", and the others show "-".
  // Positions are asked for as Attach although the list says "ignored".
  EXPECT_EQ(asks, (std::vector<std::string>{"AssmStrc " + rel + " -", "AssmStrc " + rel + " main",
                                            "Attach " + pos + " -", "Attach NOSUCH far"}))
      << "relations and positions by their own lookups, the position class from the workbench";
}

TEST_F(AttrIO, APutStoresNothingAndEchoesTheValue) {
  const std::string part = store("Part", {{"Revision", "A"}});
  SetOfStrings obids = stringSet({part}), dbs = stringSet({""}), classes = stringSet({"Part"});
  const char* wb = "x0WkBnch";
  // The last value is longer than the attribute would hold and still comes back whole, so a put
  // neither checks nor cuts the length.
  for (const char* v : {"B", "", "a much longer value than the attribute would hold"}) {
    SCOPED_TRACE(v);
    string code = nullptr;
    integer mfail = -1;
    // The echo arrives in the argument that carries the error code in the gets, so a caller cannot
    // read it as a failure text.
    ASSERT_EQ(_x3PutAttValueForObject(wb, 0, wb, obids, dbs, classes, "Revision", v, &code, &mfail), 0);
    EXPECT_EQ(taken(code), v);
    ASSERT_EQ(_x3PutAttValueForRelObj(wb, 0, wb, "I1", "2", obids, dbs, classes, "Revision", v, &code, &mfail), 0);
    EXPECT_EQ(taken(code), v);
    ASSERT_EQ(_x3PutAttValueForPosObj(wb, 0, wb, "I1", obids, dbs, classes, "Revision", v, &code, &mfail), 0);
    EXPECT_EQ(taken(code), v);
    EXPECT_EQ(mfail, 0);
  }
  // Loading the part again shows that Revision is still A after nine puts.
  ObjectPtr stored = nullptr;
  ASSERT_EQ(dbLoadObject(part.c_str(), &stored), 0);
  EXPECT_EQ(text(stored, "Revision"), "A");
  objDispose(stored);
  // The puts never even look the relation or position up.
  EXPECT_TRUE(asks.empty());
  for (SetOfStrings* s : {&obids, &dbs, &classes}) low_set_destroy(s);
}

}  // namespace
