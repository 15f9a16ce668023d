// The trace's object dump, written to standard output or handed over as a text.
#include "plt/objdump.h"

#include <cstdio>
#include <string>

#include "plt/nls.h"
#include "plt/obj.h"

namespace {

// The text is first assigned once the class has been read, so after an error status *text is as
// the caller passed it.
PLTstatus dumpText(ObjectPtr obj, std::string* text) {
  if (!obj) return PLT_ERR_ARG;
  string cls = nullptr;
  PLTstatus st = objGetClass(obj, &cls);
  if (st) return st;
  *text = std::string("Object of class ") + (cls ? cls : "") + "\n";
  for (int i = 0, n = objAttributeCount(obj); i < n; ++i) {
    string name = nullptr, value = nullptr;
    int isNull = 0;
    if (objGetAttributeName_byi(obj, i, &name, &isNull) != 0 || !name) continue;
    // The status is not looked at: an attribute whose value stays null gets the same "NULL" line
    // as an unset one, and the dump goes on.
    if (!isNull) objGetAttribute(obj, name, &value);
    *text += std::string("  ") + name + " = " + (value ? value : "NULL") + "\n";
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus objDumpAll(ObjectPtr obj) {
  std::string text;
  PLTstatus st = dumpText(obj, &text);
  if (st) return st;
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

extern "C" PLTstatus objDump(ObjectPtr obj) { return objDumpAll(obj); }

extern "C" PLTstatus objDumpToMem(ObjectPtr obj, string* text) {
  // Cleared before the dump, so a failed one leaves the caller a null and no stale pointer.
  if (!text) return PLT_ERR_ARG;
  *text = nullptr;
  std::string out;
  PLTstatus st = dumpText(obj, &out);
  if (st == 0) *text = nlsStrDup(out.c_str());
  return st;
}
