// The schema's value sets, prompts and attribute lengths by name, and the loader's
// refusal of value sets and prompts declared twice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plt/plt.h"
#include "support/testfiles.h"

namespace {

// Loads schemas from a directory of its own, so no opened home is needed.
class SchemaLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/pltlookups-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    metaDispose(&meta_);
    plttest::removeTree(dir_);
  }
  // Replaces the whole schema: the file is truncated, and the previous meta is disposed of before
  // its pointer is overwritten. The temporary stream closes at the end of its statement, so the
  // text is on disk when metaLoad reads it. On a first call meta_ is still null.
  PLTstatus load(const std::string& text) {
    std::ofstream(dir_ + "/a.schema", std::ios::trunc) << text;
    metaDispose(&meta_);
    return metaLoad(dir_.c_str(), &meta_);
  }
  std::string dir_;
  MetaPtr meta_ = nullptr;
};

// "name" has a maximum and is inherited by B, while "free" and "label" have none. One prompt
// belongs to an attribute and one to a class, and "Nothing" is a value set without values.
const char kSchema[] =
    "class A - dynamic\n"
    "class B A\n"
    "attr A name string max 20\n"
    "attr B free string\n"
    "attr B label string\n"
    "prompt label \"The label\"\n"
    "prompt B \"Class B\"\n"
    "valueset Rels AssmStrc usesAssm \"Part Doc\" DocumentsOfPart\n"
    "valueset Nothing\n";

TEST_F(SchemaLookups, AValueSetIsANewStringSetInDeclarationOrder) {
  ASSERT_EQ(load(kSchema), 0);
  SetOfStrings values = nullptr;
  ASSERT_EQ(metaGetValueSet(meta_, "Rels", &values), 0);
  std::vector<std::string> got;
  for (int i = 0; i < low_set_size(values); ++i) got.push_back(low_set_get_str(values, i));
  EXPECT_EQ(got, (std::vector<std::string>{"AssmStrc", "usesAssm", "Part Doc", "DocumentsOfPart"}));
  // The set belongs to the caller, who destroys it before reusing the variable.
  low_set_destroy(&values);

  ASSERT_EQ(metaGetValueSet(meta_, "Nothing", &values), 0);
  // A declared but empty set comes back as an empty set, which tells it apart from an unknown
  // name, where the pointer is null.
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(low_set_size(values), 0);
  low_set_destroy(&values);

  // A pointer value that is never followed; it shows that a failed lookup clears the result
  // instead of leaving it alone.
  values = reinterpret_cast<SetOfStrings>(1);
  EXPECT_EQ(metaGetValueSet(meta_, "NoSuchSet", &values), PLT_ERR_NOTFOUND);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(metaGetValueSet(meta_, nullptr, &values), PLT_ERR_ARG);
}

TEST_F(SchemaLookups, APromptIsDeclaredOrTheTagsOwnName) {
  ASSERT_EQ(load(kSchema), 0);
  // A, free and name are declared without a prompt and answer with their own name. "unknown" is
  // declared nowhere, so it has nothing to fall back on.
  struct Case {
    const char* tag;
    PLTstatus status;
    const char* prompt;
  } cases[] = {
      {"label", 0, "The label"}, {"B", 0, "Class B"}, {"A", 0, "A"},
      {"free", 0, "free"},       {"name", 0, "name"}, {"unknown", PLT_ERR_NOTFOUND, nullptr},
  };
  for (const Case& c : cases) {
    string prompt = reinterpret_cast<string>(1);
    EXPECT_EQ(metaGetPromptFromTag(meta_, c.tag, &prompt), c.status) << c.tag;
    if (c.prompt) EXPECT_STREQ(prompt, c.prompt) << c.tag;
    else EXPECT_EQ(prompt, nullptr) << c.tag;
  }
}

TEST_F(SchemaLookups, AnAttributesMaximumLengthIsADecimalTextOrAStar) {
  ASSERT_EQ(load(kSchema), 0);
  struct Case {
    const char* attr;
    PLTstatus status;
    const char* length;
  } cases[] = {{"name", 0, "20"}, {"free", 0, "*"}, {"unknown", PLT_ERR_NOTFOUND, nullptr}};
  // The lookup takes an attribute name without a class. "max 20" comes back as the text "20", and
  // an attribute without a maximum as "*".
  for (const Case& c : cases) {
    string length = reinterpret_cast<string>(1);
    EXPECT_EQ(metaGetAttrMaxLength(meta_, c.attr, &length), c.status) << c.attr;
    if (c.length) EXPECT_STREQ(length, c.length) << c.attr;
    else EXPECT_EQ(length, nullptr) << c.attr;
    // The length is a text the caller frees, unlike the prompt in the test above.
    if (c.length) nlsStrFree(length);
  }
}

TEST_F(SchemaLookups, ValueSetsAndPromptsDeclaredTwiceAreRefused) {
  // The last two texts are incomplete rather than doubled: a prompt without its text and a value
  // set without a name.
  for (const char* text : {"valueset V a\nvalueset V b\n", "prompt x \"one\"\nprompt x \"two\"\n",
                           "prompt x\n", "valueset\n"})
    EXPECT_NE(load(text), 0) << text;
}

}  // namespace

// Value-list attributes: a user-interface text to its stored value and back, inherited by
// subclasses and replaced by a subclass's own list; any other text unchanged.
TEST(SchemaValueLists, TextsTranslateBothWaysAlongTheClassChain) {
  const std::string dir = plttest::makeTempDir("/tmp/pltvaluelists-");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/a.schema") << "class A - dynamic\nclass B A\nclass C B\n"
                                      "attr A mark string\nattr A note string\n"
                                      "valuelist A mark x4MarkOn \"Marked\" x4MarkOff \"Not marked\"\n"
                                      "valuelist C mark x4MarkOn \"Selected\"\n";
  MetaPtr meta = nullptr;
  ASSERT_EQ(metaLoad(dir.c_str(), &meta), 0);
  // The nearest list on the way up is used alone, without merging. C lists x4MarkOn only, so "Not
  // marked" on C comes back unchanged although A's list has it, while B has no list and uses A's.
  struct Case {
    const char* cls;
    const char* attr;
    const char* ui;
    const char* db;  // what metaTrnUitoDb answers for ui
  } cases[] = {
      {"A", "mark", "Marked", "x4MarkOn"},
      {"B", "mark", "Not marked", "x4MarkOff"},   // inherited
      {"C", "mark", "Selected", "x4MarkOn"},      // the subclass's own list
      {"C", "mark", "Not marked", "Not marked"},  // not in C's own list
      {"A", "mark", "x4MarkOn", "x4MarkOn"},      // a stored value is no user-interface text
      {"A", "note", "Marked", "Marked"},          // an attribute without list
      {"A", "mark", "", ""},
  };
  for (const Case& c : cases) {
    string out = nullptr;
    ASSERT_EQ(metaTrnUitoDb(meta, c.cls, c.attr, c.ui, &out), 0) << c.cls << " " << c.ui;
    EXPECT_STREQ(out, c.db) << c.cls << " " << c.ui;
    // The result is the caller's to free even when it equals the input.
    nlsStrFree(out);
  }
  // The same rule in the other direction: x4MarkOff is unknown to C's own list and passes through,
  // where B still finds A's text for it.
  struct Back {
    const char* cls;
    const char* db;
    const char* ui;
  } back[] = {{"A", "x4MarkOn", "Marked"}, {"B", "x4MarkOff", "Not marked"}, {"C", "x4MarkOn", "Selected"},
              {"C", "x4MarkOff", "x4MarkOff"}, {"A", "other", "other"}};
  for (const Back& b : back) {
    string out = nullptr;
    ASSERT_EQ(metaTrnDbtoUi(meta, b.cls, "mark", b.db, &out), 0) << b.cls << " " << b.db;
    EXPECT_STREQ(out, b.ui) << b.cls << " " << b.db;
    nlsStrFree(out);
  }
  // A null text succeeds and gives null, where an empty text gave an empty one.
  string out = nullptr;
  EXPECT_EQ(metaTrnUitoDb(meta, "A", "mark", nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
  // An unknown class or attribute is an error. That differs from a known attribute without a list,
  // such as note, whose text passes unchanged.
  EXPECT_EQ(metaTrnUitoDb(meta, "Nope", "mark", "Marked", &out), PLT_ERR_NOTFOUND);
  EXPECT_EQ(metaTrnDbtoUi(meta, "A", "nope", "x4MarkOn", &out), PLT_ERR_NOTFOUND);
  EXPECT_EQ(out, nullptr);
  // The variable is loaded again below, so the first meta has to go before that.
  metaDispose(&meta);

  // A list for an attribute the class lacks, an odd value without its text and a second
  // list on one class are refused.
  for (const char* bad : {"valuelist A nope v \"V\"\n", "valuelist A mark v\n",
                          "valuelist A mark v \"V\"\nvaluelist A mark w \"W\"\n"}) {
    // The bad line follows a valid class A with its attribute mark, so the refusal comes from the
    // value list and not from something undeclared around it.
    std::ofstream(dir + "/a.schema", std::ios::trunc) << "class A - dynamic\nattr A mark string\n" << bad;
    EXPECT_NE(metaLoad(dir.c_str(), &meta), 0) << bad;
    metaDispose(&meta);
  }
  plttest::removeTree(dir);
}

TEST_F(SchemaLookups, MetaIsClassTellsWhetherTheSchemaDeclaresAClass) {
  ASSERT_EQ(load(kSchema), 0);
  int flag = -1;
  ASSERT_EQ(metaIsClass(meta_, "B", &flag), 0);
  EXPECT_EQ(flag, 1);
  // An undeclared name is an answer and no error: status 0 with flag 0. Callers must look at the
  // flag, not the status.
  ASSERT_EQ(metaIsClass(meta_, "ItmToVis", &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(metaIsClass(meta_, "name", &flag), 0) << "an attribute is no class";
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(metaIsClass(nullptr, "B", &flag), PLT_ERR_ARG);
}

TEST_F(SchemaLookups, AnAttributesKindAndDataTypeAndTheCommonClassOfSeveral) {
  // Adds the chain D, C, A beside B, which is also under A, and a second root E that shares no
  // ancestor with them.
  ASSERT_EQ(load(std::string(kSchema) +
                 "attr A count integer\nattr A parts objects\nattr A codes list\n"
                 "class C A\nclass D C\nclass E -\n"),
            0);
  // For strings the data type depends on the maximum: name, with max 20, is "string", and free,
  // without one, is "1stringstar".
  struct Case {
    const char* cls;
    const char* attr;
    const char* kind;
    const char* type;
  } cases[] = {
      {"A", "name", "4NameValuePair", "string"},
      {"B", "free", "4NameValuePair", "1stringstar"},  // no maximum declared
      {"B", "name", "4NameValuePair", "string"},       // inherited
      {"A", "count", "4NameValuePair", "integer"},
      {"A", "parts", "SetOfObjects", "object"},
      {"A", "codes", "List", "string"},
  };
  for (const Case& c : cases) {
    string kind = nullptr, type = nullptr;
    ASSERT_EQ(metaGetAttributeTypes(meta_, c.cls, c.attr, &kind, &type), 0) << c.attr;
    EXPECT_STREQ(kind, c.kind) << c.attr;
    EXPECT_STREQ(type, c.type) << c.attr;
  }
  string kind = nullptr, type = nullptr;
  // Inheritance runs downwards only: free is declared on B, so its parent A does not have it.
  EXPECT_EQ(metaGetAttributeTypes(meta_, "A", "free", &kind, &type), PLT_ERR_NOTFOUND) << "B's own";
  EXPECT_EQ(kind, nullptr);

  // The answer is the nearest class at or above every one in the list. D leads to C and A, B leads
  // to A, so the two meet at A; C and D meet at C itself, since a class counts as its own
  // ancestor.
  struct Common {
    std::vector<const char*> classes;
    PLTstatus status;
    const char* common;
  } commons[] = {
      {{"D"}, 0, "D"},
      {{"D", "B"}, 0, "A"},
      {{"C", "D"}, 0, "C"},
      {{"D", "C", "B"}, 0, "A"},
      {{"D", "E"}, PLT_ERR_NOTFOUND, nullptr},  // two trees
      {{"D", "Nope"}, PLT_ERR_NOTFOUND, nullptr},
      {{}, PLT_ERR_ARG, nullptr},
  };
  for (const Common& c : commons) {
    // In the last row the set exists but holds no class, and that is an argument error rather than
    // a failed search.
    SetOfStrings list = low_set_create_str(4);
    for (const char* n : c.classes) low_set_add_str(list, n);
    string common = nullptr;
    EXPECT_EQ(metaGetCommonClass(meta_, list, &common), c.status);
    if (c.common) EXPECT_STREQ(common, c.common);
    else EXPECT_EQ(common, nullptr);
    low_set_destroy(&list);
  }
}
