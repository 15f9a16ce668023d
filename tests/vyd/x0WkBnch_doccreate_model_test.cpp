// The CAD side's document request through the real model creation: on a host with an
// exchange map and a work location, the confirmed create dialog stores the model of the
// first component and the listener is told.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"

namespace {

class DocCreateModel : public cttest::CtFileTest {};

TEST_F(DocCreateModel, TheCreatedModelIsStoredAndTheListenerTold) {
  plttest::spit(ux_ + "/exmap/m.model", "catia bytes");
  setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
  ASSERT_EQ(uiQueueAnswer("x1CMCre2", "OKButton"), 0);
  const intaketest::Objects req = {{"ROOT", {{"DOCCOMS", "c1"}}},
                                   {"c1", {{"ID", "m1"}, {"EXTERNAL_LOCATION", "/exmap/m.model"},
                                           {"PROJECT", "P1"}, {"DESCRIPTION", "first"}, {"MODEL_INFO", "i1"}}},
                                   {"i1", {{"MODEL_SIZE_DATA", "12"}}}};
  SetOfStrings set = intaketest::request(req);
  integer mfail = -1;
  EXPECT_EQ(_x3DocCreateMsg("x0WkBnch", 0, "x0WkBnch", "DOCUMENT_CREATE", set, &mfail), 0);
  low_set_destroy(&set);
  EXPECT_EQ(mfail, 0);
  SetOfObjects models = nullptr;
  ASSERT_EQ(dbQueryAttr("x0CTMod", "DataItemDesc", 0, "first", &models), 0);
  EXPECT_EQ(low_set_size(models), 1);
  objDisposeAll(models);
  std::vector<std::string> answers = listener_.answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].rfind("100 ", 0), 0u) << answers[0];
}

}  // namespace
