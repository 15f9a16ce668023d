// An object's attribute slots against a plain map of what was set: texts of every length
// around those a slot keeps in itself, overwritten by texts of their own, by other
// lengths and by null, copied, sent over the wire and back, and names no schema declares
// (which the process keeps only up to a bound) travelling beside declared ones.
#include <map>
#include <string>
#include <vector>

#include "platform/src/wire.h"
#include "plt/objlist.h"
#include "plt/objutil.h"
#include "plt/relation.h"
#include "support/plthome.h"

namespace {

using plt::wire::Reader;
using plt::wire::Writer;

const char* kSlots =
    "class tSlot PltRoot dynamic\n"
    "attr tSlot a string\n"
    "attr tSlot b string\n"
    "attr tSlot c integer\n"
    "attr tSlot d string\n"
    "attr tSlot e string\n"
    "attr tSlot inner object\n"
    "attr tSlot tags list\n";

// A class of many attributes, for objects whose slots fill several blocks.
std::string manySlots() {
  std::string schema = "class tMany PltRoot dynamic\n";
  for (int i = 0; i < 150; ++i) schema += "attr tMany s" + std::to_string(1000 + i) + " string\n";
  for (int i = 0; i < 10; ++i) schema += "attr tMany l" + std::to_string(i) + " list\n";
  return schema;
}

class ObjSlotTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kSlots);
    addSchema(manySlots());
    openHome();
  }
  // Every attribute of the object that holds a text, by name.
  static std::map<std::string, std::string> texts(ObjectPtr o) {
    std::map<std::string, std::string> out;
    for (int i = 0; i < objAttributeCount(o); ++i) {
      string name = nullptr, v = nullptr;
      int isNull = 1;
      EXPECT_EQ(objGetAttributeName_byi(o, i, &name, &isNull), 0);
      if (!isNull && objGetAttribute(o, name, &v) == 0 && v) out[name] = v;
    }
    return out;
  }
  static ObjectPtr travelled(ObjectPtr o) {
    Writer w;
    plt::wire::putObject(w, o);
    Reader r(w.buf);
    ObjectPtr back = plt::wire::getObject(r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.left(), 0u);
    return back;
  }
};

// A text of n characters that differs by its first one from others of that length.
std::string textOf(size_t n, char first) {
  std::string t(n, 'x');
  if (n) t[0] = first;
  for (size_t i = 1; i < n; ++i) t[i] = static_cast<char>('a' + i % 26);
  return t;
}

TEST_F(ObjSlotTest, TextsOfEveryLengthStayWhatWasSet) {
  ObjectPtr o = nullptr;
  ASSERT_EQ(objNew("tSlot", &o), 0);
  std::map<std::string, std::string> expected{{"Class", "tSlot"}};
  const std::vector<std::string> names{"a", "b", "c", "d", "e"};
  size_t step = 0;
  for (size_t n = 0; n <= 48; ++n)
    for (const std::string& name : names) {
      const std::string t = textOf((n + name[0]) % 49, static_cast<char>('A' + step++ % 26));
      ASSERT_EQ(objSetAttribute(o, name.c_str(), t.c_str()), 0);
      expected[name] = t;
      if (step % 3 == 0) {  // the slot's own text, from its second character on
        string own = nullptr;
        ASSERT_EQ(objGetAttribute(o, name.c_str(), &own), 0);
        ASSERT_EQ(objSetAttribute(o, name.c_str(), own + (*own ? 1 : 0)), 0);
        expected[name] = t.empty() ? t : t.substr(1);
      }
      if (step % 7 == 0) {
        ASSERT_EQ(objSetAttribute(o, name.c_str(), nullptr), 0);
        expected.erase(name);
      }
      // Texts held elsewhere keep their place while one slot changes.
      ASSERT_EQ(texts(o), expected) << "length " << n << " at " << name;
    }
  ObjectPtr copy = nullptr;
  ASSERT_EQ(objCopy(o, &copy), 0);
  EXPECT_EQ(texts(copy), expected);
  ObjectPtr back = travelled(copy);
  EXPECT_EQ(texts(back), expected);
  objDispose(o);
  objDispose(copy);
  objDispose(back);
}

// Each kind of slot keeps the one part it was given through a copy, the wire and a
// change to another part of the same attribute.
TEST_F(ObjSlotTest, EachKindKeepsItsOnePart) {
  ObjectPtr o = nullptr, inner = nullptr;
  ASSERT_EQ(objNew("tSlot", &o), 0);
  ASSERT_EQ(objNew("tSlot", &inner), 0);
  ASSERT_EQ(objSetAttribute(inner, "a", "a text longer than a slot holds in itself"), 0);
  ASSERT_EQ(objSetObject(o, "inner", inner), 0);
  ASSERT_EQ(objListAdd(o, "tags", "t1"), 0);
  ASSERT_EQ(objListAdd(o, "tags", "t2"), 0);
  ASSERT_EQ(objSetAttribute(o, "c", "42"), 0);
  ObjectPtr copy = nullptr;
  ASSERT_EQ(objCopy(o, &copy), 0);
  ObjectPtr back = travelled(copy);
  for (ObjectPtr x : {o, copy, back}) {
    ObjectPtr got = nullptr;
    ASSERT_EQ(objGetObject(x, "inner", &got), 0);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, inner);
    EXPECT_EQ(texts(got).at("a"), "a text longer than a slot holds in itself");
    SetOfStrings tags = nullptr;
    ASSERT_EQ(objListGetList(x, "tags", &tags), 0);
    ASSERT_EQ(low_set_size(tags), 2);
    EXPECT_STREQ(low_set_get_str(tags, 1), "t2");
    EXPECT_EQ(texts(x).at("c"), "42");
  }
  ASSERT_EQ(objSetObject(back, "inner", nullptr), 0);
  int isNull = 0;
  ASSERT_EQ(objIsAttributeNull(back, "inner", &isNull), 0);
  EXPECT_EQ(isNull, 1);
  for (ObjectPtr x : {o, inner, copy, back}) objDispose(x);
}

// Slots made one by one, each before the others in name order, and lists removed and
// made again: every text a caller was given stays where it was, and a copy has them all.
TEST_F(ObjSlotTest, SlotsKeepTheirPlacesWhileMoreAreMadeAndRemoved) {
  ObjectPtr o = nullptr;
  ASSERT_EQ(objNew("tMany", &o), 0);
  std::vector<std::pair<std::string, string>> given;
  for (int i = 149; i >= 0; --i) {
    const std::string name = "s" + std::to_string(1000 + i), text = "t" + std::to_string(i);
    ASSERT_EQ(objSetAttribute(o, name.c_str(), text.c_str()), 0);
    string v = nullptr;
    ASSERT_EQ(objGetAttribute(o, name.c_str(), &v), 0);
    given.emplace_back(text, v);
    for (int round = 0; round < 3; ++round) {
      const std::string list = "l" + std::to_string(i % 10);
      ASSERT_EQ(objListAdd(o, list.c_str(), "x"), 0);
      ASSERT_EQ(objListDispose(o, list.c_str()), 0);
    }
  }
  for (const auto& [text, v] : given) EXPECT_EQ(text, v);
  EXPECT_EQ(objAttributeCount(o), 151);
  ObjectPtr copy = nullptr;
  ASSERT_EQ(objCopy(o, &copy), 0);
  EXPECT_EQ(texts(copy), texts(o));
  EXPECT_EQ(texts(o).size(), 151u);
  objDispose(o);
  objDispose(copy);
}

// Objects of one class that end with more and with fewer slots than the one made and
// disposed before them: every text given out stays where it was given, and a copy holds
// what the object holds and no more.
TEST_F(ObjSlotTest, ObjectsOfAClassTakeMoreOrFewerSlotsThanTheOneBefore) {
  for (int count : {40, 3, 150, 1, 70}) {
    SCOPED_TRACE(count);
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("tMany", &o), 0);
    std::vector<std::pair<std::string, string>> given;
    for (int i = 0; i < count; ++i) {
      const std::string name = "s" + std::to_string(1000 + (i * 37) % 150), text = "a text past a slot's own bytes " + std::to_string(i);
      ASSERT_EQ(objSetAttribute(o, name.c_str(), text.c_str()), 0);
      string v = nullptr;
      ASSERT_EQ(objGetAttribute(o, name.c_str(), &v), 0);
      given.emplace_back(text, v);
    }
    for (const auto& [text, v] : given) EXPECT_EQ(text, v);
    EXPECT_EQ(objAttributeCount(o), count + 1);
    ObjectPtr copy = nullptr;
    ASSERT_EQ(objCopy(o, &copy), 0);
    EXPECT_EQ(texts(copy), texts(o));
    EXPECT_EQ(objAttributeCount(copy), count + 1);
    objDispose(o);
    objDispose(copy);
  }
}

// The names of the object's slots, each with "=" when it holds a value.
std::vector<std::string> slots(ObjectPtr o) {
  std::vector<std::string> out;
  for (int i = 0; i < objAttributeCount(o); ++i) {
    string name = nullptr;
    int isNull = 1;
    objGetAttributeName_byi(o, i, &name, &isNull);
    out.push_back(std::string(name) + (isNull ? "" : "="));
  }
  return out;
}

// A copy of every declared text attribute from another object unsets what the source has
// unset, and makes no empty slot where the target held nothing.
TEST_F(ObjSlotTest, CopiedAttributesMakeNoEmptySlots) {
  struct Case {
    const char* what;
    PLTstatus (*copy)(ObjectPtr to, ObjectPtr from);
  } cases[] = {
      {"like attributes", objCopyLikeAttributes},
      {"relation attributes", objCopyRelationAttributes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectPtr from = nullptr, to = nullptr;
    ASSERT_EQ(objNew("tSlot", &from), 0);
    ASSERT_EQ(objNew("tSlot", &to), 0);
    ASSERT_EQ(objSetAttribute(from, "OBID", "F"), 0);
    ASSERT_EQ(objSetAttribute(from, "a", "x"), 0);
    ASSERT_EQ(objSetAttribute(to, "b", "old"), 0);
    ASSERT_EQ(objSetAttribute(to, "c", nullptr), 0);  // an empty slot of its own
    ASSERT_EQ(c.copy(to, from), 0);
    EXPECT_EQ(texts(to).at("a"), "x");
    EXPECT_EQ(texts(to).count("b"), 0u);
    // The relation's copy leaves the identity alone and copies objects as it always did.
    const std::vector<std::string> like{"Class=", "OBID=", "a=", "b", "c"}, rel{"Class=", "a=", "b", "c", "inner"};
    EXPECT_EQ(slots(to), c.copy == objCopyLikeAttributes ? like : rel);
    objDispose(from);
    objDispose(to);
  }
}

// A class travels as a C string: one with a zero in it is refused, not cut short.
TEST_F(ObjSlotTest, AClassWithAZeroInItIsRefused) {
  for (const std::string& cls : {std::string("tSlot"), std::string("tSlot\0x", 7)}) {
    Writer w;
    w.u8(1);
    w.bytes(cls.data(), cls.size());
    w.u32(0);
    Reader r(w.buf);
    ObjectPtr o = plt::wire::getObject(r);
    EXPECT_EQ(r.ok, cls.size() == 5) << cls.size();
    EXPECT_EQ(o != nullptr, cls.size() == 5);
    if (o) {
      string got = nullptr;
      EXPECT_EQ(objGetClass(o, &got), 0);
      EXPECT_STREQ(got, "tSlot");
    }
    objDispose(o);
  }
}

// Names the schema does not declare travel with an object of a class it knows; past the
// names the process keeps, a slot keeps its name itself, and either way the names read
// back and walk in order.
// However few bytes of budget are left, wherever in an object they run out, the object is
// refused whole and nothing is read past them.
TEST_F(ObjSlotTest, ABudgetRunningOutAnywhereRefusesTheObject) {
  ObjectPtr o = nullptr;
  ASSERT_EQ(objNew("tSlot", &o), 0);
  ASSERT_EQ(objSetAttribute(o, "a", "short"), 0);
  ASSERT_EQ(objSetAttribute(o, "b", textOf(40, 'b').c_str()), 0);
  ASSERT_EQ(objListAdd(o, "tags", "t"), 0);
  Writer w;
  plt::wire::putObject(w, o);
  objDispose(o);
  size_t whole = 0;
  for (size_t budget = 0;; ++budget) {
    Reader r(w.buf);
    r.budget = budget;
    ObjectPtr back = plt::wire::getObject(r);
    EXPECT_EQ(back != nullptr, r.ok) << budget;
    objDispose(back);
    if (r.ok) {
      whole = budget;
      break;
    }
  }
  EXPECT_GT(whole, w.buf.size());  // a slot costs more than its bytes of wire
}

TEST_F(ObjSlotTest, UndeclaredNamesTravelPastTheKeptOnes) {
  const int kNames = 70000;  // beyond the names the process keeps, whatever came before
  Writer w;
  w.u8(1);
  w.bytes("tSlot", 5);
  w.u32(kNames + 1);
  w.bytes("Class", 5);
  w.u8(0);
  w.u8(1);
  w.text("tSlot");
  std::vector<std::string> names;
  for (int i = 0; i < kNames; ++i) names.push_back("zz" + std::to_string(1000000 + i));
  for (const std::string& n : names) {
    w.bytes(n.data(), n.size());
    w.u8(0);
    w.u8(1);
    w.text(n.c_str());
  }
  Reader r(w.buf);
  ObjectPtr o = plt::wire::getObject(r);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(objAttributeCount(o), kNames + 1);
  for (int i : {0, kNames / 2, kNames - 1}) {
    string name = nullptr;
    ASSERT_EQ(objGetAttributeName_byi(o, i + 1, &name, nullptr), 0);
    EXPECT_EQ(name, names[static_cast<size_t>(i)]);
  }
  ObjectPtr copy = nullptr;
  ASSERT_EQ(objCopy(o, &copy), 0);
  Writer again;
  plt::wire::putObject(again, copy);
  EXPECT_EQ(again.buf, w.buf);
  objDispose(o);
  objDispose(copy);
}

}  // namespace
