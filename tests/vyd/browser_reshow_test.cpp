// The browser tree a workbench fills: a child shown again below its parent keeps its place
// with the relationship it was last shown with, and after a child is taken out the others
// keep theirs, so that showing one again neither doubles it nor lands on another's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

class BrowserReshow : public plttest::PltHomeTest {
 protected:
  void TearDown() override {
    for (ObjectPtr o : made_) objDispose(o);
    PltHomeTest::TearDown();
  }
  ObjectPtr make(const std::string& obid) {
    ObjectPtr obj = nullptr;
    EXPECT_EQ(objNew("g0GenItm", &obj), 0);
    if (!obid.empty()) objSetAttribute(obj, "OBID", obid.c_str());
    made_.push_back(obj);
    return obj;
  }
  // Shows `children` below `parent` with one relation each.
  void show(const char* parent, std::vector<const char*> children, const char* relationship) {
    SetOfObjects objs = low_set_create(4), rels = low_set_create(4);
    for (const char* c : children) {
      low_set_add(objs, make(c));
      low_set_add(rels, make(std::string("R") + c));
    }
    EXPECT_EQ(uiExpandObject(objs, rels, make(parent), relationship), 0);
    low_set_destroy(&objs);
    low_set_destroy(&rels);
  }
  void remove(const char* obid) {
    SetOfObjects objs = low_set_create(1);
    low_set_add(objs, make(obid));
    EXPECT_EQ(uiRemoveObjects(objs), 0);
    low_set_destroy(&objs);
  }
  static std::string tree() {
    string text = nullptr;
    EXPECT_EQ(uiBrowserTree(&text), 0);
    std::string out = text ? text : "";
    nlsStrFree(text);
    return out;
  }

 private:
  std::vector<ObjectPtr> made_;
};

TEST_F(BrowserReshow, AChildShownAgainKeepsItsPlaceAfterAnotherIsTakenOut) {
  show("TOP", {"A", "B", "C", "D"}, "r1");
  show("C", {"X"}, "r1");
  remove("B");
  // C, now at B's former place, is replaced where it stands; E comes last.
  show("TOP", {"C", "E", "A"}, "r2");
  EXPECT_EQ(tree(),
            "TOP\n"
            "  A (r2)\n"
            "  C (r2)\n"
            "    X (r1)\n"
            "  D (r1)\n"
            "  E (r2)\n");
  // Taking out the first child and its level leaves the rest in their places.
  remove("A");
  remove("C");
  show("TOP", {"D", "C"}, "r3");
  EXPECT_EQ(tree(),
            "TOP\n"
            "  D (r3)\n"
            "  E (r2)\n"
            "  C (r3)\n");
}

TEST_F(BrowserReshow, AChildShownTwiceInOneLevelIsShownOnce) {
  show("TOP", {"A", "A", "B"}, "r1");
  show("TOP", {"B", "B"}, "r2");
  EXPECT_EQ(tree(), "TOP\n  A (r1)\n  B (r2)\n");
}

}  // namespace
