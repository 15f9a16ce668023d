// Test fixture of a fresh platform home per test: a temporary directory with its store,
// the source tree's schema, a plt.cfg that the test may set before the home opens, and the
// recorded texts; plus registration of method libraries and of small test method tables.
#ifndef TESTS_SUPPORT_PLTHOME_H
#define TESTS_SUPPORT_PLTHOME_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plt/plt.h"

namespace plttest {

// One recorded text, copied out of the platform's record.
struct ShownText {
  std::string id;  // empty for a fatal error
  std::string inserts;
  int kind = 0;
  int mfail = 0;
  std::string unit, function, text;
  // What a fatal error names (the argument or unit at fault): its last insert, ARGUMENT.
  std::string argument() const {
    const std::string key = "\nARGUMENT=";
    const size_t at = inserts.find(key);
    return at == std::string::npos ? "" : inserts.substr(at + key.size());
  }
};

// A key-to-entry row of a test method table.
struct TestRow {
  const char* key;
  methodPtr_t entry;
};

class PltHomeTest : public ::testing::Test {
 protected:
  // Creates and opens the home, unless the test asks for a later open.
  void SetUp() override;
  void TearDown() override;

  // Tests that set the configuration or the schema call this first in SetUp, then
  // openHome() themselves.
  virtual bool openInSetUp() const { return true; }
  void openHome();
  void closeHome();

  // Adds lines to plt.cfg before its host sections (before openHome(), or followed by
  // reopen()).
  void addConfig(const std::string& lines);
  // Declares the "UNIX" host `name` (before openHome()) with its root at hosts/NAME of the
  // home, made, and searchable on the way from the home to it, as a site opens it to the
  // accounts it serves: the root's path.
  std::string addOpenHost(const std::string& name);
  void reopen();
  // Uses a copy of the source schema with `text` added as one more schema file (before
  // openHome()).
  void addSchema(const std::string& text);

  // Registers a library's lookup by dlopen (RTLD_LOCAL) of VYD_LIB_DIR/<name> and
  // dlsym("getMethodPtr"); unregistered and closed at teardown.
  getMethodPtr_t loadMethodLibrary(const std::string& name);
  // Registers a lookup of the test's own; unregistered at teardown.
  void registerLookup(getMethodPtr_t fn);

  // Runs the plt tool's load on the lines given, on this home: its exit status, and what
  // it wrote to stderr in *err when err is given.
  int loadDataSet(const std::string& lines, std::string* err = nullptr);

  // The texts recorded for the current session, oldest first.
  std::vector<ShownText> shownTexts() const;
  // The current session's ShowOneInBrowser calls since the test began, one line each (the
  // platform keeps them for the life of the process, across homes).
  std::string showOneInBrowserCalls() const;

  std::string dir_;
  std::string schemaDir_ = VYD_SOURCE_DIR "/schema";

 private:
  std::vector<getMethodPtr_t> lookups_;
  std::vector<void*> libraries_;
  // What the platform kept in this process before the test's home first opened.
  bool opened_ = false;
  std::string earlierShowCalls_;
};

// A lookup over a fixed table, for a getMethodPtr_t written in a test:
//   PLTstatus myLookup(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }
template <size_t N>
PLTstatus lookupIn(const TestRow (&rows)[N], const char* key, methodPtr_t* entry) {
  for (const TestRow& r : rows)
    if (std::string(r.key) == key) {
      *entry = r.entry;
      return 0;
    }
  return PLT_ERR_NOMETHOD;
}

}  // namespace plttest

#endif
