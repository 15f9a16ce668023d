// The trace's object dump.
#include "plt/objdump.h"

#include <cstdio>

#include "plt/obj.h"

extern "C" PLTstatus objDumpAll(ObjectPtr obj) {
  if (!obj) return PLT_ERR_ARG;
  string cls = nullptr;
  PLTstatus st = objGetClass(obj, &cls);
  if (st) return st;
  std::printf("Object of class %s\n", cls ? cls : "");
  for (int i = 0, n = objAttributeCount(obj); i < n; ++i) {
    string name = nullptr, value = nullptr;
    int isNull = 0;
    if (objGetAttributeName_byi(obj, i, &name, &isNull) != 0 || !name) continue;
    if (!isNull) objGetAttribute(obj, name, &value);
    std::printf("  %s = %s\n", name, value ? value : "NULL");
  }
  std::fflush(stdout);
  return 0;
}

extern "C" PLTstatus objDump(ObjectPtr obj) { return objDumpAll(obj); }
