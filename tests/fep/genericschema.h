// The schema of a home with the generic layer's files alone: the platform's, the part
// structure's and the generic layer's schema files and the catalogue, none of the
// product's. A fixture that calls useGenericSchema() before it adds its own lines and
// opens the home gets the generic layer's class tree and constants (a part's workbench
// item is a generic item there).
#ifndef TESTS_FEP_GENERICSCHEMA_H
#define TESTS_FEP_GENERICSCHEMA_H

#include <filesystem>
#include <string>

namespace fepschema {

// Makes the home's schema copy (where PltHomeTest::addSchema adds a test's lines) from
// the generic layer's files (their message declarations too); its directory.
inline std::string genericSchemaCopy(const std::string& home) {
  namespace fs = std::filesystem;
  const fs::path from = VYD_SOURCE_DIR "/schema", to = fs::path(home) / "testschema";
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    const bool layer = name.rfind("platform", 0) == 0 || name.rfind("fep", 0) == 0 || name == "structure.schema";
    if (layer || name == "messages.cat") fs::copy_file(e.path(), to / name, fs::copy_options::overwrite_existing);
  }
  return to.string();
}

}  // namespace fepschema

#endif
