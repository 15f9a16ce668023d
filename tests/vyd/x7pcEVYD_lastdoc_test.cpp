// The order of revisions and sequences, and the latest document of a set: length before
// characters, no value below the empty one, sequences only between equal revisions, the
// first of equal documents, and the copy of a single document whatever it carries.
#include "exits_fixture.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace {

// -1, 0 or 1 for "above 0": callers may rely on nothing else.
int sign(integer c) { return c == -1 ? -1 : c == 0 ? 0 : c > 0 ? 1 : 99; }

TEST(RevisionOrder, ShorterValuesComeFirstAndNoValueBeforeAny) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"A", "B", -1},   {"B", "A", 1},     {"C", "A", 1},     {"Z", "AA", -1}, {"9", "10", -1},
      {"B", "B", 0},    {nullptr, nullptr, 0}, {nullptr, "", -1}, {"", nullptr, 1}, {"", "A", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(x7CmpRev(c.a, c.b)), c.want) << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
    EXPECT_EQ(sign(x7CmpSeq(c.a, c.b)), c.want) << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
  }
  EXPECT_EQ(x7CmpRev("A", "B"), -1) << "below is exactly -1";
}

TEST(RevisionOrder, SequencesCountOnlyBetweenEqualRevisions) {
  EXPECT_EQ(x7CmpRevSeq("B", "5", "C", "1"), -1);
  EXPECT_EQ(x7CmpRevSeq("B", "9", "B", "10"), -1);
  EXPECT_GT(x7CmpRevSeq("B", "10", "B", "9"), 0);
  EXPECT_EQ(x7CmpRevSeq("B", nullptr, "B", nullptr), 0);
}

class LatestDocument : public exits::ExitsTest {
 protected:
  ObjectPtr doc(const char* name, const char* rev, const char* seq) {
    ObjectPtr d = make("ProdBI", {{"DocumentName", name}});
    if (rev) objSetAttribute(d, "Revision", rev);
    if (seq) objSetAttribute(d, "Sequence", seq);
    return d;
  }
  std::string latest(std::initializer_list<ObjectPtr> docs, PLTstatus* st = nullptr) {
    SetOfObjects set = low_set_create(4);
    for (ObjectPtr d : docs) low_set_add(set, d);
    ObjectPtr out = reinterpret_cast<ObjectPtr>(&set);  // must be overwritten
    integer mfail = -1;
    PLTstatus s = x7GetLastDocumentFromSet(set, &out, &mfail);
    if (st) *st = s;
    EXPECT_EQ(mfail, 0);
    low_set_destroy(&set);
    std::string name = out ? text(out, "DocumentName") : "<none>";
    objDispose(out);
    return name;
  }
};

TEST_F(LatestDocument, TheHighestRevisionThenSequenceAndTheFirstOfEqualOnes) {
  EXPECT_EQ(latest({doc("a", "A", "1"), doc("aa", "AA", "1"), doc("b", "B", "9")}), "aa");
  EXPECT_EQ(latest({doc("nine", "B", "9"), doc("ten", "B", "10")}), "ten");
  EXPECT_EQ(latest({doc("b5", "B", "5"), doc("c1", "C", "1")}), "c1");
  EXPECT_EQ(latest({doc("first", "B", "2"), doc("second", "B", "2")}), "first");
  EXPECT_EQ(latest({doc("absent", nullptr, "1"), doc("empty", "", "1")}), "empty");
  EXPECT_EQ(latest({doc("empty", "", "1"), doc("one", "A", "1")}), "one");
}

TEST_F(LatestDocument, AnEmptySetGivesNoneAndASingleDocumentIsCopiedAsItIs) {
  PLTstatus st = -1;
  EXPECT_EQ(latest({}, &st), "<none>");
  EXPECT_EQ(st, 0);
  EXPECT_EQ(latest({doc("bare", nullptr, nullptr)}, &st), "bare");
  EXPECT_EQ(st, 0);
}

}  // namespace
