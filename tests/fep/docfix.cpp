// The document and model fixture.
#include "tests/fep/docfix.h"

#include "plt/db.h"

namespace doctest {

// Made at the first call and shared by the whole program, because the test rows are plain
// functions without access to the fixture.
Calls& calls() {
  static Calls c;
  return c;
}

void DocTest::SetUp() {
  WbTest::SetUp();
  // The list outlives a single test, so entries of the test before have to go.
  calls().sent.clear();
}

void DocTest::TearDown() {
  // Our own objects go first and the base tear-down comes last, the reverse of SetUp.
  for (SetOfObjects& s : sets_) ulyObjDisposeAll(&s);
  for (ObjectPtr o : objs_) objDispose(o);
  WbTest::TearDown();
}

ObjectPtr DocTest::put(const char* cls, const std::string& obid, Attrs attrs) {
  ObjectPtr o = nullptr;
  EXPECT_EQ(objNew(cls, &o), 0) << cls;
  objSetAttribute(o, "OBID", obid.c_str());
  for (const auto& [name, value] : attrs) EXPECT_EQ(objSetAttribute(o, name, value), 0) << cls << "." << name;
  EXPECT_EQ(dbStoreObject(o), 0) << obid;
  // The fixture disposes the object, so a test must not. Changes made to it later are not in the
  // store.
  objs_.push_back(o);
  return o;
}

void DocTest::rel(const char* cls, const std::string& left, const std::string& right, const std::string& obid) {
  // Without an OBID the relations are numbered REL1, REL2 and so on, afresh in every test.
  const std::string id = obid.empty() ? std::string("REL") + std::to_string(++relNo_) : obid;
  put(cls, id, {{"Left", left.c_str()}, {"Right", right.c_str()}});
}

void DocTest::succeeds(const std::string& next, const std::string& item) {
  ObjectPtr o = nullptr;
  // Works on a fresh copy, so an object that put returned earlier does not show the mark.
  ASSERT_EQ(dbLoadObject(item.c_str(), &o), 0) << item;
  objSetAttribute(o, "Superseded", "+");
  EXPECT_EQ(dbStoreObject(o), 0);
  objDispose(o);
  rel("Successr", item, next);
}

SetOfObjects DocTest::setOf(const Ids& obids) {
  // One more than needed, so that an empty list does not ask for size 0.
  SetOfObjects s = low_set_create(static_cast<int>(obids.size()) + 1);
  for (const std::string& id : obids) {
    ObjectPtr o = nullptr;
    if (id != "-") {
      EXPECT_EQ(dbLoadObject(id.c_str(), &o), 0) << id;
    }
    low_set_add(s, o);
  }
  return s;
}

SetOfObjects& DocTest::keep(SetOfObjects set) {
  // A list does not move its elements when it grows, so references from earlier calls stay good;
  // in a vector they could dangle.
  sets_.push_back(set);
  return sets_.back();
}

Ids DocTest::ids(SetOfObjects set) {
  Ids v;
  for (int i = 0; i < low_set_size(set); ++i) {
    ObjectPtr o = static_cast<ObjectPtr>(low_set_get(set, i));
    v.push_back(o ? text(o, "OBID") : "-");
  }
  return v;
}

std::string DocTest::text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  // A null object, a missing value and an empty one all read as "".
  return v ? v : "";
}

ObjectPtr DocTest::workbench(const char* cls) {
  ObjectPtr wb = nullptr;
  EXPECT_EQ(objNew(cls, &wb), 0);
  // The object is never stored, so it can be passed on but not loaded by this OBID.
  objSetAttribute(wb, "OBID", "WB");
  objs_.push_back(wb);
  return wb;
}

void DocTest::filterPref(Attrs attrs, Attrs filterList) {
  ObjectPtr pref = nullptr;
  ASSERT_EQ(objNew("x0FltPrf", &pref), 0);
  for (const auto& [name, value] : attrs) objSetAttribute(pref, name, value);
  for (const auto& [name, value] : filterList) objNameValueSet(pref, "x1FilterList", name, value);
  integer mfail = -1;
  ASSERT_EQ(_SetPrefInSesObj("x0FltPrf", 0, "x0FltPrf", "OmfSesWin", pref, &mfail), 0);
  objDispose(pref);
}

}  // namespace doctest
