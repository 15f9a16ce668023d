// Three desktop and object calls that the workbench's request handling relies on: a yes/no
// question answered from the queue (none left means no), the browser display emptied as a
// whole, and a name-value attribute handed out and taken as a copy.
#include <gtest/gtest.h>

#include <string>

#include "support/plthome.h"

namespace {

// These tests call the desktop functions without a real screen: answers are queued beforehand, and
// what would have been shown is read back from the recorded texts and events. ask() puts one fixed
// question and hands back the answer, while lastEvent() reads the newest recorded event. The last
// test leaves the desktop and follows a name-value set into an object and out again, checking at
// each step who owns which copy.
class DeskCalls : public plttest::PltHomeTest {
 protected:
  static int ask(NVSET params = nullptr) {
    // The -1 is neither yes nor no, so an answer the call failed to write cannot pass for one.
    int answer = -1;
    EXPECT_EQ(uiShowConfirm("23x0WkBnch003", params, 0, &answer), 0);
    return answer;
  }
  static std::string lastEvent() {
    int n = uiEventCount();
    if (n == 0) return "<none>";
    string e = nullptr, w = nullptr;
    // Events count from 0, so the newest is at n - 1. Both strings are the caller's to free, hence
    // the copy into `out` first.
    uiGetEvent(n - 1, &e, &w);
    std::string out = e ? e : "";
    nlsStrFree(e);
    nlsStrFree(w);
    return out;
  }
};

TEST_F(DeskCalls, AQuestionTakesTheQueuedAnswersInOrderAndNoneLeftIsNo) {
  ASSERT_EQ(uiQueueAnswer("uiShowConfirm", "yes"), 0);
  ASSERT_EQ(uiQueueAnswer("uiShowConfirm", "no"), 0);
  // Answers are queued by dialog name. This one must survive all three questions below: they give
  // 1 for "yes", 0 for "no", and 0 again because nothing is left under uiShowConfirm.
  ASSERT_EQ(uiQueueAnswer("otherDialog", "yes"), 0);
  EXPECT_EQ(ask(), 1);
  EXPECT_EQ(ask(), 0);
  EXPECT_EQ(ask(), 0) << "the answer queued for another dialog is not taken";
  string left = nullptr;
  EXPECT_EQ(uiTakeAnswer("otherDialog", &left), 0);
  nlsStrFree(left);
}

TEST_F(DeskCalls, AQuestionIsRecordedWithItsInsertsAndAnUnknownOneIsRefused) {
  NVSET params = nullptr;
  // Setting an entry through a null NVSET creates the set, so no separate create call is needed.
  // The caller destroys it after the question was asked, and the record must not depend on it.
  dlow_nvs_set(&params, "WMD", "     7");
  ask(params);
  dlow_nvs_destroy(&params);
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "23x0WkBnch003");
  // The insert is recorded as given, with the padding blanks in front of the 7.
  EXPECT_EQ(shown[0].inserts, "WMD=     7");
  EXPECT_EQ(shown[0].function, "uiShowConfirm");

  ASSERT_EQ(uiQueueAnswer("uiShowConfirm", "yes"), 0);
  int answer = -1;
  EXPECT_NE(uiShowConfirm("no such id", nullptr, 0, &answer), 0);
  // A refused question still writes its answer, and writes no, so a caller that overlooks the
  // status does not go on as if the user had agreed.
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(ask(), 1) << "a refused question takes no answer";
  EXPECT_EQ(uiShowConfirm("23x0WkBnch003", nullptr, 0, nullptr), PLT_ERR_ARG);
}

TEST_F(DeskCalls, RemovingAllObjectsEmptiesTheDisplayAndIsRecorded) {
  // The objects exist in memory only and get their OBIDs by hand; the display is filled from them
  // without the store.
  ObjectPtr parent = nullptr, child = nullptr, rel = nullptr;
  objNew("g0GenItm", &parent);
  objSetAttribute(parent, "OBID", "P");
  objNew("g0GenItm", &child);
  objSetAttribute(child, "OBID", "C");
  objNew("g2GnItDp", &rel);
  SetOfObjects objs = nullptr, rels = nullptr;
  ulyAddObjectToSet(&objs, child);
  ulyAddObjectToSet(&rels, rel);
  ASSERT_EQ(uiExpandObject(objs, rels, parent, "useslowerGI"), 0);
  string win = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &win), 0);

  ASSERT_EQ(uiRemoveAllObjects(), 0);
  string tree = nullptr;
  ASSERT_EQ(uiBrowserTree(&tree), 0);
  // An emptied display gives an empty string, not null.
  EXPECT_STREQ(tree, "");
  EXPECT_EQ(lastEvent(), "removeall");
  string e = nullptr, w = nullptr;
  uiGetEvent(uiEventCount() - 1, &e, &w);
  EXPECT_STREQ(w, win) << "recorded for the current window";
  for (string s : {tree, e, w, win}) nlsStrFree(s);
  // `parent` is in neither set and is disposed of by itself; `child` and `rel` are left to the
  // disposal of the sets that hold them.
  objDispose(parent);
  objDisposeAll(objs);
  objDisposeAll(rels);
}

TEST_F(DeskCalls, ANameValueAttributeTravelsAsAWholeCopy) {
  ObjectPtr obj = nullptr;
  ASSERT_EQ(objNew("x0AttrLs", &obj), 0);
  // The preset is a pointer that is not null, so the check below proves that the call itself wrote
  // null for an unset attribute.
  NVSET got = reinterpret_cast<NVSET>(1);
  ASSERT_EQ(objGetNameValueSet(obj, "x0ModelInfos", &got), 0);
  EXPECT_EQ(got, nullptr) << "unset";

  NVSET first = nullptr;
  dlow_nvs_set(&first, "UUID", "u1");
  dlow_nvs_set(&first, "MODEL_SIZE_DATA", "12");
  ASSERT_EQ(objSetNameValueSet(obj, "x0ModelInfos", first), 0);
  dlow_nvs_set(&first, "UUID", "changed after");
  NVSET second = nullptr;
  dlow_nvs_set(&second, "SOURCE_NUMBER", "7");
  ASSERT_EQ(objSetNameValueSet(obj, "x0ModelInfos", second), 0);
  ASSERT_EQ(objGetNameValueSet(obj, "x0ModelInfos", &got), 0);
  // The first set had two entries and the second has one. A merge would give three, so a size of 1
  // shows that the whole value was replaced.
  ASSERT_EQ(dlow_nvs_size(got), 1) << "the earlier entries are replaced, not merged";
  string v = nullptr;
  dlow_nvs_get(got, "SOURCE_NUMBER", &v);
  EXPECT_STREQ(v, "7");
  // The change from "7" to "8" goes to the set handed out only; the object must go on answering
  // "7".
  dlow_nvs_set(&got, "SOURCE_NUMBER", "8");
  string kept = nullptr;
  objNameValueGet(obj, "x0ModelInfos", "SOURCE_NUMBER", &kept);
  EXPECT_STREQ(kept, "7") << "the set handed out is the caller's own";

  ObjectPtr copy = nullptr;
  ASSERT_EQ(objCopy(obj, &copy), 0);
  objNameValueGet(copy, "x0ModelInfos", "SOURCE_NUMBER", &kept);
  EXPECT_STREQ(kept, "7");

  // A null set clears the attribute, so that it counts as null rather than as a set without
  // entries.
  ASSERT_EQ(objSetNameValueSet(obj, "x0ModelInfos", nullptr), 0);
  int isNull = 0;
  objIsAttributeNull(obj, "x0ModelInfos", &isNull);
  EXPECT_EQ(isNull, 1);
  EXPECT_NE(objSetNameValueSet(obj, "x0UseBomType", second), 0) << "not a name-value attribute";
  // Handing a set to the object does not give it away: `first` and `second` are still the test's
  // to destroy, like the set it was given.
  for (NVSET* s : {&first, &second, &got}) dlow_nvs_destroy(s);
  objDispose(obj);
  objDispose(copy);
}

}  // namespace
