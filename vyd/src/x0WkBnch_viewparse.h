// The lines of a viewer file read back, apart from the workbench: each line that opens a
// product revision view, a product instance or a user value feeds the name-value sets of
// the reading; every other line is passed over. The parser takes one line at a time, so a
// file can be parsed as it is read, without its lines being kept.
#ifndef VYD_SRC_X0WKBNCH_VIEWPARSE_H
#define VYD_SRC_X0WKBNCH_VIEWPARSE_H

#include <string>

#include "plt/types.h"

namespace viewfile {

class Parser {
 public:
  // The sets the entries go into, each made at its first entry.
  Parser(NVSET* name, NVSET* instName, NVSET* partRef, NVSET* instanceRef, NVSET* harvo, NVSET* models)
      : name_(name), instName_(instName), partRef_(partRef), instanceRef_(instanceRef), harvo_(harvo),
        models_(models) {}
  // One line (null: none); a non-zero status of a set stops the parse with it.
  PLTstatus line(const char* text);
  long lines() const { return lines_; }
  PLTstatus status() const { return status_; }

 private:
  NVSET *name_, *instName_, *partRef_, *instanceRef_, *harvo_, *models_;
  std::string current_;  // the instance the user values that follow belong to; empty: none
  long lines_ = 0;
  PLTstatus status_ = 0;
};

}  // namespace viewfile

#endif
