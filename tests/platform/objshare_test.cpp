// Copies of objects read their source's slots until one of them writes: every change to an
// object, its source, a copy or a copy of a copy, through a setter or through an object,
// set or list handed out to be changed in place, before or after the copy was made, is
// seen by that object alone, and the objects go in any order. A deep copy made apart
// stands for what each should read.
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/src/wire.h"
#include "plt/db.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "support/plthome.h"

namespace {

const char* kShare =
    "class tShare PltRoot dynamic\n"
    "attr tShare name string\n"
    "attr tShare note string\n"
    "attr tShare inner object\n"
    "attr tShare members objects\n"
    "attr tShare props nvs\n"
    "attr tShare tags list\n"
    "attr tShare rows table(a,b)\n"
    "class tShareKept PltRoot persistent\n"
    "attr tShareKept name string\n"
    "attr tShareKept rows table(a,b)\n";

const char kLong[] = "a text too long to stand in the slot itself";

class ObjShareTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kShare);
    openHome();
  }

  static ObjectPtr leaf(const char* name) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("tShare", &o), 0);
    EXPECT_EQ(objSetAttribute(o, "name", name), 0);
    return o;
  }
  // An object holding a part of every kind, with an inner object that holds a set itself.
  static ObjectPtr full() {
    ObjectPtr o = leaf("top");
    EXPECT_EQ(objSetAttribute(o, "note", kLong), 0);
    ObjectPtr inner = leaf("inner");
    ObjectPtr deep = leaf("deep");
    EXPECT_EQ(objAddObjectToSet(inner, "members", deep), 0);
    objDispose(deep);
    EXPECT_EQ(objSetObject(o, "inner", inner), 0);
    objDispose(inner);
    for (const char* m : {"m0", "m1"}) {
      ObjectPtr member = leaf(m);
      EXPECT_EQ(objAddObjectToSet(o, "members", member), 0);
      objDispose(member);
    }
    EXPECT_EQ(objNameValueSet(o, "props", "k", "v"), 0);
    EXPECT_EQ(objListAdd(o, "tags", "t0"), 0);
    EXPECT_EQ(objSetTableAttribute(o, "rows", 0, "a", "a0"), 0);
    return o;
  }

  // The object as it goes over the wire, read without handing anything out.
  static std::string sent(ObjectPtr o) {
    plt::wire::Writer w;
    plt::wire::putObject(w, o);
    return w.buf;
  }
  // Everything the object reads through its getters, nested objects and members followed.
  static std::string seen(ObjectPtr o) {
    if (!o) return "-";
    std::string out = "{";
    for (int i = 0; i < objAttributeCount(o); ++i) {
      string name = nullptr;
      int isNull = 1;
      EXPECT_EQ(objGetAttributeName_byi(o, i, &name, &isNull), 0);
      out += std::string(name) + (isNull ? "~ " : " ");
    }
    string v = nullptr;
    for (const char* a : {"name", "note"}) {
      objGetAttribute(o, a, &v);
      out += std::string(a) + "=" + (v ? v : "-") + " ";
    }
    int n = 0;
    objNameValueSize(o, "props", &n);
    for (int i = 0; i < n; ++i) {
      string k = nullptr;
      objNameValueGet_byi(o, "props", i, &k, &v);
      out += std::string(k) + ":" + (v ? v : "-") + " ";
    }
    objListSize(o, "tags", &n);
    SetOfStrings tags = nullptr;
    objListGetList(o, "tags", &tags);
    for (int i = 0; i < n; ++i) out += std::string("#") + low_set_get_str(tags, i) + " ";
    objGetTableSize(o, "rows", &n);
    for (int i = 0; i < n; ++i)
      for (const char* c : {"a", "b"}) {
        objGetTableAttribute(o, "rows", i, c, &v);
        out += std::string(c) + (v ? v : "-") + " ";
      }
    ObjectPtr inner = nullptr;
    objGetObject(o, "inner", &inner);
    out += "inner" + seen(inner);
    SetOfObjects members = nullptr;
    objGetSetOfObjects(o, "members", &members);
    for (int i = 0; i < low_set_size(members); ++i) out += seen(static_cast<ObjectPtr>(low_set_get(members, i)));
    return out + "}";
  }

  using Change = std::function<void(ObjectPtr)>;
  // Each way an object is changed: through its setters, and through what it hands out.
  static std::vector<std::pair<const char*, Change>> changes() {
    return {
        {"set a short text", [](ObjectPtr o) { EXPECT_EQ(objSetAttribute(o, "name", "other"), 0); }},
        {"set a long text", [](ObjectPtr o) { EXPECT_EQ(objSetAttribute(o, "note", "a long text again, longer than a slot"), 0); }},
        {"unset a text", [](ObjectPtr o) { EXPECT_EQ(objSetAttribute(o, "note", nullptr), 0); }},
        {"replace the inner object",
         [](ObjectPtr o) {
           ObjectPtr other = leaf("replaced");
           EXPECT_EQ(objSetObject(o, "inner", other), 0);
           objDispose(other);
         }},
        {"change the inner object in place",
         [](ObjectPtr o) {
           ObjectPtr inner = nullptr;
           EXPECT_EQ(objGetObject(o, "inner", &inner), 0);
           EXPECT_EQ(objSetAttribute(inner, "name", "changed"), 0);
         }},
        {"change the inner object's set in place",
         [](ObjectPtr o) {
           ObjectPtr inner = nullptr;
           SetOfObjects set = nullptr;
           EXPECT_EQ(objGetObject(o, "inner", &inner), 0);
           EXPECT_EQ(objGetSetOfObjects(inner, "members", &set), 0);
           EXPECT_EQ(objSetAttribute(static_cast<ObjectPtr>(low_set_get(set, 0)), "note", "deeper"), 0);
           objDispose(static_cast<ObjectPtr>(low_set_remove(set, 0)));
         }},
        {"change a member in place",
         [](ObjectPtr o) {
           SetOfObjects set = nullptr;
           EXPECT_EQ(objGetSetOfObjects(o, "members", &set), 0);
           ObjectPtr last = static_cast<ObjectPtr>(low_set_get(set, low_set_size(set) - 1));
           EXPECT_EQ(objSetAttribute(last, "name", "changed"), 0);
         }},
        {"take a member out and add one",
         [](ObjectPtr o) {
           SetOfObjects set = nullptr;
           EXPECT_EQ(objGetSetOfObjects(o, "members", &set), 0);
           objDispose(static_cast<ObjectPtr>(low_set_remove(set, 0)));
           low_set_add(set, leaf("added"));
         }},
        {"add to the list in place",
         [](ObjectPtr o) {
           SetOfStrings tags = nullptr;
           EXPECT_EQ(objListGetList(o, "tags", &tags), 0);
           low_set_add_str(tags, "t1");
         }},
        {"add to the list", [](ObjectPtr o) { EXPECT_EQ(objListAdd(o, "tags", "t2"), 0); }},
        {"dispose of the list", [](ObjectPtr o) { EXPECT_EQ(objListDispose(o, "tags"), 0); }},
        {"set and remove name-values",
         [](ObjectPtr o) {
           EXPECT_EQ(objNameValueSet(o, "props", "k2", "v2"), 0);
           EXPECT_EQ(objNameValueRemove(o, "props", "k"), 0);
         }},
        {"write a cell", [](ObjectPtr o) { EXPECT_EQ(objSetTableAttribute(o, "rows", 0, "b", "b0"), 0); }},
    };
  }
};

}  // namespace

TEST_F(ObjShareTest, AChangeIsSeenByTheChangedObjectAloneAndTheObjectsGoInAnyOrder) {
  ObjectPtr model = full();
  const int orders[][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}, {1, 2, 0}};
  for (const auto& [what, change] : changes())
    for (int writer = 0; writer < 3; ++writer)
      for (const auto& order : orders) {
        SCOPED_TRACE(std::string(what) + ", written: " + std::to_string(writer) + ", first gone: " +
                     std::to_string(order[0]));
        ObjectPtr expected = full();
        change(expected);
        ObjectPtr o[3] = {full(), nullptr, nullptr};
        ASSERT_EQ(objCopy(o[0], &o[1]), 0);
        ASSERT_EQ(objCopy(o[1], &o[2]), 0);
        change(o[writer]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sent(o[i]), sent(i == writer ? expected : model)) << i;
        for (int gone = 0; gone < 2; ++gone) {
          objDispose(o[order[gone]]);
          o[order[gone]] = nullptr;
          for (int i = 0; i < 3; ++i)
            if (o[i]) {
              EXPECT_EQ(sent(o[i]), sent(i == writer ? expected : model)) << i;
            }
        }
        // The last one left, read through its getters.
        const int last = order[2];
        EXPECT_EQ(seen(o[last]), seen(last == writer ? expected : model));
        objDispose(o[last]);
        objDispose(expected);
      }
  objDispose(model);
}

TEST_F(ObjShareTest, WhatWasHandedOutBeforeTheCopyStaysTheSourcesAlone) {
  for (const auto& [what, change] : changes()) {
    SCOPED_TRACE(what);
    ObjectPtr source = full();
    const std::string before = seen(source);  // hands out the inner object, members and list
    ObjectPtr inner = nullptr, copy = nullptr;
    SetOfObjects members = nullptr;
    SetOfStrings tags = nullptr;
    ASSERT_EQ(objGetObject(source, "inner", &inner), 0);
    ASSERT_EQ(objGetSetOfObjects(source, "members", &members), 0);
    ASSERT_EQ(objListGetList(source, "tags", &tags), 0);
    ASSERT_EQ(objCopy(source, &copy), 0);
    // The handles still reach the source's own parts after the copy was made.
    ASSERT_EQ(objSetAttribute(inner, "name", "through the handle"), 0);
    objDispose(static_cast<ObjectPtr>(low_set_remove(members, 0)));
    low_set_add_str(tags, "through the handle");
    ObjectPtr got = nullptr;
    SetOfObjects gotMembers = nullptr;
    SetOfStrings gotTags = nullptr;
    ASSERT_EQ(objGetObject(source, "inner", &got), 0);
    ASSERT_EQ(objGetSetOfObjects(source, "members", &gotMembers), 0);
    ASSERT_EQ(objListGetList(source, "tags", &gotTags), 0);
    EXPECT_EQ(got, inner);
    EXPECT_EQ(gotMembers, members);
    EXPECT_EQ(gotTags, tags);
    EXPECT_EQ(seen(copy), before);
    const std::string handled = seen(source);
    EXPECT_NE(handled, before);
    // A further change of either leaves the other as it was.
    change(copy);
    EXPECT_EQ(seen(source), handled);
    change(source);
    objDispose(source);
    ObjectPtr expected = full();
    change(expected);
    EXPECT_EQ(seen(copy), seen(expected));
    objDispose(expected);
    objDispose(copy);
  }
}

// A text or name handed out stays readable while its object does not write that
// attribute, whatever becomes of the objects it was copied from or to.
TEST_F(ObjShareTest, TextsHandedOutOutliveTheOtherHolders) {
  for (int reader = 0; reader < 2; ++reader)
    for (bool copyFirst : {true, false}) {
      if (!copyFirst && reader) continue;  // before the copy only the source can read
      SCOPED_TRACE(std::string(reader ? "the copy" : "the source") + (copyFirst ? " read after the copy" : " read before"));
      ObjectPtr o[2] = {full(), nullptr};
      if (copyFirst) {
        ASSERT_EQ(objCopy(o[0], &o[1]), 0);
      }
      string note = nullptr, slot = nullptr, value = nullptr, cell = nullptr;
      ObjectPtr holder = o[copyFirst ? reader : 0];
      ASSERT_EQ(objGetAttribute(holder, "note", &note), 0);
      ASSERT_EQ(objGetAttributeName_byi(holder, 0, &slot, nullptr), 0);
      ASSERT_EQ(objNameValueGet(holder, "props", "k", &value), 0);
      ASSERT_EQ(objGetTableAttribute(holder, "rows", 0, "a", &cell), 0);
      if (!copyFirst) {
        ASSERT_EQ(objCopy(o[0], &o[1]), 0);
      }
      // The holder writes another attribute, then the other object goes.
      ASSERT_EQ(objSetAttribute(holder, "name", "written"), 0);
      ObjectPtr other = holder == o[0] ? o[1] : o[0];
      objDispose(other);
      EXPECT_STREQ(note, kLong);
      EXPECT_STREQ(slot, "Class");
      EXPECT_STREQ(value, "v");
      EXPECT_STREQ(cell, "a0");
      objDispose(holder);
    }
}

// A cell handed out stays readable while its holder writes other cells and attributes,
// whichever holder took slots or rows of its own first and whenever the other one goes.
// The steps act on the holder x and on y, the other holder: "copy" makes y a copy of x
// (the y before goes), "x name" and "y name" write a text, "read" hands out x's cell
// (0,a), "x 0b", "x 1b" and "y 0a" write a cell, "y gone" disposes of y.
TEST_F(ObjShareTest, ACellHandedOutOutlivesTheOtherHolderAndWritesOfOtherCells) {
  const std::vector<std::vector<std::string>> cases = {
      {"copy", "x name", "read", "x 0b", "y gone"},  // slots of its own, rows still shared
      {"copy", "read", "y name", "x 1b", "y gone"},  // the shared slots left to the holder alone
      {"read", "copy", "y name", "x 0b", "y gone"},
      {"read", "copy", "x name", "x 1b", "y gone"},
      {"copy", "x name", "read", "y 0a", "x 1b", "y gone"},
      {"copy", "x name", "read", "x 0b", "copy", "x name", "x 1b", "y gone"},
      {"copy", "x name", "read", "x 0b", "copy", "y name", "x 1b", "y gone", "copy", "x 0b", "y gone"},
  };
  for (const auto& steps : cases) {
    std::string trace;
    for (const std::string& s : steps) trace += s + "; ";
    SCOPED_TRACE(trace);
    ObjectPtr x = full(), y = nullptr;
    string cell = nullptr;
    for (const std::string& s : steps) {
      if (s == "copy") {
        objDispose(y);
        ASSERT_EQ(objCopy(x, &y), 0);
      } else if (s == "y gone") {
        objDispose(y);
        y = nullptr;
      } else if (s == "read") {
        ASSERT_EQ(objGetTableAttribute(x, "rows", 0, "a", &cell), 0);
      } else if (s.ends_with("name")) {
        ASSERT_EQ(objSetAttribute(s[0] == 'x' ? x : y, "name", s.c_str()), 0);
      } else {
        ASSERT_EQ(objSetTableAttribute(s[0] == 'x' ? x : y, "rows", s[2] - '0', s.substr(3).c_str(), s.c_str()), 0);
      }
    }
    EXPECT_STREQ(cell, "a0");
    string now = nullptr;
    ASSERT_EQ(objGetTableAttribute(x, "rows", 0, "a", &now), 0);
    EXPECT_STREQ(now, "a0");
    objDispose(y);
    objDispose(x);
  }
}

// A holder that again and again copies itself, writes, hands a cell out and writes another
// cell keeps a chain of earlier rows as long as its history; its disposal lets go of the
// chain without running out of a small stack, and the cell handed out last reads as it
// was until then.
TEST_F(ObjShareTest, AHolderWithALongHistoryOfCopiesIsDisposedOfOnASmallStack) {
  struct Run {
    std::string lastCell = "(not read)";
    bool done = false;
  } run;
  const auto body = [](void* arg) -> void* {
    Run& r = *static_cast<Run*>(arg);
    ObjectPtr x = full();
    string cell = nullptr;
    for (int round = 0; round < 10000; ++round) {
      ObjectPtr y = nullptr;
      if (objCopy(x, &y) || objSetAttribute(x, "name", "written") ||
          objGetTableAttribute(x, "rows", 0, "a", &cell) || objSetTableAttribute(x, "rows", 0, "b", "b0"))
        return nullptr;
      objDispose(y);
    }
    r.lastCell = cell ? cell : "(null)";
    objDispose(x);
    r.done = true;
    return nullptr;
  };
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, body, &run), 0);
  pthread_attr_destroy(&attr);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  EXPECT_TRUE(run.done) << "a step of a round failed";
  EXPECT_EQ(run.lastCell, "a0");
}

// The store keeps a copy of an object with a table that it loaded, and a second load is a
// copy of that one: a cell the second hands out outlives the kept copy, which goes when
// the object is stored and loaded again.
TEST_F(ObjShareTest, ACellOfALoadedObjectOutlivesTheCopyTheStoreKept) {
  ObjectPtr o = nullptr;
  ASSERT_EQ(objNew("tShareKept", &o), 0);
  ASSERT_EQ(objSetTableAttribute(o, "rows", 0, "a", "a0"), 0);
  ASSERT_EQ(objSetTableAttribute(o, "rows", 0, "b", "b0"), 0);
  ASSERT_EQ(dbStoreObject(o), 0);
  string id = nullptr;
  ASSERT_EQ(objGetAttribute(o, "OBID", &id), 0);
  const std::string obid = id;
  objDispose(o);

  ObjectPtr first = nullptr, second = nullptr, third = nullptr;
  ASSERT_EQ(dbLoadObject(obid.c_str(), &first), 0);
  objDispose(first);
  ASSERT_EQ(dbLoadObject(obid.c_str(), &second), 0);
  ASSERT_EQ(objSetAttribute(second, "name", "written"), 0);
  string cell = nullptr;
  ASSERT_EQ(objGetTableAttribute(second, "rows", 0, "a", &cell), 0);
  ASSERT_EQ(objSetTableAttribute(second, "rows", 1, "b", "b1"), 0);
  ASSERT_EQ(dbStoreObject(second), 0);
  ASSERT_EQ(dbLoadObject(obid.c_str(), &third), 0);
  EXPECT_STREQ(cell, "a0");
  string stored = nullptr;
  ASSERT_EQ(objGetTableAttribute(third, "rows", 1, "b", &stored), 0);
  EXPECT_STREQ(stored, "b1");
  objDispose(third);
  objDispose(second);
}
// A name-value set whose entries were all removed is still set, and so it is in a copy,
// whichever of the two writes first.
// A name read by its place belongs to its entry, not to the place: other entries added
// (past the size where the set keeps an index) and removed around it leave it readable.
TEST_F(ObjShareTest, ANameHandedOutOutlivesOtherEntriesComingAndGoing) {
  ObjectPtr o = full();
  ASSERT_EQ(objNameValueSet(o, "props", "a name too long to stand inside the entry", "v1"), 0);
  ASSERT_EQ(objNameValueSet(o, "props", "s", "v2"), 0);
  string shortName = nullptr, longName = nullptr, value = nullptr;
  ASSERT_EQ(objNameValueGet_byi(o, "props", 2, &shortName, &value), 0);
  ASSERT_EQ(objNameValueGet_byi(o, "props", 1, &longName, nullptr), 0);
  ASSERT_STREQ(shortName, "s");
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(objNameValueSet(o, "props", ("n" + std::to_string(i)).c_str(), "x"), 0);
  }
  ASSERT_EQ(objNameValueRemove(o, "props", "k"), 0);
  ASSERT_EQ(objNameValueRemove(o, "props", "n3"), 0);
  EXPECT_STREQ(shortName, "s");
  EXPECT_STREQ(longName, "a name too long to stand inside the entry");
  EXPECT_STREQ(value, "v2");
  string again = nullptr;
  ASSERT_EQ(objNameValueGet(o, "props", "n39", &again), 0);
  EXPECT_STREQ(again, "x");
  objDispose(o);
}

TEST_F(ObjShareTest, ANameValueSetEmptiedStaysSetInItsCopies) {
  for (int writer = 0; writer < 3; ++writer) {
    SCOPED_TRACE("written: " + std::to_string(writer));  // 2: neither
    ObjectPtr o[2] = {full(), nullptr};
    ASSERT_EQ(objNameValueRemove(o[0], "props", "k"), 0);
    ASSERT_EQ(objCopy(o[0], &o[1]), 0);
    if (writer < 2) {
      ASSERT_EQ(objSetAttribute(o[writer], "name", "written"), 0);
    }
    for (ObjectPtr each : o) {
      int isNull = -1, n = -1;
      ASSERT_EQ(objIsAttributeNull(each, "props", &isNull), 0);
      EXPECT_EQ(isNull, 0);
      ASSERT_EQ(objNameValueSize(each, "props", &n), 0);
      EXPECT_EQ(n, 0);
    }
    objDispose(o[0]);
    objDispose(o[1]);
  }
}
