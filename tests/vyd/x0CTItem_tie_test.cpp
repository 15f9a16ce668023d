// A CATIA item tied into the CATIA workbench by the generic layer: its part, its model
// nodes and its parent relate to it by the CATIA workbench's own relation classes, which
// the CATIA workbench's messages then follow.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"

namespace {

using namespace cttest;

class CatiaItemTie : public CtFileTest {};

TEST_F(CatiaItemTie, TheItemStandsForItsPartByTheCatiaRelation) {
  ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}});
  ObjectPtr item = make("x0CTItem", {{"OBID", "CI1"}});
  ObjectPtr part = store("Part", {{"PartNumber", "4711"}});
  ObjectPtr ctx = make("g0DwbMob");
  ObjectPtr newRel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateGIRelationsAtClass(nullptr, 0, item, part, wb, nullptr, nullptr, &newRel, nullptr, nullptr, ctx,
                                        &mfail),
            0);
  ASSERT_EQ(mfail, 0);
  SetOfObjects orig = nullptr;  // the item's own
  ASSERT_EQ(objGetSetOfObjects(item, "g2GIOrigObjSet", &orig), 0);
  ASSERT_EQ(low_set_size(orig), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(orig, 0)), "Class"), "x2CIOrig");
  SetOfObjects parts = nullptr, rels = nullptr;
  ASSERT_EQ(_ExpandObject3("x2CIOrig", 0, "x2CIOrig", item, "CIToPart", 2, nullptr, &parts, &rels, &mfail), 0);
  ASSERT_EQ(low_set_size(parts), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(parts, 0)), "OBID"), text(part, "OBID"));
  ulyObjDisposeAll(&parts);
  ulyObjDisposeAll(&rels);
  objDispose(newRel);
}

}  // namespace
