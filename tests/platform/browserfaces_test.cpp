// What the browser draws for a tree item: the full inflate of an item asks its class for
// its name and icons; every draw keeps the name, icons and mark the object was drawn with
// (a redraw asks for name and icons again first); windows on a set of objects and the
// information window. The test class tstNode stands for an item class with its own name
// and icon implementations, written here as a test table.
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"
#include "support/uievents.h"

namespace {

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

std::string attr(ObjectPtr o, const char* a) {
  string v = nullptr;
  objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

// tstNode's name is "node " + its Name; its icons follow its mark; a Name "fail" refuses.
PLTstatus nodeName(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  integer* mfail = arg<integer*>(a, 1);
  const std::string name = attr(self, "Name");
  *mfail = name == "fail" ? 1001 : 0;
  return *mfail ? 0 : objSetAttribute(self, "DisplayedName", ("node " + name).c_str());
}

PLTstatus nodeIcons(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  *arg<integer*>(a, 1) = 0;
  const std::string base = attr(self, "tstMark") == "on" ? "marked" : "plain";
  PLTstatus st = objNameValueSet(self, "DisplayedIcons", "LargeIconName", (base + ".lbm").c_str());
  return st ? st : objNameValueSet(self, "DisplayedIcons", "SmallIconName", (base + ".sbm").c_str());
}

// An item class's own information window hands on to the platform's with the parent flag.
PLTstatus nodeInfo(void** a) {
  return _GetItemInfoAtClass("tstNode", 1, arg<ObjectPtr>(a, 0), arg<integer*>(a, 1));
}

const plttest::TestRow kRows[] = {
    {"tstNodeGetItemInfo", nodeInfo},
    {"tstNodeInflateDisplayedIcons", nodeIcons},
    {"tstNodeInflateDisplayedName", nodeName},
};
PLTstatus nodeLookup(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

class BrowserFaces : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(
        "class tstNode PdmItem dynamic\n"
        "attr tstNode Name string max 40\n"
        "attr tstNode tstMark string max 8\n"
        "attr tstNode DisplayedIcons nvs\n"
        "const tstNode BrowserMarkAttrC tstMark\n"
        "class tstPlain PdmItem dynamic\n"
        "class tstDoc PdmItem persistent\n"
        "attr tstDoc Name string max 40\n");
    openHome();
    registerLookup(nodeLookup);
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    PltHomeTest::TearDown();
  }
  ObjectPtr node(const char* obid, const char* name, const char* mark = "off", const char* cls = "tstNode") {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OBID", obid);
    if (std::string(cls) == "tstNode") {
      objSetAttribute(o, "Name", name);
      objSetAttribute(o, "tstMark", mark);
    }
    owned_.push_back(o);
    return o;
  }
  // What the object was last drawn with: name | icons | mark; "<never>" when not drawn.
  static std::string drawn(const char* obid) {
    string name = nullptr, icons = nullptr, mark = nullptr;
    if (uiBrowserDrawn(obid, &name, &icons, &mark) != 0) return "<never>";
    std::string out = std::string(name) + " | " + icons + " | " + mark;
    nlsStrFree(name);
    nlsStrFree(icons);
    nlsStrFree(mark);
    return out;
  }
  std::vector<ObjectPtr> owned_;
};

SetOfObjects setOf(std::initializer_list<ObjectPtr> objs) {
  SetOfObjects s = low_set_create(4);
  for (ObjectPtr o : objs) low_set_add(s, o);
  return s;
}

TEST_F(BrowserFaces, TheFullInflateOfATreeItemAsksItsClassForNameAndIcons) {
  ObjectPtr item = node("N1", "bolt", "on");
  integer mfail = -1;
  ASSERT_EQ(_InflateAllDynamicAttrsAtClass(nullptr, 0, item, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(attr(item, "DisplayedName"), "node bolt");
  string icon = nullptr;
  objNameValueGet(item, "DisplayedIcons", "LargeIconName", &icon);
  EXPECT_STREQ(icon, "marked.lbm");

  // An item class without implementations gets the platform's name; a stored item is no
  // tree item and keeps what it has.
  ObjectPtr plain = node("P1", nullptr, nullptr, "tstPlain");
  ASSERT_EQ(_InflateAllDynamicAttrsAtClass(nullptr, 0, plain, &mfail), 0);
  EXPECT_EQ(attr(plain, "DisplayedName"), "tstPlain P1");
  ObjectPtr doc = node("D1", nullptr, nullptr, "tstDoc");
  ASSERT_EQ(_InflateAllDynamicAttrsAtClass(nullptr, 0, doc, &mfail), 0);
  EXPECT_EQ(attr(doc, "DisplayedName"), "<none>");

  // The item's refusal is the inflate's, and the icons are not asked for then.
  ObjectPtr bad = node("N2", "fail", "on");
  ASSERT_EQ(_InflateAllDynamicAttrsAtClass(nullptr, 0, bad, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(objNameValueGet(bad, "DisplayedIcons", "LargeIconName", &icon), 0);
  EXPECT_EQ(icon, nullptr);
}

TEST_F(BrowserFaces, EachDrawKeepsTheNameIconsAndMarkTheObjectWasDrawnWith) {
  ObjectPtr top = node("TOP", "root");
  ObjectPtr a = node("A", "bolt");
  ObjectPtr b = node("B", "nut");
  objSetAttribute(a, "DisplayedName", "as given");
  SetOfObjects objs = setOf({a, b}), rels = setOf({node("R1", "r"), node("R2", "r")});
  EXPECT_EQ(drawn("A"), "<never>");
  ASSERT_EQ(uiExpandObject(objs, rels, top, "useslower"), 0);
  // Shown as the sender made them.
  EXPECT_EQ(drawn("A"), "as given |  | off");

  // Marked and redrawn: the redraw asks for name and icons again, on a copy.
  objSetAttribute(a, "tstMark", "on");
  integer mfail = -1;
  SetOfObjects one = setOf({a});
  ASSERT_EQ(_RefreshItObjSet("tstNode", 0, "tstNode", one, 1, 0, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(drawn("A"), "node bolt | LargeIconName=marked.lbm\nSmallIconName=marked.sbm | on");
  EXPECT_EQ(attr(a, "DisplayedName"), "as given") << "the sender's object is not changed";
  EXPECT_EQ(uiBrowserRedraws("A"), 1);

  objSetAttribute(a, "tstMark", "off");
  ASSERT_EQ(_RefreshItemD("tstNode", 0, "tstNode", one, nullptr, &mfail), 0);
  EXPECT_EQ(drawn("A"), "node bolt | LargeIconName=plain.lbm\nSmallIconName=plain.sbm | off");
  ASSERT_EQ(_RefreshItemD("tstNode", 0, "tstNode", nullptr, nullptr, &mfail), 0) << "nothing to redraw";
  EXPECT_EQ(mfail, 0);
  objSetAttribute(b, "tstMark", "on");
  ASSERT_EQ(_RefreshObjectDAtClass(nullptr, 0, b, 1, 0, &mfail), 0);
  EXPECT_EQ(drawn("B"), "node nut | LargeIconName=marked.lbm\nSmallIconName=marked.sbm | on");
  EXPECT_EQ(uiBrowserRedraws("A"), 2);
  EXPECT_EQ(uiBrowserRedraws("B"), 1);

  // A class that names no mark attribute draws none; a refused face is no draw.
  ObjectPtr plain = node("P", nullptr, nullptr, "tstPlain");
  ASSERT_EQ(_RefreshObjectDAtClass(nullptr, 0, plain, 1, 0, &mfail), 0);
  EXPECT_EQ(drawn("P"), "tstPlain P |  | ");
  objSetAttribute(b, "Name", "fail");
  SetOfObjects both = setOf({a, b});
  ASSERT_EQ(_RefreshItObjSet("tstNode", 0, "tstNode", both, 1, 0, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(uiBrowserRedraws("A"), 2);

  // Another session has drawn nothing.
  ASSERT_EQ(smSetSession("other", "host", "second"), 0);
  EXPECT_EQ(drawn("A"), "<never>");
  for (SetOfObjects* s : {&objs, &rels, &one, &both}) low_set_destroy(s);
}

TEST_F(BrowserFaces, BrowseItemSetDOpensANewCurrentWindowOnTheSet) {
  string before = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &before), 0);
  SetOfObjects objs = setOf({node("A", "bolt"), node("B", "nut")});
  integer mfail = -1;
  ASSERT_EQ(_BrowseItemSetD("tstNode", 0, "tstNode", objs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  string current = nullptr;
  ASSERT_EQ(smGetSessionCurWindowId(&current), 0);
  ASSERT_NE(current, nullptr);
  EXPECT_STRNE(current, before);
  string shown = nullptr;
  ASSERT_EQ(uiWindowObjects(current, &shown), 0);
  EXPECT_STREQ(shown, "tstNode A\ntstNode B\n");
  nlsStrFree(shown);
  ASSERT_EQ(uiWindowObjects(before, &shown), 0);
  EXPECT_STREQ(shown, "");
  nlsStrFree(shown);
  EXPECT_EQ(plttest::windowEvents(), (std::vector<std::string>{"open", "open"}));
  nlsStrFree(before);
  low_set_destroy(&objs);
}

TEST_F(BrowserFaces, TheInformationWindowShowsTheObjectAndItsClass) {
  integer mfail = -1;
  ASSERT_EQ(_GetItemInfoAtClass(nullptr, 0, node("P", nullptr, nullptr, "tstPlain"), &mfail), 0);
  // An item class's own implementation reaches the platform's with the parent flag.
  ASSERT_EQ(_GetItemInfoAtClass(nullptr, 0, node("A", "bolt"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  string shown = nullptr;
  ASSERT_EQ(uiItemInfoShown(&shown), 0);
  EXPECT_STREQ(shown, "tstPlain P\ntstNode A\n");
  nlsStrFree(shown);
}

TEST_F(BrowserFaces, LikeAttributesBrowserValuesAndBadArgumentLists) {
  ObjectPtr a = node("A", "bolt", "on"), b = node("B", "nut", "off");
  ObjectPtr doc = node("D", nullptr, nullptr, "tstDoc");
  objSetAttribute(doc, "Name", "sheet");
  ASSERT_EQ(objCopyLikeAttributes(b, a), 0);
  EXPECT_EQ(attr(b, "Name"), "bolt");
  EXPECT_EQ(attr(b, "tstMark"), "on");
  EXPECT_EQ(attr(b, "OBID"), "A");
  ASSERT_EQ(objCopyLikeAttributes(a, doc), 0);  // only what both classes have
  EXPECT_EQ(attr(a, "Name"), "sheet");
  EXPECT_EQ(attr(a, "tstMark"), "on");
  EXPECT_EQ(objCopyLikeAttributes(nullptr, doc), PLT_ERR_ARG);

  string v = nullptr;
  ASSERT_EQ(objGetBrowserAttribute(a, "tstMark", &v), 0);
  EXPECT_STREQ(v, "on");
  EXPECT_EQ(objGetBrowserAttribute(a, "NoSuch", &v), PLT_ERR_NOTFOUND);

  SetOfStrings bad = low_set_create_str(2);
  low_set_add_str(bad, "CreationDateTo");
  ASSERT_EQ(ulyFreeBadArgs(&bad), 0);
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(ulyFreeBadArgs(&bad), 0);
  EXPECT_EQ(ulyFreeBadArgs(nullptr), 0);

  testing::internal::CaptureStdout();
  ASSERT_EQ(objDump(doc), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Object of class tstDoc"), std::string::npos) << out;
  EXPECT_NE(out.find("  Name = sheet"), std::string::npos) << out;
  EXPECT_EQ(objDump(nullptr), PLT_ERR_ARG);
}

}  // namespace
