// The e-variant save end to end with the deliverables alone: the product's method server
// with the generic layer, a client sending the structure of a part with one CATPart (two
// occurrences) that CATIA saved in its exchange map. The store dump beside the server shows
// the file object, its document and the relation between them; the ticket says SUCCESS.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "vyd/msg/evydmess.h"

namespace {

namespace fs = std::filesystem;

class EVariantSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = e2e::makeHome("/tmp/vydevariant-");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    fs::create_directories(exmap_);
    plttest::spit(exmap_ + "/bracket.CATPart", "part");
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
    ids_ = e2e::loadDataSet(dir_, "object part Part PartNumber=BRACKET Revision=A\n");
    e2e::putVar("g0ExchMp", "g0Exmap", exmap_.c_str());
  }
  void TearDown() override {
    e2e::stopServerAndClient(dir_ + "/listener.rec", &server_);
    EXPECT_TRUE(e2e::noSendUnanswered(dir_));
    e2e::forgetHome();
    plttest::removeTree(dir_);
  }
  std::string dir_, exmap_;
  pid_t server_ = 0;
  std::map<std::string, std::string> ids_;
};

TEST_F(EVariantSave, TheStoreHoldsTheFileItsDocumentAndTheirRelation) {
  const std::string file = exmap_ + "/bracket.CATPart";
  std::vector<std::string> text = {"@ROOT", "{OBID} " + ids_["part"], "{PARTNUMBER} BRACKET", "{CLASSNAME} Part",
                                   "{SUBASSEMBLIES} C1 C2", "@TICKET_EVYD"};
  for (const char* key : {"@C1", "@C2"})
    for (const std::string& line :
         {std::string(key), std::string("{CLASSNAME} x0CatPrt"), "{EXTERNAL_LOCATION} " + file, std::string("{PATHFORMAT} UNIX"),
          "{EVYD_LOCATION} " + file, std::string("{CREATE_CATPART_AND_DOCUMENT} 1"), std::string("{CLASSNAME_DOC} x0PrdDoc"),
          std::string("{DOCUMENT_NAME} BRACKET-DOC"), std::string("{MODEL_SIZE} 4"), std::string("{LAST_UPDATE} 2026")})
      text.push_back(line);
  SetOfStrings in = low_set_create_str(static_cast<int>(text.size()));
  for (const std::string& l : text) low_set_add_str(in, l.c_str());
  SetOfStrings out = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3UpdateForEVYD("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  std::vector<std::string> ticket;
  for (int i = 0; i < low_set_size(out); ++i) ticket.emplace_back(low_set_get_str(out, i));
  EXPECT_EQ(ticket, (std::vector<std::string>{"@TICKET_EVYD", "{SUCCESS} 1"}));
  low_set_destroy(&in);
  low_set_destroy(&out);

  auto files = e2e::dumpStore(dir_, "x0CatPrt");
  ASSERT_EQ(files.size(), 1u) << e2e::dumpText(dir_, "x0CatPrt");
  const std::string fileObid = files.begin()->first;
  EXPECT_EQ(files.begin()->second["FullPath"], file);
  auto docs = e2e::dumpStore(dir_, "x0PrdDoc");
  ASSERT_EQ(docs.size(), 1u) << e2e::dumpText(dir_, "x0PrdDoc");
  EXPECT_EQ(docs.begin()->second["DocumentName"], "BRACKET-DOC");
  int attached = 0;
  for (auto& [obid, slots] : e2e::dumpStore(dir_, "Attach"))
    if (slots["Left"] == docs.begin()->first && slots["Right"] == fileObid) ++attached;
  EXPECT_EQ(attached, 1) << e2e::dumpText(dir_, "Attach");
}

}  // namespace
