// The object manager's text forms: the file form and the string-set form byte for byte on
// a small fixture, round trips, and the readers' handling of malformed input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plt/set.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset_form.h"

namespace {

using plttest::str;

// Gives each file-form test a temporary directory of its own, made before the body and removed
// with its contents afterwards. A directory that can't be made fails fatally in SetUp, and gtest
// then skips the body, so path() isn't used with an empty dir_, which would name files in the root
// directory.
class SysObjFormFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/objsetform");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { plttest::removeTree(dir_); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string write(const char* name, const std::string& text) const {
    std::string p = path(name);
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete when its path goes to a reader. Binary mode keeps the bytes as given.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  std::string dir_;
};

// Keys e and a share bucket 1, so the set iterates e before a; slots likewise.
sysObjSet* fixture() {
  sysObjSet* set = sys_objset_create();
  sysObj* o = nullptr;
  sys_objset_obj_create(set, "a", &o);
  sys_obj_slot_set(o, "N", "");
  // b stays without slots, so both forms must show an object that is only a key.
  sys_objset_obj_create(set, "b", &o);
  sys_objset_obj_create(set, "e", &o);
  // a is set before e, and a new entry goes to the head of its chain, so e is iterated first.
  sys_obj_slot_set(o, "a", "x y");
  sys_obj_slot_set(o, "e", "{1} {2}");
  return set;
}

// Each object is an @key line, its slot lines and an empty line. The name stands in braces and the
// value raw after one blank, which stays even when the value is empty, as for N.
const char* const kFixtureFile =
    "@e\n"
    "{e} {1} {2}\n"
    "{a} x y\n"
    "\n"
    "@a\n"
    "{N} \n"
    "\n"
    "@b\n"
    "\n";

// Puts a whole set on one line, such as "@a: N=<>;". The angle brackets make empty values and
// outer blanks visible in a comparison.
std::string dump(sysObjSet* set) {
  std::string out;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(set, &objects)) {
    out += std::string("@") + sys_objset_key_cget(objects) + ":";
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(objects), &slots))
      out += std::string(" ") + sys_obj_slotname_cget(slots) + "=<" +
             sys_obj_slotvalue_cget(slots) + ">";
    out += ";";
  }
  return out;
}

TEST_F(SysObjFormFile, FileFormIsWrittenInIterationOrder) {
  sysObjSet* set = fixture();
  std::string p = path("out.txt");
  EXPECT_EQ(sys_objset_file_write1(set, p.c_str()), 1);
  EXPECT_EQ(plttest::slurp(p), kFixtureFile);

  testing::internal::CaptureStdout();
  // A null stream stands for standard output, while a null set, below, is refused with 0.
  EXPECT_EQ(sys_objset_file_write1_stream(set, nullptr), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kFixtureFile);

  EXPECT_EQ(sys_objset_file_write1(nullptr, p.c_str()), 0);
  EXPECT_EQ(sys_objset_file_write1_stream(nullptr, stdout), 0);
  // The directory "missing" doesn't exist, so the file can't be opened and the writer returns 0.
  EXPECT_EQ(sys_objset_file_write1(set, (dir_ + "/missing/x").c_str()), 0);
  sys_objset_rm(&set);
}

TEST_F(SysObjFormFile, FileFormRoundTrip) {
  sysObjSet* set = fixture();
  std::string p = path("round.txt");
  ASSERT_EQ(sys_objset_file_write1(set, p.c_str()), 1);
  sysObjSet* back = sys_objset_create();
  EXPECT_EQ(sys_objset_file_read1(back, p.c_str()), 1);
  // Entries read in file order go to the heads of their chains, so e and a swap places.
  EXPECT_EQ(dump(set), "@e: e=<{1} {2}> a=<x y>;@a: N=<>;@b:;");
  // The file lists e, a, b. Here a is stored after e and lands in front of it, and the slots of e
  // turn round likewise. The content is equal, but comparing the two dumps directly would fail.
  EXPECT_EQ(dump(back), "@a: N=<>;@e: a=<x y> e=<{1} {2}>;@b:;");
  sys_objset_rm(&back);
  sys_objset_rm(&set);
}

struct ReadCase {
  const char* name;
  const char* file;
  const char* objects;  // dump of the set read
  const char* printed;  // on standard output
};

TEST_F(SysObjFormFile, FileFormReader) {
  // For the joined lines, "{A} one \" loses its backslash and keeps the blank before it, and the
  // next line is trimmed to "two", giving "one two"; "x\" and "y" have no blank and give "xy". In
  // "{a} b} v" the first list element ends at the brace followed by a blank, so the name is "a"
  // and the rest, "b} v", is the value.
  const ReadCase cases[] = {
      {"lone @ ends the object", "# comment\n@K\n{A} x y  z\n@\n{B} 1\n", "@K: A=<x y  z>;", ""},
      {"a key twice merges", "@K\n{A} 1\n{B} 2\n\n@K\n{A} 3\n{C} 4\n", "@K: A=<3> B=<2> C=<4>;", ""},
      {"unmatched brace gives an empty value", "@K\n{A} {abc\n", "@K: A=<>;",
       "unmatched open brace in list\n"},
      {"white space around values goes", "  @K  \n   {A}    v  \t\n", "@K: A=<v>;", ""},
      {"backslash joins lines", "@K\n{A} one \\\n   two\n{B} x\\\ny\n", "@K: A=<one two> B=<xy>;",
       ""},
      {"slot lines before any key are ignored", "{A} 1\n@K\n", "@K:;", ""},
      {"name holding brace-blank is cut short", "@K\n{a} b} v\n", "@K: a=<b} v>;", ""},
      {"missing name gives an empty name", "@K\n{} v\n", "@K: =<v>;", ""},
      {"open continuation at the end is lost", "@K\n{A} 1\n{B} 2\\\n", "@K: A=<1>;", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string p = write("in.txt", c.file);
    sysObjSet* set = sys_objset_create();
    testing::internal::CaptureStdout();
    // Malformed content still returns 1; the unmatched brace shows only as a message on standard
    // output, which is why the read is captured.
    EXPECT_EQ(sys_objset_file_read1(set, p.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(dump(set), c.objects);
    sys_objset_rm(&set);
  }
}

TEST_F(SysObjFormFile, FileFormReaderAddsToTheSet) {
  sysObjSet* set = sys_objset_create();
  sysObj* o = nullptr;
  sys_objset_obj_create(set, "K", &o);
  sys_obj_slot_set(o, "old", "1");
  std::string p = write("add.txt", "@K\n{new} 2\n");
  EXPECT_EQ(sys_objset_file_read1(set, p.c_str()), 1);
  // The same pointer must come back: reading a key already in the set adds slots to the existing
  // object, so pointers held by callers stay good.
  EXPECT_EQ(sys_objset_obj_get(set, "K"), o);
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "old")), "1");
  EXPECT_EQ(str(sys_obj_slotvalue_get(o, "new")), "2");
  EXPECT_EQ(sys_objset_file_read1(set, (dir_ + "/absent").c_str()), 0);
  EXPECT_EQ(sys_objset_file_read1(nullptr, p.c_str()), 0);
  // The second "@K" merged and the two refused reads added nothing, so one object remains.
  EXPECT_EQ(sys_objset_obj_count(set), 1);
  sys_objset_rm(&set);
}

TEST(SysObjForm, OneLineForm) {
  sysObj* o = sys_obj_create();
  EXPECT_EQ(str(sys_obj_form1_create(o)), "");
  EXPECT_EQ(sys_obj_form1_create(nullptr), nullptr);
  sys_obj_slot_set(o, "a", "1");
  sys_obj_slot_set(o, "b", "2");
  // A blank precedes every pair, the first one too.
  EXPECT_EQ(str(sys_obj_form1_create(o)), " {{a} {1}} {{b} {2}}");
  sys_obj_slot_set(o, "c", "x y");
  sys_obj_slot_set(o, "d", "");
  sysObj* back = sys_obj_form1_read(sys_obj_form1_create(o));
  // Comparing the written forms checks the slot order as well as a value with a blank and an empty
  // one.
  EXPECT_EQ(str(sys_obj_form1_create(back)), str(sys_obj_form1_create(o)));
  sys_obj_rm(&back);
  sys_obj_rm(&o);
}

TEST(SysObjForm, OneLineReader) {
  // Empty or blank pairs are skipped, a missing value becomes empty and elements after the second
  // are ignored. An unmatched brace spoils the whole text: in the fifth row even the good pair {a}
  // {1} is lost.
  struct {
    const char* text;
    const char* form;  // the object read, written again
  } cases[] = {
      {" {{a} {1}} {{b} {x y}}", " {{a} {1}} {{b} {x y}}"},
      {"{{c}}", " {{c} {}}"},
      {"{} {{d} {2}}", " {{d} {2}}"},
      {"{   } {{d} {2} {extra}}", " {{d} {2}}"},
      {"{{a} {1}} {{a", ""},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    // The capture only keeps list messages out of the test's output; its text isn't compared.
    testing::internal::CaptureStdout();
    sysObj* o = sys_obj_form1_read(c.text);
    testing::internal::GetCapturedStdout();
    // Malformed and null text still yield an object, which the caller must remove.
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(str(sys_obj_form1_create(o)), c.form) << str(c.text);
    sys_obj_rm(&o);
  }
}

// Reads by position, because the form is positional: what an element means depends on those before
// it.
std::vector<std::string> elements_of(SetOfStrings set) {
  std::vector<std::string> out;
  for (int k = 0; k < low_set_size(set); ++k) out.push_back(str(low_set_get_str(set, k)));
  return out;
}

// Order and duplicates must survive, since a key, a slot name and a count may be the same text.
// The caller destroys the result.
SetOfStrings strings(const std::vector<const char*>& texts) {
  SetOfStrings set = low_set_create_str(static_cast<int>(texts.size()));
  for (const char* t : texts) low_set_add_str(set, t);
  return set;
}

TEST(SysObjForm, StringSetForm) {
  sysObjSet* set = fixture();
  const sysObjSet* readOnly = set;  // the conversion only reads its object manager
  const std::string before = dump(set);
  SetOfStrings form = vydut_conv_objmgr_to_strlist(readOnly);
  EXPECT_EQ(dump(set), before);
  // The object count comes first, then for each object its key, its slot count and that many name
  // and value pairs. Here "3" announces e, a and b; "e", "2" is followed by two pairs, and "b",
  // "0" by none.
  const std::vector<std::string> expected = {"3", "e", "2", "e", "{1} {2}", "a", "x y",
                                             "a", "1", "N", "",        "b", "0"};
  EXPECT_EQ(elements_of(form), expected);
  sysObjSet* back = vydut_conv_strlist_to_objmgr(form);
  EXPECT_EQ(dump(back), "@a: N=<>;@e: a=<x y> e=<{1} {2}>;@b:;");
  vydut_strset_destroy(&form);
  // The destroyer clears the caller's variable, so the second call gets null and must do nothing.
  EXPECT_EQ(form, nullptr);
  vydut_strset_destroy(&form);
  sys_objset_rm(&back);
  sys_objset_rm(&set);

  sysObjSet* empty = sys_objset_create();
  form = vydut_conv_objmgr_to_strlist(empty);
  EXPECT_EQ(elements_of(form), std::vector<std::string>{"0"});
  back = vydut_conv_strlist_to_objmgr(form);
  EXPECT_EQ(sys_objset_obj_count(back), 0);
  sys_objset_rm(&back);
  vydut_strset_destroy(&form);
  form = vydut_conv_objmgr_to_strlist(nullptr);
  EXPECT_EQ(elements_of(form), std::vector<std::string>{"0"});
  vydut_strset_destroy(&form);
  sys_objset_rm(&empty);
}

// Unlike the file reader, which merges a repeated key, this one replaces the object: K first holds
// a=1 and ends with b=2 alone. Counts are upper limits when the strings run out: with 3 slots
// announced and "a", "1", "b" left, b gets an empty value and no third slot is made.
TEST(SysObjForm, StringSetReader) {
  struct {
    const char* name;
    std::vector<const char*> texts;
    const char* objects;
  } cases[] = {
      {"one object without slots", {"1", "K", "0"}, "@K:;"},
      {"count 0", {"0", "K", "0"}, ""},
      {"count not a number", {"x", "K", "0"}, ""},
      {"a key read twice replaces", {"2", "K", "1", "a", "1", "K", "1", "b", "2"}, "@K: b=<2>;"},
      {"more objects announced than held", {"3", "K", "1", "a", "1"}, "@K: a=<1>;"},
      {"more slots announced than held", {"1", "K", "3", "a", "1", "b"}, "@K: a=<1> b=<>;"},
      {"slot count missing", {"1", "K"}, "@K:;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOfStrings form = strings(c.texts);
    sysObjSet* set = vydut_conv_strlist_to_objmgr(form);
    EXPECT_EQ(dump(set), c.objects);
    sys_objset_rm(&set);
    vydut_strset_destroy(&form);
  }
  // A null form gives an empty set that the caller still has to remove.
  sysObjSet* none = vydut_conv_strlist_to_objmgr(nullptr);
  EXPECT_EQ(sys_objset_obj_count(none), 0);
  sys_objset_rm(&none);
}

TEST(SysObjForm, StringSetPrintIsSilentWithoutTrace) {
  SetOfStrings form = strings({"1", "K", "0"});
  testing::internal::CaptureStdout();
  vydut_strset_print(form);
  vydut_strset_print(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  vydut_strset_destroy(&form);
}

}  // namespace
