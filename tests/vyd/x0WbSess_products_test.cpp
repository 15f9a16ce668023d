// What a saved session looks up: the latest sequence of a model along the successor
// relation (with the position relation of the model found), the product data related to
// a session reduced to their latest sequences, and a session by its OBID.
#include <string>
#include <vector>

#include "vyd/msg/vydmess.h"
#include "wbtree_fixture.h"

namespace {

// Stores models, product data and sessions with their relations in the database, then runs the
// session class's lookups on them. store and succeeds build chains of sequences, where each
// Successr relation leads from the older object to the newer one by OBID, so both objects must
// exist before they are linked. Product data takes two steps: it is added to a session, which
// needs the workbench object that putWorkbench registers, and is then listed from that session.
// The lookups hand back objects or sets that the tests dispose of, with a null object standing for
// nothing found.
class SessionLookups : public wbtree::TreeTest {
 protected:
  ObjectPtr store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, attrs);
    EXPECT_EQ(dbStoreObject(o), 0) << cls;
    return o;
  }
  void succeeds(ObjectPtr older, ObjectPtr newer) {
    store("Successr", {{"Left", text(older, "OBID").c_str()}, {"Right", text(newer, "OBID").c_str()}});
  }
  // The sets made here share members: m1 is in both odd and all. They are given back with
  // low_set_destroy, because disposing of the members along with each set would dispose of m1
  // twice.
  static SetOfObjects setOf(std::initializer_list<ObjectPtr> members) {
    SetOfObjects s = low_set_create(4);
    for (ObjectPtr m : members) low_set_add(s, m);
    return s;
  }
  static std::string obidOrNone(ObjectPtr o) { return o ? text(o, "OBID") : "<none>"; }
  void putWorkbench() {
    ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}});
    integer mfail = -1;
    // A failed ASSERT in a helper leaves just the helper, so the calling test would still go on
    // without a workbench.
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb, &mfail), 0);
  }
};

// Two ways of searching share one method. Given a model, it follows the first successor of each
// step, here M1, M2, M3, M4, and without a set of models the end of the chain is the answer. With
// the set M1 and M3, the latest chain member in that set counts, so M3 is found although M4
// follows it. Given a path instead, the last model in the set with that path is taken: M2 and M4
// have p, so M4 is the answer.
TEST_F(SessionLookups, TheLatestModelFollowsTheFirstSuccessorAndCountsOnlyThePartsModels) {
  ObjectPtr m1 = store("x0CTFile", {{"OBID", "M1"}, {"WorkingRelativePath", "q"}});
  ObjectPtr m2 = store("x0CTFile", {{"OBID", "M2"}, {"WorkingRelativePath", "p"}});
  ObjectPtr m3 = store("x0CTFile", {{"OBID", "M3"}, {"WorkingRelativePath", "q"}});
  ObjectPtr m4 = store("x0CTFile", {{"OBID", "M4"}, {"WorkingRelativePath", "p"}});
  ObjectPtr side = store("x0CTFile", {{"OBID", "SIDE"}});
  ObjectPtr lone = store("x0CTFile", {{"OBID", "X"}});
  ObjectPtr c1 = store("x0CTFile", {{"OBID", "C1"}});
  ObjectPtr c2 = store("x0CTFile", {{"OBID", "C2"}});
  succeeds(m1, m2);
  succeeds(m2, m3);
  succeeds(m2, side);  // a second successor of M2, never followed
  succeeds(m3, m4);
  succeeds(c1, c2);
  succeeds(c2, c1);  // a chain back to itself ends
  ObjectPtr r1 = make("AssmStrc", {{"OBID", "R1"}}), r3 = make("AssmStrc", {{"OBID", "R3"}});
  ObjectPtr r2 = make("AssmStrc", {{"OBID", "R2"}}), r4 = make("AssmStrc", {{"OBID", "R4"}});
  // Models and relations are parallel sets: the relation at an index belongs to the model at the
  // same index, which is how M3 leads to R3. A change to one set needs the same change in the
  // other.
  SetOfObjects odd = setOf({m1, m3}), oddRels = setOf({r1, r3});
  SetOfObjects all = setOf({m1, m2, m3, m4}), allRels = setOf({r1, r2, r3, r4});
  struct Case {
    const char* name;
    ObjectPtr modObj;
    const char* path;
    SetOfObjects models, rels;
    const char* model;
    const char* rel;
  } cases[] = {
      {"the chain's end", m1, nullptr, nullptr, nullptr, "M4", "<none>"},
      {"the latest member of the chain", m1, nullptr, odd, oddRels, "M3", "R3"},
      {"no member on the chain", lone, nullptr, odd, oddRels, "X", "<none>"},
      {"the last member of the path", nullptr, "p", all, allRels, "M4", "R4"},
      {"no member of the path", nullptr, "r", all, allRels, "<none>", "<none>"},
      {"an empty path", nullptr, "", all, allRels, "<none>", "<none>"},
      {"no models for the path", nullptr, "p", nullptr, nullptr, "<none>", "<none>"},
      {"a chain back to itself", c1, nullptr, nullptr, nullptr, "C2", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectPtr model = nullptr, rel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetLastModSeq("x0WbSess", 0, "x0WbSess", c.modObj, c.path, c.models, c.rels, &model, &rel, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(obidOrNone(model), c.model);
    EXPECT_EQ(obidOrNone(rel), c.rel);
    // Done after each row while the same models serve the rows that follow, so a result has to be
    // the caller's own and not a member of the sets.
    objDispose(model);
    objDispose(rel);
  }
  for (SetOfObjects s : {odd, oddRels, all, allRels}) low_set_destroy(&s);
}

TEST_F(SessionLookups, ProductDataIsRelatedToTheSessionAndAnnounced) {
  ObjectPtr sess = store("x0WbSess", {{"x0SessionName", "Work"}});
  ObjectPtr data = store("x0CatPrd", {{"RelativePath", "a.CATProduct"}});
  integer mfail = -1;
  // The first call runs before putWorkbench. It must fail without leaving an Attach relation
  // behind, which the query below checks.
  ASSERT_EQ(_x3AddPrdDataAtClass(nullptr, 0, sess, data, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "no workbench object";
  SetOfObjects rels = nullptr;
  dbQueryAttr("Attach", "Left", 0, text(sess, "OBID").c_str(), &rels);
  EXPECT_EQ(low_set_size(rels), 0);

  putWorkbench();
  // Neither object has the attribute that the message names. The relation is still made and the
  // message still shown, just without DOCNAME and FILENAME.
  ObjectPtr nameless = store("x0WbSess", {});
  ObjectPtr pathless = store("x0CatPrd", {});
  struct Case {
    ObjectPtr sess, data;
    std::string inserts;
  } cases[] = {{sess, data, "DOCNAME=Work\nFILENAME=a.CATProduct"}, {nameless, pathless, ""}};
  for (const Case& c : cases) {
    ASSERT_EQ(_x3AddPrdDataAtClass(nullptr, 0, c.sess, c.data, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_EQ(dbQueryAttr("Attach", "Left", 0, text(c.sess, "OBID").c_str(), &rels), 0);
    ASSERT_EQ(low_set_size(rels), 1);
    EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(rels, 0)), "Right"), text(c.data, "OBID"));
    // Empties rels before the next row queries into the same variable.
    ulyObjDisposeAll(&rels);
    const auto shown = shownTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, "23x0PrdDoc001");
    // The inserts text in the table serves here as a yes or no: empty means that neither name may
    // appear in the message.
    EXPECT_EQ(shown.back().inserts.find("DOCNAME") != std::string::npos, !c.inserts.empty()) << shown.back().inserts;
    EXPECT_EQ(shown.back().inserts.find("FILENAME") != std::string::npos, !c.inserts.empty()) << shown.back().inserts;
  }
}

TEST_F(SessionLookups, OnlyTheLatestSequenceOfTheSessionsProductDataIsListed) {
  putWorkbench();
  ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}});
  ObjectPtr sess = store("x0WbSess", {{"x0SessionName", "Work"}});
  SetOfObjects files = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetAllProductFilesAtClass(nullptr, 0, sess, wb, &files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // A session without product data gives an empty set and not null.
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(low_set_size(files), 0);
  low_set_destroy(&files);

  ObjectPtr old = store("x0CatPrd", {{"RelativePath", "a.CATProduct"}, {"Superseded", "+"}});
  ObjectPtr next = store("x0CatPrd", {{"RelativePath", "a.CATProduct"}, {"Superseded", "-"}});
  succeeds(old, next);
  // Both sequences are attached, so the session has two relations and the reduction to the newer
  // one must happen when the files are listed.
  for (ObjectPtr d : {old, next}) {
    ASSERT_EQ(_x3AddPrdDataAtClass(nullptr, 0, sess, d, &mfail), 0);
    ASSERT_EQ(mfail, 0);
  }
  ASSERT_EQ(_g3GetAllProductFilesAtClass(nullptr, 0, sess, wb, &files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(wbtree::obids(files), std::vector<std::string>{text(next, "OBID")});
  // The filled set is disposed of together with the objects in it, whereas the empty one above
  // needed just the set destroyed.
  ulyObjDisposeAll(&files);
}

// An unknown OBID is answered with mfail 1001 and a null object while the status stays 0, so a
// caller has to look at mfail.
TEST_F(SessionLookups, ASessionIsFoundByItsOBIDAlone) {
  ObjectPtr sess = store("x0WbSess", {{"x0SessionName", "Work"}});
  const std::string obid = text(sess, "OBID");
  struct Case {
    std::string obid;
    integer mfail;
    std::string found;
  } cases[] = {{obid, 0, obid}, {"NONE", 1001, "<none>"}};
  for (const Case& c : cases) {
    ObjectPtr found = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetPartObjViaObid("x0WbSess", 0, "x0WbSess", c.obid.c_str(), &found, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(obidOrNone(found), c.found);
    objDispose(found);
  }
}

}  // namespace
