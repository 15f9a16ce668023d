// The DMU files as the neighbourhood search reads them: names split, the files of a part
// revision listed, the files that hold given models (field 3 whole), one file read and
// checked with the distance factor, its lines split, turned into boxes (plain decimals
// only, whatever the locale) and into hit OBIDs.
#include <clocale>
#include <fstream>

#include "dmu_fixture.h"
#include "vyd/vydutil/x7DMUFnc.h"

namespace {

using dmu::Strings;

// Copies the strings and leaves the set with its owner, so the caller still has to destroy it.
Strings contents(SetOfStrings s) {
  Strings out;
  for (int i = 0; i < low_set_size(s); ++i) out.push_back(low_set_get_str(s, i));
  return out;
}

// Copies the strings before the set is destroyed, so the result outlives it. The set is gone
// afterwards: drain each one once, and do not destroy it again.
Strings drained(SetOfStrings* s) {
  Strings out;
  for (int i = 0; i < low_set_size(*s); ++i) out.push_back(low_set_get_str(*s, i));
  low_set_destroy(s);
  return out;
}

class DmuFiles : public dmu::DmuTest {
 protected:
  // Set in the constructor so that a derived fixture can append to it in its own. The closing
  // newline matters, because appended settings start right behind it.
  DmuFiles() { config_ = "VYD_DMU_VAULT_LOC=v1\n"; }
  // Writes below the local directory that the readers see as /data/dmu on the host. An empty list
  // still creates the file, and the stream is closed on return, so a reader called next finds it
  // complete.
  void put(const std::string& name, const Strings& lines) {
    std::ofstream out(dir_ + "/hosts/ux/data/dmu/" + name);
    for (const std::string& l : lines) out << l << "\n";
  }
  // Messages pile up during a test, so a case that expects silence has to compare their count
  // before and after the call; this gives only the newest, as id, blank and inserts.
  std::string lastShown() {
    const auto shown = shownTexts();
    return shown.empty() ? "" : shown.back().id + " " + shown.back().inserts;
  }
};

// Twelve numbers: the first nine are the 3x3 part of the position, here the identity, and the last
// three are the move (10, 20, 30).
const char kPos[] = "{1} {0} {0} {0} {1} {0} {0} {0} {1} {10} {20} {30}";

TEST_F(DmuFiles, NamesSplitAtTheSeparator) {
  // Only the first two separators split, so a context may contain the separator itself:
  // 4711_B_x_y.dmu gives the context x_y. The extension is dropped whether or not there is a
  // context.
  struct Case {
    const char* name;
    const char *part, *rev, *ctx;
  } cases[] = {{"4711_B_prod", "4711", "B", "prod"}, {"4711_B_prod.dmu", "4711", "B", "prod"},
               {"4711_B", "4711", "B", ""},          {"4711_B.dmu", "4711", "B", ""},
               {"4711_B_x_y.dmu", "4711", "B", "x_y"}};
  for (const Case& c : cases) {
    string p = nullptr, r = nullptr, x = nullptr;
    integer mfail = -1;
    ASSERT_EQ(x7SplitDMUFileName(c.name, &p, &r, &x, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(taken(p) + "|" + taken(r) + "|" + taken(x), std::string(c.part) + "|" + c.rev + "|" + c.ctx) << c.name;
  }
  // A name without the separator is a failure told through mfail; the return value stays 0, the
  // part stays null and the message carries both the name and the separator looked for.
  string p = nullptr, r = nullptr, x = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7SplitDMUFileName("4711B", &p, &r, &x, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(lastShown(), "32Neighbour020 FILE=4711B\nSEP=_");
}

TEST_F(DmuFiles, ThePartRevisionsFilesAreListedWithTheirContexts) {
  // Two of the six files belong in the list. 4711_BC.dmu is there because a bare prefix match on
  // 4711_B would take it for revision B; the .rpt and .txt files must fall out by their extension.
  for (const char* f : {"4711_B.dmu", "4711_B_prod.dmu", "4711_B.rpt", "4711_B_prod.rpt", "4711_BC.dmu",
                        "4711_B_prod.txt"})
    put(f, {});
  SetOfStrings paths = nullptr, contexts = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7GetDMUPaths("4711", "B", &paths, &contexts, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Both sets run in step: entry i of the contexts belongs to path i. A file without a context
  // therefore adds an empty string instead of being left out.
  EXPECT_EQ(drained(&paths), (Strings{"/data/dmu/4711_B.dmu", "/data/dmu/4711_B_prod.dmu"}));
  EXPECT_EQ(drained(&contexts), (Strings{"", "prod"}));
}

TEST_F(DmuFiles, AFileHoldsAModelOnlyWhereField3IsItsObid) {
  // Fields count from 0, so field 3 is the one behind the third semicolon. A_1 holds 123 and 7,
  // B_1 holds 12 and 7, with the 7 ending its line without a separator, and C_1 has no field 3 at
  // all.
  put("A_1.dmu", {"{0};a;p;123;;;p;", "{1};b;p;7;;;p;"});
  put("B_1.dmu", {"{0};a;p;12;;;p;", "{1};b;p;7"});
  put("C_1.dmu", {"{0};a;p"});
  ObjectPtr m12 = make("x0CatCgr", {{"OBID", "12"}}), m7 = make("x0CatCgr", {{"OBID", "7"}});
  // Model 12 must not be found in 123, so A_1 drops out. With two models a file has to hold both,
  // though on different lines: A_1 has 7 but lacks 12, leaving B_1. With no models there is
  // nothing to miss and every file is listed.
  struct Case {
    std::vector<ObjectPtr> models;
    Strings files;
  } cases[] = {{{m12}, {"B_1"}}, {{m7}, {"A_1", "B_1"}}, {{m12, m7}, {"B_1"}}, {{}, {"A_1", "B_1", "C_1"}}};
  for (const Case& c : cases) {
    SetOfObjects models = low_set_create(2);
    for (ObjectPtr m : c.models) low_set_add(models, m);
    SetOfStrings found = low_set_create_str(1);
    integer mfail = -1;
    ASSERT_EQ(x7GetDMUPathsForModel(models, nullptr, &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(drained(&found), c.files);
    low_set_destroy(&models);
  }
}

TEST_F(DmuFiles, AFileIsReadWithItsLineCheckAndTheDistanceFactor) {
  // The number in braces at the start of a line must equal its index from 0. In the bad file the
  // third line says {3} where {2} is due, hence LINE=2 and PATTERN={2} below.
  put("4711_B.dmu", {std::string("{0};a;p;m1;") + kPos + ";{0} {0} {0} {1} {1} {1};p;", "{1};b;p;m2"});
  put("4711_B_bad.dmu", {"{0};a", "{1};b", "{3};c"});
  put("4711_B_empty.dmu", {});
  put("4711_B_x_y.dmu", {"{0};c;p;m3"});
  // A factor that is absent or empty counts as 1. A file that does not exist is no failure: mfail
  // is 0, found is 0 and a message is shown. A context with a path step or a newline is refused
  // with the factor still at its starting -7.
  struct Case {
    const char *ctx, *factor;
    integer mfail;
    int found;
    double dmuFactor;
    size_t lines;
    const char* shown;
  } cases[] = {
      {"", "2.5", 0, 1, 2.5, 2, ""},
      {"", nullptr, 0, 1, 1, 2, ""},
      {"empty", "", 0, 1, 1, 0, ""},
      {"bad", nullptr, 1001, 0, 0, 3, "32Neighbour025 LINE=2\nPATTERN={2}"},
      {"none", "2.5", 0, 0, 2.5, 0, "32Neighbour015 PARTNUMBER=4711"},
      {"x_y", nullptr, 0, 1, 1, 1, ""},
      {"../x", nullptr, 1001, 0, -7, 0, "Neighbour032 NAME=context"},
      {"x\ny", nullptr, 1001, 0, -7, 0, "Neighbour032 NAME=context"},
  };
  for (const Case& c : cases) {
    setPref("x0DmuPrf", {{"x1DmuFactor", c.factor}});
    SetOfStrings lines = nullptr;
    string path = nullptr;
    // No row's preference gives -7, so finding it after the call proves that the factor was not
    // written.
    double factor = -7;
    int found = 0;
    integer mfail = -1;
    const size_t before = shownTexts().size();
    ASSERT_EQ(x7GetDMUExport("4711", "B", c.ctx, &lines, &path, &factor, &found, &mfail), 0) << c.ctx;
    EXPECT_EQ(mfail, c.mfail) << c.ctx;
    EXPECT_EQ(found, c.found) << c.ctx;
    EXPECT_EQ(factor, c.dmuFactor) << c.ctx;
    EXPECT_EQ(static_cast<size_t>(low_set_size(lines)), c.lines) << c.ctx;
    EXPECT_EQ(shownTexts().size() > before ? lastShown() : "", c.shown) << c.ctx;
    low_set_destroy(&lines);
    nlsStrFree(path);
  }
}

// The DMU readers' own bound from an export budget of 1,000 lines: 2,001,000 bytes, past
// the bound of the other files from outside, set to 1 MiB.
class BoundedDmuFiles : public DmuFiles {
 protected:
  // Appends, since an assignment would drop the vault setting made by the base class.
  BoundedDmuFiles() { config_ += "VYD_MAX_READ_FILE_MB=1\nVYD_DMU_MAX_OCCURRENCES=1000\n"; }
  // No newline follows the padding, so the file size is exactly the first line, one newline and
  // the padding.
  void pad(const std::string& name, const std::string& first, const std::string& padding) {
    std::ofstream(dir_ + "/hosts/ux/data/dmu/" + name) << first << "\n" << padding;
  }
};

// Both readers keep the file's lines: within their own bound the file is read whatever the
// other files' bound; past it the file is refused with the bound named, never taken as a
// file without the models or without lines.
TEST_F(BoundedDmuFiles, AFilePastTheDmuBoundIsRefusedByBothReaders) {
  const std::string first = std::string("{0};a;p;m1;") + kPos + ";{0} {0} {0} {1} {1} {1};p;";
  constexpr size_t kDmuBound = 1000 * 2001;  // the budget of lines of 1999 characters and CR LF
  // The size is first.size() + 1 + 3 + the run of x. With the run at bound - first.size() - 3 that
  // makes the bound plus 1; with - 4 it is the bound itself. The padding starts with {1} so that
  // the line check accepts it as the second line.
  struct Case {
    const char* name;
    std::string padding;
    integer mfail;
  } cases[] = {
      {"one byte over", "{1}" + std::string(kDmuBound - first.size() - 3, 'x'), 1001},
      {"at the bound, past the other files' bound", "{1}" + std::string(kDmuBound - first.size() - 4, 'x'), 0},
  };
  ObjectPtr m1 = make("x0CatCgr", {{"OBID", "m1"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pad("4711_B.dmu", first, c.padding);
    const std::string shown = c.mfail ? "23x0WkBnch071 FILE=/data/dmu/4711_B.dmu\nLIMIT=1" : "";
    SetOfStrings lines = nullptr;
    string path = nullptr;
    double factor = -7;
    // Starts at -1 because 0 already means that there is no such file; a refused file must leave
    // it alone.
    int found = -1;
    integer mfail = -1;
    size_t before = shownTexts().size();
    ASSERT_EQ(x7GetDMUExport("4711", "B", "", &lines, &path, &factor, &found, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(found, c.mfail ? -1 : 1) << "a refused file is not answered as found";
    EXPECT_EQ(lines == nullptr, c.mfail != 0);
    EXPECT_EQ(shownTexts().size() > before ? lastShown() : "", shown);
    low_set_destroy(&lines);
    nlsStrFree(path);
    SetOfObjects models = low_set_create(1);
    low_set_add(models, m1);
    SetOfStrings holding = nullptr;
    mfail = -1;
    // Counted anew, because in the refused case the first reader has already shown the same
    // message, which would otherwise pass for this reader's.
    before = shownTexts().size();
    ASSERT_EQ(x7GetDMUPathsForModel(models, nullptr, &holding, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(contents(holding), c.mfail ? Strings{} : Strings{"4711_B"});
    EXPECT_EQ(shownTexts().size() > before ? lastShown() : "", shown);
    low_set_destroy(&holding);
    low_set_destroy(&models);
  }
}

// There is one piece more than there are separators, empty ones included, so a field keeps its
// index when those before it are empty. Even an empty text gives one empty piece.
TEST(DmuSplit, PiecesKeepTheirPlaces) {
  struct Case {
    const char *text, *sep;
    Strings pieces;
  } cases[] = {{"a;;b", ";", {"a", "", "b"}}, {"a;", ";", {"a", ""}}, {"", ";", {""}}, {"1,2", ",", {"1", "2"}}};
  for (const Case& c : cases) {
    SetOfStrings pieces = nullptr;
    integer mfail = -1;
    ASSERT_EQ(x7SplitString(c.text, c.sep, &pieces, &mfail), 0);
    EXPECT_EQ(drained(&pieces), c.pieces) << c.text;
  }
}

struct Filled {
  integer mfail = -1;
  std::vector<objekt3d> boxes;
};

Filled fill(const Strings& lines) {
  SetOfStrings set = low_set_create_str(4);
  for (const std::string& l : lines) low_set_add_str(set, l.c_str());
  Filled f;
  // Sized in full before the addresses are taken: growing the vector later would move the boxes
  // and leave the pointers in list dangling.
  f.boxes.assign(lines.size(), objekt3d{});
  std::vector<objekt3d*> list;
  for (objekt3d& b : f.boxes) list.push_back(&b);
  EXPECT_EQ(x7Fill3DObjs(set, list.data(), &f.mfail), 0);
  low_set_destroy(&set);
  return f;
}

class DmuBoxes : public DmuFiles {};

TEST_F(DmuBoxes, APositionAndABoxAreReadColumnByColumn) {
  // The box numbers may have a leading blank, a sign, an exponent or a tail: {+2.5e1} is 25 and
  // {3x} is 3. The first three go to pkt[0], the last three to pkt[1].
  const Filled f = fill({std::string("{0};a;p;m;") + kPos + ";{ -1} {+2.5e1} {3x} {4} {5} {6};p;"});
  ASSERT_EQ(f.mfail, 0);
  const objekt3d& b = f.boxes[0];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(b.lage[r][c], r == c ? 1 : 0);
  EXPECT_EQ(b.lage[0][3], 10);
  EXPECT_EQ(b.lage[1][3], 20);
  EXPECT_EQ(b.lage[2][3], 30);
  EXPECT_EQ(b.pkt[0][0], -1);
  EXPECT_EQ(b.pkt[0][1], 25);
  EXPECT_EQ(b.pkt[0][2], 3) << "the valid start";
  EXPECT_EQ(b.pkt[1][2], 6);
  EXPECT_EQ(b.BB, 1);
}

TEST_F(DmuBoxes, OnlyPlainDecimalsAreBoxNumbers) {
  // The C library's strtod would accept nan, inf and 0x10, and 1e999 overflows a double. Such a
  // number costs the body its box (BB is 0) but does not fail the file, and 0x10 is not read as 0
  // with a tail, the way 3x is read as 3.
  for (const char* odd : {"", "nan", "inf", "-inf", "0x10", "1e999", "abc"}) {
    const Filled f = fill({std::string("{0};a;p;m;") + kPos + ";{0} {0} {" + odd + "} {1} {1} {1};p;"});
    EXPECT_EQ(f.mfail, 0) << odd;
    EXPECT_EQ(f.boxes[0].BB, 0) << odd;
    EXPECT_EQ(f.boxes[0].pkt[0][2], 0) << odd;
    EXPECT_EQ(f.boxes[0].pkt[1][2], 1) << odd << ": the others are still read";
  }
}

TEST_F(DmuBoxes, ABadLineStopsWithItsMessage) {
  const std::string box = ";{0} {0} {0} {1} {1} {1};p;";
  // In order: eleven position numbers, thirteen, five box numbers, seven, a brace left open, and a
  // line that ends before its position. Unlike an odd number, a wrong count stops the whole list.
  struct Case {
    std::string line;
    const char* shown;
  } cases[] = {
      {"{0};a;p;m;{1} {0} {0} {0} {1} {0} {0} {0} {1} {10} {20}" + box, "32Neighbour070 LINE=1"},
      {std::string("{0};a;p;m;") + kPos + " {1}" + box, "32Neighbour070 LINE=1"},
      {std::string("{0};a;p;m;") + kPos + ";{0} {0} {0} {1} {1};p;", "32Neighbour060 LINE=1"},
      {std::string("{0};a;p;m;") + kPos + ";{0} {0} {0} {1} {1} {1} {1};p;", "32Neighbour060 LINE=1"},
      {"{0};a;p;m;{1} {0 {0} {0} {1} {0} {0} {0} {1} {10} {20} {30}" + box, "32Neighbour080 LINE=1"},
      {"{1};a;p", "32Neighbour070 LINE=1"},
  };
  // Put before each bad line, so LINE=1 shows that lines are counted from 0 and that the good one
  // passed.
  const std::string good = std::string("{0};a;p;m;") + kPos + box;
  for (const Case& c : cases) {
    const Filled f = fill({good, c.line});
    EXPECT_EQ(f.mfail, 1001) << c.line;
    EXPECT_EQ(lastShown(), c.shown) << c.line;
  }
  EXPECT_EQ(fill({}).mfail, 0) << "an empty file";
}

TEST_F(DmuBoxes, NumbersReadTheSameUnderACommaLocale) {
  // Under this locale strtod stops at the point, so 0.5 would silently become 0 and 1.25 become 1.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "scripts/setup generates de_DE.UTF-8";
  const Filled f = fill({std::string("{0};a;p;m;") + kPos + ";{0.5} {0} {0} {1.25} {1} {1};p;"});
  // The locale belongs to the whole process; it is put back before the checks so that later tests
  // do not inherit the comma.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(f.boxes[0].pkt[0][0], 0.5);
  EXPECT_EQ(f.boxes[0].pkt[1][0], 1.25);
}

TEST_F(DmuBoxes, TheSearchedObjectsBoxComesFromItsAttributes) {
  // The sixth attribute, x0CatiaBndBoxMaxZ, is left out at first: one missing number fails the
  // call, and the message names the model by its DisplayedName.
  ObjectPtr m = make("x0CatCgr", {{"OBID", "m"}, {"DisplayedName", "wheel"}, {"x0CatiaBndBoxMinX", "1"},
                                   {"x0CatiaBndBoxMinY", "2"}, {"x0CatiaBndBoxMinZ", "3"}, {"x0CatiaBndBoxMaxX", "4"},
                                   {"x0CatiaBndBoxMaxY", "5"}});
  std::vector<objekt3d> boxes(2);
  objekt3d* list[] = {&boxes[0], &boxes[1]};
  integer mfail = -1;
  // The first argument is the index of the slot to fill, so the result lands in boxes[1].
  ASSERT_EQ(x7FillLast3DObj(1, m, list, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(lastShown(), "32Neighbour085 MODNAM=wheel");
  objSetAttribute(m, "x0CatiaBndBoxMaxZ", "6");
  ASSERT_EQ(x7FillLast3DObj(1, m, list, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(boxes[1].pkt[0][2], 3);
  EXPECT_EQ(boxes[1].pkt[1][2], 6);
  // The body is placed unturned and unmoved, with only its box taken from the attributes.
  EXPECT_EQ(boxes[1].lage[1][1], 1);
  EXPECT_EQ(boxes[1].lage[1][3], 0);
}

TEST_F(DmuFiles, HitsBecomeModelsAndTheirWays) {
  // Field 3 is the model, field 6 the parts on the way down to it and field 7 the relations
  // between them, both separated by commas.
  SetOfStrings lines = low_set_create_str(3);
  low_set_add_str(lines, "{0};a;R;m1;;;R;");
  low_set_add_str(lines, "{1};b;S;m2;;;R,S;r1");
  low_set_add_str(lines, "{2};b;S;m2;;;R,S;r2");
  int result[] = {2, 0};
  SetPtr prt = nullptr, rel = nullptr;
  SetOfStrings mods = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7GetIdsFromDmuList(lines, result, 2, &prt, &rel, &mods, &mfail), 0);
  EXPECT_EQ(drained(&mods), (Strings{"m2", "m1"}));
  // Entry i of prt, rel and mods describes the same hit, so rel at 1 belongs to m1.
  SetOfStrings w0 = static_cast<SetOfStrings>(low_set_get(prt, 0)), r1 = static_cast<SetOfStrings>(low_set_get(rel, 1));
  EXPECT_EQ(contents(w0), (Strings{"R", "S"}));
  EXPECT_EQ(contents(r1), Strings{""}) << "a root model's way holds one empty string";
  // The inner sets are reachable only through the outer one, so they have to go first.
  for (SetPtr* s : {&prt, &rel}) {
    for (int i = 0; i < low_set_size(*s); ++i) {
      SetOfStrings inner = static_cast<SetOfStrings>(low_set_get(*s, i));
      low_set_destroy(&inner);
    }
    low_set_destroy(s);
  }
  ObjectPtr m2 = make("x0CatCgr", {{"OBID", "m2"}});
  int at = -2;
  // The start index is itself searched: from 2 the answer is 2. To go on to the next line of the
  // same model, pass the last answer plus 1; -1 means there are no more.
  x7FindNextModInExport(m2, lines, 0, &at, &mfail);
  EXPECT_EQ(at, 1);
  x7FindNextModInExport(m2, lines, 2, &at, &mfail);
  EXPECT_EQ(at, 2);
  x7FindNextModInExport(m2, lines, 3, &at, &mfail);
  EXPECT_EQ(at, -1);
  ASSERT_EQ(x7GetIdsFromDmuList(nullptr, result, 1, &prt, &rel, &mods, &mfail), 0);
  EXPECT_EQ(mfail, 1006);
  low_set_destroy(&lines);
}

}  // namespace
