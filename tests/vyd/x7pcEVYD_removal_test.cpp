// The removal of a sub-assembly's relation in the e-variant save, through the deletion
// pass and the Part exit on stored parts and structure relations: a standard part used
// three times loses one use, another part its relation, and a relation the user may not
// change stays with its text.
#include "frames_check.h"
#include "positions_fixture.h"
#include "support/ownuser.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace {

// Each call builds its own data set and gives the code under test only OBIDs, so the pass works on
// what is stored and not on the objects the test holds in memory.
class EvydRemoval : public positions::PositionsTest {
 protected:
  // Set in the constructor because the test framework runs it before SetUp, so the setting is in
  // place when the fixture is prepared.
  EvydRemoval() { config_ = "VYD_STDPART=YES"; }  // the site counts standard parts
  // The pass over a parent with one removed sub-assembly; the ticket's texts (warnings
  // after a "|").
  std::string remove(ObjectPtr assembly, ObjectPtr child, ObjectPtr rel) {
    // No ticket node is created here. The pass starts one when it has a text to write, so a
    // removal without texts leaves none, and both slots then read as empty.
    sysObjSet* objs = sys_objset_create();
    sysObj* parent = nullptr;
    sysObj* sub = nullptr;
    sys_objset_obj_create(objs, "ROOT", &parent);
    sys_objset_obj_create(objs, "S", &sub);
    sys_obj_slot_set(parent, "OBID", text(assembly, "OBID").c_str());
    sys_obj_slot_set(parent, "CLASSNAME", "Part");
    sys_obj_slot_set(parent, "PARTNUMBER", "ASM");
    sys_obj_slot_set(parent, "REMOVED_SUBASSEMBLIES", "S");
    sys_obj_slot_set(sub, "OBID", text(child, "OBID").c_str());
    sys_obj_slot_set(sub, "CLASSNAME", "Part");
    sys_obj_slot_set(sub, "REL_OBID", text(rel, "OBID").c_str());
    sys_obj_slot_set(sub, "REMOVE_REL_IN_TC", "1");
    MetaPtr meta = nullptr;
    oiMetaGetDefaultMeta(&meta);
    int open = 0;
    integer mfail = -1;
    EXPECT_EQ(framecheck::runInMessage([&] { return x7PrcV5DeletedPartsEVYD(objs, parent, meta, &mfail); }, &open), 0);
    // A database frame that the pass opened must be closed again on every way out, including the
    // refused removal, or the caller's next commit would belong to the wrong frame.
    framecheck::expectNoOpenFrame(open, "the removal");
    EXPECT_EQ(mfail, 0);
    sysObj* ticket = sys_objset_obj_get(objs, "TICKET_EVYD");
    const char* errors = ticket ? sys_obj_slotvalue_get(ticket, "ERRORS") : nullptr;
    const char* warnings = ticket ? sys_obj_slotvalue_get(ticket, "WARNINGS") : nullptr;
    // The texts are copied into the result before the data set that holds them is removed.
    std::string out = std::string(errors ? errors : "") + "|" + (warnings ? warnings : "");
    sys_objset_rm(&objs);
    return out;
  }
};

// The bolt carries the standard part indicator, so its relation stays and the quantity goes from 3
// to 2. The plate has no indicator and a quantity of 1, so its relation is deleted. The result "|"
// means neither errors nor warnings.
TEST_F(EvydRemoval, AStandardPartUsedThreeTimesLosesOneUseAnotherPartItsRelation) {
  ObjectPtr assembly = part("ASM");
  ObjectPtr bolt = part("BOLT");
  objSetAttribute(bolt, "StdPartIndicator", "+");
  // The indicator has to be stored, since the pass gets just the bolt's OBID and would not see a
  // change made only in memory.
  ASSERT_EQ(dbStoreObject(bolt), 0);
  integer mfail = 0;
  ObjectPtr rel = relation("AssmStrc", assembly, bolt, "3", &mfail);
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(remove(assembly, bolt, rel), "|");
  ASSERT_NE(reloaded(rel), nullptr);
  EXPECT_EQ(text(reloaded(rel), "Quantity"), "2");

  ObjectPtr plate = part("PLATE");
  ObjectPtr other = relation("AssmStrc", assembly, plate, "1", &mfail);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(remove(assembly, plate, other), "|");
  EXPECT_EQ(reloaded(other), nullptr) << "the relation is gone";
}

TEST_F(EvydRemoval, ARelationTheUserMayNotChangeStaysWithItsText) {
  ObjectPtr assembly = part("ASM");
  ObjectPtr plate = part("PLATE");
  integer mfail = 0;
  ObjectPtr rel = relation("AssmStrc", assembly, plate, "1", &mfail);
  ASSERT_NE(rel, nullptr);
  // The rule is added after the relation has been made, so it affects the removal and not the
  // preparation. The refusal is an error text only; status and mfail stay 0, as remove() checks.
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "Part", "g3UpdateTrafo"), 0);
  EXPECT_EQ(remove(assembly, plate, rel), "{The relation may not be changed (noText).}|");
  EXPECT_NE(reloaded(rel), nullptr) << "nothing removed";
}

}  // namespace

namespace {

// A sub-assembly's changed matrix written into the occurrence of its relation.
class EvydMatrix : public EvydRemoval {
 protected:
  // Returns mfail, followed by the errors if there are any: "0" for a quiet run, "1001 {...}" for
  // a failure. mfail is not checked inside because the cases differ in it, and warnings are not
  // part of the result.
  std::string update(ObjectPtr rel, const char* index, const char* matrix, const char* name) {
    sysObjSet* objs = sys_objset_create();
    sysObj* parent = nullptr;
    sysObj* child = nullptr;
    sys_objset_obj_create(objs, "P", &parent);
    sys_objset_obj_create(objs, "C", &child);
    sys_obj_slot_set(parent, "PARTNUMBER", "ASM");
    sys_obj_slot_set(child, "PARTNUMBER", "PLATE");
    sys_obj_slot_set(child, "UPD_MATRIX", "1");
    sys_obj_slot_set(child, "REL_OBID", text(rel, "OBID").c_str());
    sys_obj_slot_set(child, "MATRIX_INDEX", index);
    sys_obj_slot_set(child, "MATRIX", matrix);
    sys_obj_slot_set(child, "INSTANCENAME", name);
    int open = 0;
    integer mfail = -1;
    EXPECT_EQ(framecheck::runInMessage([&] { return x7PrcV5SubAssEVYD(objs, parent, child, &mfail); }, &open), 0);
    framecheck::expectNoOpenFrame(open, "the matrix update");
    sysObj* ticket = sys_objset_obj_get(objs, "TICKET_EVYD");
    const char* errors = ticket ? sys_obj_slotvalue_get(ticket, "ERRORS") : nullptr;
    std::string out = std::to_string(mfail) + (errors ? std::string(" ") + errors : "");
    sys_objset_rm(&objs);
    return out;
  }
};

// Sixteen values, the identity except for the leading 7, which is read back as m11 and so marks
// the occurrence that took the matrix.
const char kSeven[] = "7 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// The index counts from 0: "1" must change after[1] and leave after[0] alone. The later steps aim
// at index "0", which still has its first matrix, so a 7 there would reveal a write that should
// not have happened.
TEST_F(EvydMatrix, TheOccurrenceOfTheIndexTakesTheMatrixOnlyWholeAndOnlyWhenAllowed) {
  ObjectPtr assembly = part("ASM");
  ObjectPtr plate = part("PLATE");
  integer mfail = 0;
  ObjectPtr rel = relation("x2AsmPoQ", assembly, plate, "2", &mfail);
  ASSERT_NE(rel, nullptr);
  fill(rel, {{"0", "a", "1", "1"}, {"1", "", "1", "1"}});
  ASSERT_EQ(dbStoreObject(rel), 0);
  EXPECT_EQ(update(rel, "1", kSeven, "plate.2"), "0");
  ObjectPtr now = reloaded(rel);
  ASSERT_NE(now, nullptr);
  const auto after = rows(now);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[1].m11, "7") << "the second occurrence moved";
  EXPECT_NE(after[0].m11, "7") << "the first stays";

  // Three values instead of sixteen fail the whole update, and the stored row keeps its old values
  // instead of taking the first three.
  EXPECT_EQ(update(rel, "0", "7 0 0", "plate.1"), "1001 {The sub-assembly PLATE could not be saved.}")
      << "a matrix of three values writes nothing";
  EXPECT_NE(rows(reloaded(rel))[0].m11, "7");

  // With the rule in place a complete matrix is not written either, yet mfail is 0 and no error is
  // set. A caller can tell this from a successful update only by reading the occurrence again.
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "Part", "g3UpdateTrafo"), 0);
  EXPECT_EQ(update(rel, "0", kSeven, "plate.1"), "0") << "a refused matrix is no failure";
  EXPECT_NE(rows(reloaded(rel))[0].m11, "7");
}

}  // namespace
