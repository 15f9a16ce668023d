// The CATIA file objects of the e-variant update, on nodes of an update data set: a file
// registered once for all nodes of one file, an existing one brought up to date, the
// matrix of a model position, the model information, and the ticket texts of each refusal.
#include "evyd_fixture.h"

namespace {

using namespace exchtest;
using EvydFiles = evydtest::EvydTest;

// The slots each test copies and then alters one at a time. PATH differs from EXTERNAL_LOCATION
// and EVYD_LOCATION on purpose of the checks: a ticket text with /cad/a.CATPart quotes PATH, one
// with /evyd/a.CATPart quotes one of the other two. MODEL_INFO names the node INFO_A, which a test
// has to put into its data itself if the information is to be found.
const std::map<std::string, std::string> kFile = {{"CLASSNAME", "x0CatPrt"},     {"EXTERNAL_LOCATION", "/evyd/a.CATPart"},
                                                  {"PATHFORMAT", "UNIX"},         {"EVYD_LOCATION", "/evyd/a.CATPart"},
                                                  {"MODEL_SIZE", "120"},          {"LAST_UPDATE", "2026-12-01"},
                                                  {"MODEL_INFO", "{INFO_A}"},     {"PATH", "/cad/a.CATPart"}};

TEST_F(EvydFiles, ACreationRegistersTheFileOnceAndEveryNodeOfItGetsItsObid) {
  auto other = kFile;
  other["CLASSNAME"] = "x0CTFile";
  auto unnamed = kFile;
  unnamed["EXTERNAL_LOCATION"] = "";
  data({{"N1", kFile}, {"N2", kFile}, {"N3", kFile}, {"OTHER_CLASS", other}, {"NO_NAME", unnamed},
        {"INFO_A", {{"MODEL_SIZE_DATA", "77"}, {"MODEL_SIZE_INDEX", ""}}}, {"TICKET_EVYD", {}}});
  // The creation is asked for the middle node, so N1 and N3 can get their OBID only by being
  // matched to the same file. OTHER_CLASS differs from them in its class alone and NO_NAME in its
  // empty EXTERNAL_LOCATION alone, so each shows that its slot takes part in the match.
  EXPECT_EQ(create("N2"), "0/0");
  ASSERT_FALSE(created_.empty());
  EXPECT_EQ(filesAt("/evyd/a.CATPart"), 1);
  for (const char* k : {"N1", "N2", "N3"}) EXPECT_EQ(slot(k, "OBID"), created_) << k;
  for (const char* k : {"OTHER_CLASS", "NO_NAME"}) EXPECT_EQ(slot(k, "OBID"), "<none>") << k;
  EXPECT_EQ(attr(created_, "Class"), "x0CatPrt");
  EXPECT_EQ(attr(created_, "x0CatiaModelData"), "77") << "the model information is stored";
  EXPECT_EQ(attr(created_, "x0CatiaModelIndex"), "<unset>") << "an empty value is not written";
  EXPECT_EQ(ticket("ERRORS"), "<none>");
  EXPECT_EQ(ticket("WARNINGS"), "<none>");
}

TEST_F(EvydFiles, ARefusedCreationIsOneErrorAndRegistersNothing) {
  // The ticket text of a refusal that brings no text of its own. Where there is an own text, it
  // stands alone, and the exact comparison below would show a second one.
  const std::string generic = "{The CATIA file /evyd/a.CATPart could not be created in the PDM.}";
  struct Case {
    const char* what;
    const char* slotName;
    const char* value;
    std::string errors;
  } cases[] = {
      {"a class outside the CATIA files", "CLASSNAME", "Part", generic},
      {"no class", "CLASSNAME", "", generic},
      {"a file outside the exchange map", "EVYD_LOCATION", "/elsewhere/a.CATPart",
       "{The file /elsewhere/a.CATPart is not a file of the exchange map; it is not registered.}"},
      {"the registration's own text and no other", "EXTERNAL_LOCATION", "/evyd/a.CATPart",
       "{The file /evyd/a.CATPart is registered already.}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = kFile;
    n[c.slotName] = c.value;
    data({{"N1", n}, {"TICKET_EVYD", {}}});
    // Only the last case expects this text. Its slot value equals the one in kFile, so the node is
    // unchanged there and the object stored beforehand is what causes the refusal.
    const bool known = c.errors.find("registered already") != std::string::npos;
    if (known) store("x0CatPrt", {{"RelativePath", "/evyd/a.CATPart"}});
    EXPECT_EQ(create("N1"), "0/1001");
    EXPECT_TRUE(created_.empty());
    EXPECT_EQ(slot("N1", "OBID"), "<none>");
    EXPECT_EQ(ticket("ERRORS"), c.errors);
    EXPECT_EQ(filesAt("/evyd/a.CATPart"), 0);
    }
}

TEST_F(EvydFiles, AnUpdateBringsSizeAndInformationUpToDate) {
  const std::string obid = store("x0CatPrt", {{"x0CatiaModelSize", "1"}, {"x0CatiaModelData", "5"}});
  // One empty and one filled value in the same node: the stored 5 has to survive while the index,
  // not set before, becomes 9.
  data({{"N1", kFile}, {"INFO_A", {{"MODEL_SIZE_DATA", ""}, {"MODEL_SIZE_INDEX", "9"}}}, {"TICKET_EVYD", {}}});
  EXPECT_EQ(update(obid, "N1"), "0/0");
  EXPECT_EQ(attr(obid, "x0CatiaModelData"), "5") << "an empty value keeps the stored one";
  EXPECT_EQ(attr(obid, "x0CatiaModelIndex"), "9");
  EXPECT_EQ(ticket("ERRORS"), "<none>");
}

TEST_F(EvydFiles, ARefusedUpdateSaysWhy) {
  const std::string obid = store("x0CatPrt", {{"x0CatiaModelData", "5"}});
  struct Case {
    const char* what;
    const char* cls;
    std::string obid;
    bool denyEdit;
    // A failure answers 1001 with two errors, first the reason with the file's PATH, then the
    // general text with its /evyd location. A missing right is no failure: it answers 0 and leaves
    // one warning.
    std::string answer, errors, warnings;
  } cases[] = {
      {"no class", "", obid, false, "0/1001",
       "{The CATIA file /cad/a.CATPart names no class.} {The CATIA file object of /evyd/a.CATPart could not be updated.}",
       "<none>"},
      {"an OBID no object has", "x0CatPrt", "nosuch", false, "0/1001",
       "{No CATIA file object of /cad/a.CATPart was found.} {The CATIA file object of /evyd/a.CATPart could not be "
       "updated.}",
       "<none>"},
      {"no right to edit", "x0CatPrt", obid, true, "0/0", "<none>",
       "{You may not change the CATIA file object of /cad/a.CATPart.}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.denyEdit) {
      // The rule is not taken back in this loop, so this case has to stay the last one.
      ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "x0CatPrt", "Edit"), 0);
    }
    auto n = kFile;
    n["CLASSNAME"] = c.cls;
    data({{"N1", n}, {"INFO_A", {{"MODEL_SIZE_DATA", "66"}}}, {"TICKET_EVYD", {}}});
    EXPECT_EQ(update(c.obid, "N1"), c.answer);
    EXPECT_EQ(ticket("ERRORS"), c.errors);
    EXPECT_EQ(ticket("WARNINGS"), c.warnings);
    // Read from the object stored above, also in the case that asks for "nosuch". The 66 of INFO_A
    // would show here if a refused update had written anyway.
    EXPECT_EQ(attr(obid, "x0CatiaModelData"), "5");
  }
}

TEST_F(EvydFiles, ModelInformationNamingNoObjectStillStoresTheObject) {
  const std::string obid = store("x0CatPrt", {});
  auto n = kFile;
  n["MODEL_INFO"] = "{NO_SUCH_INFO}";
  data({{"N1", n}, {"TICKET_EVYD", {}}});
  ObjectPtr o = nullptr;
  ASSERT_EQ(dbLoadObject(obid.c_str(), &o), 0);
  // The size is set on the loaded object only and this test never stores it, so reading 314 back
  // by OBID proves that the call under test did, although INFO node and values were missing.
  objSetAttribute(o, "x0CatiaModelSize", "314");
  EXPECT_EQ(run([&](integer* mfail) { return x7UpdateModelInfos(o, node("N1"), objs_, mfail); }), "0/0");
  objDispose(o);
  EXPECT_EQ(attr(obid, "x0CatiaModelSize"), "314");
}

class EvydPositions : public EvydFiles {
 protected:
  std::string position(const std::string& relObid, const std::string& matrix) {
    return run([&](integer* mfail) {
      return x7UpdCatPartPosEVYD(node("N1"), objs_, "Attach", relObid.c_str(), matrix.c_str(), mfail);
    });
  }
  // The first value followed by zeros up to the wanted count: matrix(3, "7") gives "7 0 0". The
  // first cell alone tells the cases apart, as TMatrix11.
  static std::string matrix(int cells, const char* first) {
    std::string m = first;
    for (int i = 1; i < cells; ++i) m += " 0";
    return m;
  }
};

TEST_F(EvydPositions, TheMatrixIsWrittenOnlyWhole) {
  const std::string part = store("Part", {{"PartNumber", "P1"}}), file = store("x0CatPrt", {});
  // All cases share this relation, so the expected m11 carries over from one to the next: 1 stays
  // through the unknown relation and the fifteen values, sixteen values make it 7, and the refused
  // 8 leaves that 7. Reordering the cases changes what they must expect.
  const std::string rel = store("Attach", {{"Left", part.c_str()}, {"Right", file.c_str()}, {"TMatrix11", "1"}});
  struct Case {
    const char* what;
    std::string relObid, matrix, answer, m11, errors, warnings;
    bool refuse;
  } cases[] = {
      {"no relation of that OBID", "nosuch", matrix(16, "7"), "0/0", "1", "<none>", "<none>", false},
      {"fifteen values", rel, matrix(15, "7"), "0/1001", "1", "{The position of /evyd/a.CATPart could not be updated.}",
       "<none>", false},
      {"sixteen values", rel, matrix(16, "7"), "0/0", "7", "<none>", "<none>", false},
      {"a position the user may not change", rel, matrix(16, "8"), "0/0", "7", "<none>",
       "{The position of /evyd/a.CATPart may not be changed.}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.refuse) {
      // The right is refused on Part, the class at the relation's left end, and not on Attach. It
      // stays in force for the rest of the loop.
      ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "Part", "g3UpdateTrafo"), 0);
    }
    data({{"N1", kFile}, {"TICKET_EVYD", {}}});
    EXPECT_EQ(position(c.relObid, c.matrix), c.answer);
    // Always read from the real relation, so the "nosuch" case also shows that no other relation
    // was written in its place.
    EXPECT_EQ(attr(rel, "TMatrix11"), c.m11);
    EXPECT_EQ(ticket("ERRORS"), c.errors);
    EXPECT_EQ(ticket("WARNINGS"), c.warnings);
    }
}

}  // namespace
