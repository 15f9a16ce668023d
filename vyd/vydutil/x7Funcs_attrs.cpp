// The copy of the attribute values that two objects of different classes have in common
// (x7CopyAllPossibleAttrs), as a dialog hands its values to another class's dialog and
// takes them back. An empty value is never copied, so the target keeps its own.
#include <string>

#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

constexpr integer kFailed = 1001;

PLTstatus copyCommon(ObjectPtr source, ObjectPtr target) {
  MetaPtr meta = nullptr;
  string srcClass = nullptr, dstClass = nullptr;  // the objects'
  SetOfStrings names = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = objGetClass(source, &srcClass);
  if (st == 0) st = objGetClass(target, &dstClass);
  if (st == 0) st = metaGetAllClassAttributes(meta, srcClass, &names);
  for (int i = 0; st == 0 && i < low_set_size(names); ++i) {
    const char* name = low_set_get_str(names, i);
    if (!name || std::string(name) == "Class") continue;
    string kind = nullptr, dataType = nullptr;  // the schema's
    if ((st = metaGetAttributeTypes(meta, srcClass, name, &kind, &dataType)) || !kind ||
        std::string(kind) != "4NameValuePair")
      continue;
    int shared = 0;
    if ((st = metaIsClassAttribute(meta, dstClass, name, &shared)) || shared != 1) continue;
    string value = nullptr;  // the source's
    if ((st = objGetAttribute(source, name, &value)) || !value || !*value) continue;
    st = objCopyAttribute(target, source, name);
  }
  low_set_destroy(&names);
  return st;
}

}  // namespace

extern "C" PLTstatus x7CopyAllPossibleAttrs(ObjectPtr* sourceObj, ObjectPtr* targetObj, integer* mfail) {
  static const char label[] = "x7CopyAllPossibleAttrs";
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  if (!sourceObj || !*sourceObj || !targetObj || !*targetObj) *mfail = kFailed;
  else dstat = copyCommon(*sourceObj, *targetObj);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
