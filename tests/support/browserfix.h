// A platform home whose browser tree a test fills and empties by the calls the workbench
// makes (uiExpandObject, uiRemoveObjects), naming the objects by their OBIDs, and reads back
// as the user sees it.
#ifndef TESTS_SUPPORT_BROWSERFIX_H
#define TESTS_SUPPORT_BROWSERFIX_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace plttest {

class BrowserTest : public PltHomeTest {
 protected:
  void TearDown() override {
    for (ObjectPtr o : made_) objDispose(o);
    PltHomeTest::TearDown();
  }
  // An item of the OBID, none for an empty one; disposed of at the end of the test.
  ObjectPtr make(const std::string& obid) {
    ObjectPtr obj = nullptr;
    EXPECT_EQ(objNew("g0GenItm", &obj), 0);
    if (!obid.empty()) objSetAttribute(obj, "OBID", obid.c_str());
    made_.push_back(obj);
    return obj;
  }
  // Shows `children` below `parent` with one relation each.
  void show(const char* parent, const std::vector<std::string>& children, const char* relationship) {
    SetOfObjects objs = low_set_create(4), rels = low_set_create(4);
    for (const std::string& c : children) {
      low_set_add(objs, make(c));
      low_set_add(rels, make("R" + c));
    }
    EXPECT_EQ(uiExpandObject(objs, rels, make(parent), relationship), 0);
    low_set_destroy(&objs);
    low_set_destroy(&rels);
  }
  // Takes `objects` out in one call.
  void takeOut(const std::vector<std::string>& objects) {
    SetOfObjects objs = low_set_create(4);
    for (const std::string& o : objects) low_set_add(objs, make(o));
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
  static std::string children(const char* parent) {
    string text = nullptr;
    EXPECT_EQ(uiBrowserChildren(parent, &text), 0);
    std::string out = text ? text : "";
    nlsStrFree(text);
    return out;
  }

 private:
  std::vector<ObjectPtr> made_;
};

}  // namespace plttest

#endif
