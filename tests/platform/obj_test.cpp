// Objects: attribute kinds checked against the schema, deep copies, the object's own sets
// changed in place, name-value attributes, and object sets.
#include <string>
#include <vector>

#include "plt/objlist.h"
#include "support/plthome.h"

namespace {

// Exercises objects in memory, from creation and setting to copying, walking and release, on a
// class with attributes of several kinds. Ownership runs through the tests: setters copy what they
// are given, getters lend what the object holds, so a set obtained from an object can be changed
// in place, and objDispose releases the whole. The fixture adds this schema before opening the
// home, and the tests dispose of what make() gives them. tMore declares nothing itself, so
// whatever it has is inherited.
const char* kKinds =
    "class tKinds PltRoot dynamic\n"
    "attr tKinds name string max 8 default \"none\"\n"
    "attr tKinds count integer\n"
    "attr tKinds other object\n"
    "attr tKinds members objects\n"
    "attr tKinds props nvs\n"
    "attr tKinds tags list\n"
    "class tMore tKinds\n";

class ObjTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kKinds);
    openHome();
  }
  // A null name leaves the attribute at its schema default. The new object belongs to the caller.
  ObjectPtr make(const char* cls, const char* name) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    if (name) {
      EXPECT_EQ(objSetAttribute(o, "name", name), 0);
    }
    return o;
  }
  std::string name(ObjectPtr o) {
    string v = nullptr;
    EXPECT_EQ(objGetAttribute(o, "name", &v), 0);
    return v ? v : "<null>";
  }
};

TEST_F(ObjTest, NewObjectsHaveTheirClassAndDefaults) {
  ObjectPtr o = make("tMore", nullptr);
  string v = nullptr;
  ASSERT_EQ(objGetClass(o, &v), 0);
  EXPECT_STREQ(v, "tMore");
  ASSERT_EQ(objGetAttribute(o, "Class", &v), 0);
  EXPECT_STREQ(v, "tMore");
  EXPECT_EQ(name(o), "none");  // the inherited default
  // An attribute without a default can be read before it is set: the call succeeds and gives null.
  ASSERT_EQ(objGetAttribute(o, "count", &v), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(objGetAttribute(o, "OBID", &v), 0);  // every object may carry an OBID
  EXPECT_EQ(v, nullptr);
  objDispose(o);
  // Starts as a pointer that is not null, to prove that a failed objNew clears it.
  ObjectPtr none = reinterpret_cast<ObjectPtr>(1);
  EXPECT_EQ(objNew("NoSuchClass", &none), PLT_ERR_NOTFOUND);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ObjTest, AttributesAreCheckedByNameAndKind) {
  ObjectPtr o = make("tKinds", "a");
  string v = nullptr;
  ObjectPtr p = nullptr;
  // An unknown name gives NOTFOUND, while a known attribute used through the call for another kind
  // gives ARG.
  EXPECT_EQ(objGetAttribute(o, "NoSuchAttr", &v), PLT_ERR_NOTFOUND);
  EXPECT_EQ(objSetAttribute(o, "NoSuchAttr", "x"), PLT_ERR_NOTFOUND);
  EXPECT_EQ(objGetAttribute(o, "other", &v), PLT_ERR_ARG);
  EXPECT_EQ(objGetObject(o, "name", &p), PLT_ERR_ARG);
  // The class is fixed at creation; even the name of an existing class is refused.
  EXPECT_EQ(objSetAttribute(o, "Class", "tMore"), PLT_ERR_ARG);
  objDispose(o);
}

TEST_F(ObjTest, SetAttributeCopiesAndNullUnsets) {
  ObjectPtr o = make("tKinds", nullptr);
  char buf[] = "first";
  ASSERT_EQ(objSetAttribute(o, "name", buf), 0);
  // Had the object kept the pointer instead of a copy, the name would now read "First".
  buf[0] = 'F';
  EXPECT_EQ(name(o), "first");
  int isNull = -1;
  ASSERT_EQ(objIsAttributeNull(o, "name", &isNull), 0);
  EXPECT_EQ(isNull, 0);
  // Setting null does not bring back the schema's default: the name reads as null, not as "none".
  ASSERT_EQ(objSetAttribute(o, "name", nullptr), 0);
  EXPECT_EQ(name(o), "<null>");
  ASSERT_EQ(objIsAttributeNull(o, "name", &isNull), 0);
  EXPECT_EQ(isNull, 1);
  ASSERT_EQ(objIsAttributeNull(o, "members", &isNull), 0);
  EXPECT_EQ(isNull, 1);
  objDispose(o);
}

TEST_F(ObjTest, CopyIsDeep) {
  ObjectPtr o = make("tKinds", "top");
  ObjectPtr inner = make("tKinds", "inner");
  ASSERT_EQ(objSetObject(o, "other", inner), 0);
  objDispose(inner);  // the object holds its own copy
  SetOfObjects members = nullptr;
  // The set takes over the new objects, so they are released with it and not one by one.
  ulyAddObjectToSet(&members, make("tKinds", "m0"));
  ulyAddObjectToSet(&members, make("tMore", "m1"));
  ASSERT_EQ(objSetSetOfObjects(o, "members", members), 0);
  ulyObjDisposeAll(&members);
  EXPECT_EQ(members, nullptr);
  ASSERT_EQ(objNameValueSet(o, "props", "k", "v"), 0);

  ObjectPtr c = nullptr;
  ASSERT_EQ(objCopy(o, &c), 0);
  // From here on only the original is changed: its name, its inner object, its members and its
  // name-value entry. The checks then read the copy, which must still have the old values.
  ASSERT_EQ(objSetAttribute(o, "name", "changed"), 0);
  ObjectPtr oi = nullptr, ci = nullptr;
  ASSERT_EQ(objGetObject(o, "other", &oi), 0);
  ASSERT_EQ(objGetObject(c, "other", &ci), 0);
  ASSERT_NE(ci, nullptr);
  EXPECT_NE(oi, ci);
  ASSERT_EQ(objSetAttribute(oi, "name", "changed"), 0);
  SetOfObjects om = nullptr, cm = nullptr;
  ASSERT_EQ(objGetSetOfObjects(o, "members", &om), 0);
  ASSERT_EQ(objGetSetOfObjects(c, "members", &cm), 0);
  ASSERT_EQ(low_set_size(cm), 2);
  EXPECT_NE(low_set_get(om, 0), low_set_get(cm, 0));
  // Removing a member from the set does not dispose of it, so that is done here.
  objDispose(static_cast<ObjectPtr>(low_set_remove(om, 0)));  // changed in place
  ASSERT_EQ(objNameValueSet(o, "props", "k", "w"), 0);

  EXPECT_EQ(name(c), "top");
  EXPECT_EQ(name(ci), "inner");
  EXPECT_EQ(low_set_size(cm), 2);
  EXPECT_EQ(name(static_cast<ObjectPtr>(low_set_get(cm, 1))), "m1");
  string v = nullptr;
  ASSERT_EQ(objNameValueGet(c, "props", "k", &v), 0);
  EXPECT_STREQ(v, "v");
  // Fetched again to show that the removal reached the object's own set, which went from two
  // members to one.
  ASSERT_EQ(objGetSetOfObjects(o, "members", &om), 0);
  EXPECT_EQ(low_set_size(om), 1);
  objDispose(o);
  objDispose(c);
}

TEST_F(ObjTest, SettingTheObjectsOwnSetKeepsIt) {
  ObjectPtr o = make("tKinds", nullptr);
  SetOfObjects s = nullptr;
  ulyAddObjectToSet(&s, make("tKinds", "m0"));
  ASSERT_EQ(objSetSetOfObjects(o, "members", s), 0);
  ulyObjDisposeAll(&s);
  // From here s is the object's own set, lent by the getter, so the test must not dispose of it.
  ASSERT_EQ(objGetSetOfObjects(o, "members", &s), 0);
  ASSERT_EQ(ulyCopyObjectToSet(&s, static_cast<ObjectPtr>(low_set_get(s, 0))), 0);
  // Hands the object the set it already holds. A setter that released the old set before copying
  // the new one would destroy its own source; the same pointer with both members shows that it is
  // left alone.
  ASSERT_EQ(objSetSetOfObjects(o, "members", s), 0);
  SetOfObjects again = nullptr;
  ASSERT_EQ(objGetSetOfObjects(o, "members", &again), 0);
  EXPECT_EQ(again, s);
  EXPECT_EQ(low_set_size(again), 2);
  ASSERT_EQ(objSetSetOfObjects(o, "members", nullptr), 0);
  ASSERT_EQ(objGetSetOfObjects(o, "members", &again), 0);
  EXPECT_EQ(again, nullptr);
  objDispose(o);
}

TEST_F(ObjTest, NameValueAttributesKeepOrderAndReplace) {
  ObjectPtr o = make("tKinds", nullptr);
  int n = -1;
  ASSERT_EQ(objNameValueSize(o, "props", &n), 0);
  EXPECT_EQ(n, 0);
  string v = reinterpret_cast<string>(1);
  // A missing entry is no error; the value comes back as null.
  ASSERT_EQ(objNameValueGet(o, "props", "missing", &v), 0);
  EXPECT_EQ(v, nullptr);
  objNameValueSet(o, "props", "b", "1");
  objNameValueSet(o, "props", "a", "2");
  // Replaces the value where the entry stands: b stays first, now with "3", and the size remains
  // 2.
  objNameValueSet(o, "props", "b", "3");
  ASSERT_EQ(objNameValueSize(o, "props", &n), 0);
  EXPECT_EQ(n, 2);
  string name = nullptr;
  ASSERT_EQ(objNameValueGet_byi(o, "props", 0, &name, &v), 0);
  EXPECT_STREQ(name, "b");
  EXPECT_STREQ(v, "3");
  // With two entries the last valid index is 1.
  EXPECT_NE(objNameValueGet_byi(o, "props", 2, &name, &v), 0);
  objDispose(o);
}

// The names of an object's attributes in the order the walk gives them, each with "=" when
// it holds a value.
std::vector<std::string> walk(ObjectPtr o) {
  std::vector<std::string> names;
  for (int i = 0; i < objAttributeCount(o); ++i) {
    string n = nullptr;
    int isNull = -1;
    EXPECT_EQ(objGetAttributeName_byi(o, i, &n, &isNull), 0);
    names.push_back(std::string(n) + (isNull ? "" : "="));
  }
  // The index just past the end must be refused. The null argument shows that a caller may leave
  // out the flag.
  string n = nullptr;
  EXPECT_EQ(objGetAttributeName_byi(o, objAttributeCount(o), &n, nullptr), PLT_ERR_ARG);
  return names;
}

TEST_F(ObjTest, AttributesWalkInNameOrderAndKeepTheirPlaces) {
  ObjectPtr o = make("tKinds", nullptr);
  string kept = nullptr, keptName = nullptr;
  ASSERT_EQ(objGetAttribute(o, "name", &kept), 0);
  // Only Class and name have a place so far, so name is at index 1. Both pointers are held through
  // the changes below to check that they stay valid.
  ASSERT_EQ(objGetAttributeName_byi(o, 1, &keptName, nullptr), 0);
  ASSERT_STREQ(keptName, "name");
  // Set out of name order and past an object's first few slots.
  ASSERT_EQ(objListAdd(o, "tags", "t"), 0);
  ASSERT_EQ(objSetAttribute(o, "count", "7"), 0);
  ASSERT_EQ(objNameValueSet(o, "props", "k", "v"), 0);
  ASSERT_EQ(objSetAttribute(o, "OBID", "o-1"), 0);
  // Unsetting keeps the place: count is still walked, only without a value.
  ASSERT_EQ(objSetAttribute(o, "count", nullptr), 0);
  // Capitals sort before small letters. The attributes other and members were never set and do not
  // appear at all.
  const std::vector<std::string> all = {"Class=", "OBID=", "count", "name=", "props=", "tags="};
  EXPECT_EQ(walk(o), all);
  // What the caller was given of the attributes stays where it was.
  EXPECT_STREQ(kept, "none");
  EXPECT_STREQ(keptName, "name");
  ObjectPtr c = nullptr;
  ASSERT_EQ(objCopy(o, &c), 0);
  EXPECT_EQ(walk(c), all);
  // Unlike setting null, disposing of a list takes the attribute out of the walk. The second call
  // finds nothing to dispose of and still succeeds.
  ASSERT_EQ(objListDispose(o, "tags"), 0);
  ASSERT_EQ(objListDispose(o, "tags"), 0);
  EXPECT_EQ(walk(o), std::vector<std::string>(all.begin(), all.end() - 1));
  EXPECT_STREQ(kept, "none");
  ASSERT_EQ(objListAdd(o, "tags", "u"), 0);
  EXPECT_EQ(walk(o), all);
  objDispose(o);
  objDispose(c);
}

TEST_F(ObjTest, CopyToSetCreatesTheSetAndCopies) {
  ObjectPtr o = make("tKinds", "x");
  SetOfObjects s = nullptr;
  // Starts from a null set, which the call creates. It adds a copy, so o remains the test's to
  // release.
  ASSERT_EQ(ulyCopyObjectToSet(&s, o), 0);
  ASSERT_EQ(low_set_size(s), 1);
  EXPECT_NE(low_set_get(s, 0), o);
  EXPECT_EQ(ulyAddObjectToSet(&s, nullptr), PLT_ERR_ARG);
  ASSERT_EQ(objDisposeAll(s), 0);
  objDispose(o);
}

}  // namespace
