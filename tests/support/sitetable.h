// Site replacement in a test: rows registered as a site's lookup, asked before the
// deliverables' at each class, exactly as a site library listed in
// PLT_SITE_METHOD_LIBRARIES would be. A test that needs another answer than a landed
// default replaces that default with a row here:
//   plttest::SiteTable site;
//   site.replace("Partx3SetCATIARevision", &mySiteSet);
// The rows go when the table goes; a test keeps one table at a time.
#ifndef TESTS_SUPPORT_SITETABLE_H
#define TESTS_SUPPORT_SITETABLE_H

#include <map>
#include <string>

#include "plt/msg.h"

namespace plttest {

class SiteTable {
 public:
  SiteTable() = default;
  SiteTable(const SiteTable&) = delete;
  SiteTable& operator=(const SiteTable&) = delete;
  ~SiteTable() {
    rows().clear();
    msgUnregisterSiteGetMethodPtr(&lookup);
  }

  // Binds `key` (class name + message name) to `entry` in the site's table; registering
  // again tells the routing that the site's answers changed.
  void replace(const std::string& key, methodPtr_t entry) {
    rows()[key] = entry;
    msgUnregisterSiteGetMethodPtr(&lookup);
    msgRegisterSiteGetMethodPtr(&lookup);
  }
  // Takes the row out again: the default answers.
  void restore(const std::string& key) {
    rows().erase(key);
    msgUnregisterSiteGetMethodPtr(&lookup);
    msgRegisterSiteGetMethodPtr(&lookup);
  }

  static PLTstatus lookup(char* key, methodPtr_t* entry) {
    auto it = rows().find(key);
    if (it == rows().end()) return PLT_ERR_NOMETHOD;
    *entry = it->second;
    return 0;
  }

 private:
  static std::map<std::string, methodPtr_t>& rows() {
    static std::map<std::string, methodPtr_t> r;
    return r;
  }
};

}  // namespace plttest

#endif
