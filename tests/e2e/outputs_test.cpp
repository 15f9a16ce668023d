// The structure handed to programs outside CATIA, end to end with the deliverables alone:
// the XML structure description that a client asks for a stored part, read by xmllint,
// and the workbench tree written as DELMIA Envision's import file with its models copied
// into Envision's export folder.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"
#include "vyd/msg/evydmess.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

class Outputs : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vydout-"; }
  void configure() override {
    envImport_ = dir_ + "/envision/in";
    envExport_ = dir_ + "/envision/out";
    fs::create_directories(envImport_);
    fs::create_directories(envExport_);
    // Envision's folders are the site's, read from the top of the configuration.
    spit(dir_ + "/plt.cfg", "ENVISIONIMPORT=" + envImport_ + "\nENVISIONEXPORT=" + envExport_ +
                                "\nENVISIONFILENAME=plant.txt\n" + slurp(dir_ + "/plt.cfg"));
  }
  // Whether xmllint reads the file as well-formed XML; its complaint in *why otherwise.
  bool wellFormed(const std::string& path, std::string* why) const {
    const std::string out = dir_ + "/xmllint.out";
    const std::string cmd = "xmllint --noout '" + path + "' >'" + out + "' 2>&1";
    const bool ok = std::system(cmd.c_str()) == 0;
    *why = slurp(out);
    return ok;
  }
  std::string envImport_, envExport_;
};

TEST_F(Outputs, ThePartsStructureDescriptionIsWellFormedAndHoldsItsUsedPart) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ObjectPtr a = nullptr;
  ASSERT_EQ(dbLoadObject(ids_["pa"].c_str(), &a), 0);
  SetOfStrings xml = nullptr;
  mfail = -1;
  EXPECT_EQ(_x3ExpandSetBasedAtClass(nullptr, 0, a, 2, "1", &xml, &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  objDispose(a);
  std::string text;
  for (int i = 0; i < low_set_size(xml); ++i) text += std::string(low_set_get_str(xml, i)) + "\n";
  low_set_destroy(&xml);
  const std::string path = dir_ + "/structure.xml";
  spit(path, text);
  std::string why;
  EXPECT_TRUE(wellFormed(path, &why)) << why << text;
  for (const char* part : {"PN-A", "PN-C", "c.1"}) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_EQ(text.find("PN-B"), std::string::npos) << "B is not used by A";
}

TEST_F(Outputs, TheWorkbenchBecomesEnvisionsImportFileWithItsModelsInTheExportFolder) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  makeTree();
  mfail = -1;
  EXPECT_EQ(_x3WriteToEnvision("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  const e2e::Objects file = e2e::readObjects(envImport_ + "/plant.txt");
  ASSERT_TRUE(file.count("ROOT")) << (fs::exists(envImport_ + "/plant.txt") ? slurp(envImport_ + "/plant.txt") : "no file");
  std::set<std::string> parts;
  for (const auto& [key, slots] : file)
    if (slots.count("CLASSNAME") && slots.at("CLASSNAME") == "Part") parts.insert(slots.at("DESCRIPTION"));
  EXPECT_EQ(parts, (std::set<std::string>{"PN-A", "PN-B", "PN-C"}));
  // Every model the file names lies in the export folder, byte for byte the vault's.
  int models = 0;
  for (const auto& [key, slots] : file) {
    if (!slots.count("EXTERNAL_LOCATION") || !slots.count("DESCRIPTION") || slots.count("SUBASSRELATIONS")) continue;
    const std::string& at = slots.at("EXTERNAL_LOCATION");
    if (at.rfind(envExport_ + "/", 0) != 0) continue;
    ++models;
    EXPECT_EQ(slurp(at), slurp(vault_ + "/" + slots.at("DESCRIPTION"))) << at;
  }
  EXPECT_EQ(models, 2) << slurp(envImport_ + "/plant.txt");
}

}  // namespace
