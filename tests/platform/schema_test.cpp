// The schema: constants inherited and redefined, parents, class flags, attribute lengths,
// the subclass test, and the loader's refusals of malformed files.
#include <filesystem>
#include <fstream>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

class SchemaTest : public plttest::PltHomeTest {
 protected:
  // Gives the opened home's default meta. It is not the test's own, and none of these tests
  // disposes of it.
  MetaPtr meta() {
    MetaPtr m = nullptr;
    EXPECT_EQ(oiMetaGetDefaultMeta(&m), 0);
    return m;
  }
};

TEST_F(SchemaTest, ConstantsAreInheritedAndRedefinedBelow) {
  // x0WkBnch has its own g0WBInfoC, which wins over that of g0GenWB, and takes g4ItemRootNameC
  // unchanged. x0CTFile is not under g0GenWB, so g0WBInfoC does not exist for it.
  struct Case {
    const char* cls;
    const char* name;
    const char* value;  // null: no such constant
  } cases[] = {
      {"g0GenWB", "g0WBInfoC", "g0WBInfo"},
      {"x0WkBnch", "g0WBInfoC", "x0WBInfo"},
      {"g0GenWB", "g4ItemRootNameC", "WbRootItem"},
      {"x0WkBnch", "g4ItemRootNameC", "WbRootItem"},
      {"x0WkBnch", "g0CommC", "g0Comm"},
      {"x0CTFile", "g0WBInfoC", nullptr},
      {"x0WkBnch", "NoSuchC", nullptr},
  };
  MetaPtr m = meta();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.name);
    // Starts as a pointer that is never followed, so the null expected for a missing constant must
    // have been written by the call.
    string v = reinterpret_cast<string>(1);
    PLTstatus st = metaGetConstant(m, c.cls, c.name, &v);
    if (c.value) {
      ASSERT_EQ(st, 0);
      EXPECT_STREQ(v, c.value);
    } else {
      EXPECT_EQ(st, PLT_ERR_NOTFOUND);
      EXPECT_EQ(v, nullptr);
    }
  }
  string v = nullptr;
  // An unknown class and an unknown constant give the same status; a caller cannot tell them apart
  // by it.
  EXPECT_EQ(metaGetConstant(m, "NoSuchClass", "g0WBInfoC", &v), PLT_ERR_NOTFOUND);
}

TEST_F(SchemaTest, ParentsEndWithNullAtTheTop) {
  MetaPtr m = meta();
  std::vector<std::string> chain;
  string cls = const_cast<char*>("x0CTMod");
  while (cls) {
    chain.push_back(cls);
    // cls is both the class asked about and the place for its parent, so each round climbs one
    // step. At the top the call succeeds with null, which ends the loop, and a failure leaves the
    // test through ASSERT.
    ASSERT_EQ(metaGetParent(m, cls, &cls), 0);
  }
  EXPECT_EQ((std::vector<std::string>{"x0CTMod", "x0CTFile", "g0GenMod", "g0GenBin", "g0PdmItm", "g0PdmRt", "Online",
                                      "DataItem", "PdmItem", "PltRoot"}),
            chain);
  string p = nullptr;
  // An unknown class is an error, whereas a class without a parent is not.
  EXPECT_EQ(metaGetParent(m, "NoSuchClass", &p), PLT_ERR_NOTFOUND);
}

TEST_F(SchemaTest, SubclassTestIsAtOrBelow) {
  // A class counts as below itself, and the order of the arguments matters: x0CTFile is under
  // g0GenMod, so asking with x0CTFile as the ancestor gives 0.
  struct Case {
    const char* ancestor;
    const char* cls;
    int flag;
  } cases[] = {{"g0GenMod", "g0GenMod", 1}, {"g0GenMod", "x0CTMod", 1}, {"g0GenBin", "x0CTFile", 1},
               {"x0CTFile", "g0GenMod", 0}, {"g0GenWB", "x0CTFile", 0}, {"NoSuchClass", "x0CTFile", 0}};
  for (const Case& c : cases) {
    int flag = -1;
    EXPECT_EQ(ulyIsSubClass(c.ancestor, c.cls, &flag), 0) << c.ancestor << " " << c.cls;
    EXPECT_EQ(flag, c.flag) << c.ancestor << " " << c.cls;
  }
  int flag = -1;
  // The two names are treated differently: an unknown ancestor is a plain no with status 0, while
  // an unknown class is an error, with the flag still set to 0.
  EXPECT_EQ(ulyIsSubClass("g0GenMod", "NoSuchClass", &flag), PLT_ERR_NOTFOUND);
  EXPECT_EQ(flag, 0);
}

TEST_F(SchemaTest, PersistenceAndDynamismHoldForTheSubtree) {
  MetaPtr m = meta();
  // PdmItem and x0CTMod are persistent, yet g0PdmRt and g0PdmItm, which stand between them in the
  // parent chain, are neither persistent nor dynamic. Being below a persistent class is therefore
  // not enough to be persistent. PltRoot shows that a class can have neither flag.
  struct Case {
    const char* cls;
    int persistent, dynamic;
  } cases[] = {{"x0CTMod", 1, 0}, {"PdmItem", 1, 0}, {"x0WkBnch", 0, 1}, {"PltRoot", 0, 0},
               {"g0PdmRt", 0, 0}, {"g0PdmItm", 0, 0}, {"g0GenWB", 0, 1}};
  for (const Case& c : cases) {
    int p = -1, d = -1;
    ASSERT_EQ(metaClassIsPersistent(m, c.cls, &p), 0);
    ASSERT_EQ(metaIsClassDynamic(m, c.cls, &d), 0);
    EXPECT_EQ(p, c.persistent) << c.cls;
    EXPECT_EQ(d, c.dynamic) << c.cls;
  }
  int len = -1;
  EXPECT_EQ(metaMaxAttributeLength(m, "x0CTMod", "FullPath", &len), 0);  // inherited
  EXPECT_EQ(len, 1024);
  EXPECT_EQ(metaMaxAttributeLength(m, "x0CTMod", "NoSuchAttr", &len), PLT_ERR_NOTFOUND);
}

// The loader, on directories of the test's own.
class SchemaLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/pltschema-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { plttest::removeTree(dir_); }
  // Loads the text as a.schema next to whatever other files the test put in the directory, and
  // leaves constant k of class B in last_. A refused load does not touch last_, so read it only
  // after status 0.
  PLTstatus load(const std::string& text) {
    std::ofstream(dir_ + "/a.schema") << text;
    MetaPtr m = nullptr;
    PLTstatus st = metaLoad(dir_.c_str(), &m);
    if (st == 0) {
      string v = nullptr;
      // Copied into a std::string before the meta is disposed of below. A missing constant is
      // recorded as an empty text.
      last_ = metaGetConstant(m, "B", "k", &v) == 0 && v ? v : "";
    }
    metaDispose(&m);
    return st;
  }
  std::string dir_, last_;
};

TEST_F(SchemaLoaderTest, RefusesMalformedDeclarations) {
  // Each text is meant to break one rule and be valid otherwise. Classes may be used before their
  // declaration, so the second text fails for its loop and not for naming B early.
  const char* bad[] = {
      "class A Missing\n",                            // undeclared parent
      "class A B\nclass B A\n",                        // loop
      "class A -\nclass A -\n",                        // twice
      "class A - sticky\n",                            // unknown flag
      "class A - persistent dynamic\n",                // both
      "class A -\nattr A x float\n",                   // unknown kind
      "class A -\nattr A x string max zero\n",         // bad length
      "class A -\nattr B x string\n",                  // undeclared class
      "class A -\nconst A k \"open\n",                 // unterminated quote
      "klass A -\n",                                   // unknown declaration
      "class A -\nclass B -\nclass C A\nreparent C B\nreparent C A\n",  // moved twice
      "class A -\nreparent C A\n",                     // moves an undeclared class
      "class A -\nclass C A\nreparent C Missing\n",    // below an undeclared one
      "class A -\nclass C A\nreparent A C\n",          // into its own subtree
      "class A -\nclass C A\nreparent C\n",            // no parent
  };
  for (const char* text : bad) EXPECT_NE(load(text), 0) << text;
}

TEST_F(SchemaLoaderTest, ReadsQuotesCommentsAndAcrossFilesAndIgnoresOtherFiles) {
  // Class B is declared here while its constant is in a.schema, so the loader has to join the
  // files before it resolves names. This file stays for the second load too.
  std::ofstream(dir_ + "/z.schema") << "class B A\n";
  // No valid declaration: both loads below would fail if the loader read files with another
  // ending.
  std::ofstream(dir_ + "/x.msgdecl") << "this is not a schema line\n";
  // Covers a comment on a line of its own, escaped quotes inside a quoted value, and a comment
  // after the closing quote.
  EXPECT_EQ(load("# top\nclass A - abstract\nconst B k \"two \\\"words\\\"\" # comment\n"), 0);
  EXPECT_EQ(last_, "two \"words\"");
  EXPECT_EQ(load("class A -\nconst B k \"\"\nprompt A \"later\"\n"), 0);
  EXPECT_EQ(last_, "");  // an empty constant is a value
}

// A layer on top moves a lower layer's class below one of its own; without that layer's
// file the class keeps its declared parent. The files' order does not matter.
TEST_F(SchemaLoaderTest, AReparentedClassTakesItsNewParentsConstantsAndAttributes) {
  // Alone, this layer puts R directly under G, so R gets "lower" for k.
  const std::string lower =
      "class A -\nclass G A\nclass R G dynamic\nconst G k \"lower\"\nattr R own string\n";
  // P slips in between: R's chain becomes R, P, G, A. The nearest k is now P's "upper", and extra
  // is inherited from P.
  const std::string upper = "class P G\nconst P k \"upper\"\nattr P extra string\nreparent R P\n";
  // The file names set the order: in the last row the upper layer is a.schema and comes before the
  // lower one, so it moves R before R is declared.
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;
    const char* parent;
    const char* k;
    bool extra;
  } cases[] = {
      {"the lower layer alone", {{"a", lower}}, "G", "lower", false},
      {"the upper layer after it", {{"a", lower}, {"b", upper}}, "P", "upper", true},
      {"the upper layer first", {{"b", lower}, {"a", upper}}, "P", "upper", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts from an empty directory, so that a row loads its own files and none of the previous
    // row's.
    plttest::removeTree(dir_);
    std::filesystem::create_directories(dir_);
    for (const auto& [name, text] : c.files) std::ofstream(dir_ + "/" + name + ".schema") << text;
    MetaPtr m = nullptr;
    ASSERT_EQ(metaLoad(dir_.c_str(), &m), 0);
    string parent = nullptr, k = nullptr;
    int dynamic = 0, len = -1;
    EXPECT_EQ(metaGetParent(m, "R", &parent), 0);
    EXPECT_STREQ(parent, c.parent);
    EXPECT_EQ(metaGetConstant(m, "R", "k", &k), 0);
    EXPECT_STREQ(k, c.k);
    // R is declared dynamic itself and P is not, so the move must leave R's flag as it was.
    EXPECT_EQ(metaIsClassDynamic(m, "R", &dynamic), 0);
    EXPECT_EQ(dynamic, 1) << "the class keeps its own flags";
    EXPECT_EQ(metaMaxAttributeLength(m, "R", "own", &len), 0);
    // The lookup succeeds exactly when R is under P; own, declared on R, is found in either case.
    EXPECT_EQ(metaMaxAttributeLength(m, "R", "extra", &len) == 0, c.extra);
    metaDispose(&m);
  }
}

}  // namespace
