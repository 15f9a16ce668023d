// Create dialog exits: whether a model create dialog is shown, and the values the dialogs
// and new objects take over from the document or the given part attributes.
#include "vyd/src/x3Custom.h"

#include <cstring>

#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"

namespace {

PLTstatus interactive(const char* label, int* is_interactive, integer* mfail) {
  *is_interactive = 1;
  return x3::neutral(label, mfail);
}

// One attribute of `from` written as the same or another attribute of `to`.
PLTstatus copyValue(const char* label, ObjectPtr from, const char* fromAttr, ObjectPtr to, const char* toAttr,
                    integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  string v = nullptr;
  PLTstatus dstat = objGetAttribute(from, fromAttr, &v);
  if (dstat == 0) dstat = objSetAttribute(to, toAttr, v ? v : "");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

#define X3_CHECK_IF_INTERACTIVE(cls)                                                                 \
  extern "C" PLTstatus vyd##cls##x3CheckIfInteractive(PLTconstString classname, int* is_interactive, \
                                                      integer* mfail) {                              \
    X3_REQUIRE({{classname, "classname"}, {is_interactive, "is_interactive"}, {mfail, "mfail"}});     \
    return interactive(#cls ":x3CheckIfInteractive", is_interactive, mfail);                          \
  }                                                                                                  \
  METHOD_ENTRY(vyd##cls##x3CheckIfInteractive)

X3_CHECK_IF_INTERACTIVE(x1CMCre)
X3_CHECK_IF_INTERACTIVE(x1CMCre2)
X3_CHECK_IF_INTERACTIVE(x1CMCre3)

extern "C" PLTstatus vydx1CMCre3x3DocCreateCpyDlgAttrs(ObjectPtr self, ObjectPtr documentObj, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {documentObj, "documentObj"}, {mfail, "mfail"}});
  return copyValue("x1CMCre3:x3DocCreateCpyDlgAttrs", documentObj, "DocumentDescription", self, "DataItemDesc",
                   mfail);
}
METHOD_ENTRY(vydx1CMCre3x3DocCreateCpyDlgAttrs)

extern "C" PLTstatus vydx0CTFilex3DocCreateCopyAttrs(ObjectPtr self, ObjectPtr documentObj, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {documentObj, "documentObj"}, {mfail, "mfail"}});
  return copyValue("x0CTFile:x3DocCreateCopyAttrs", documentObj, "ProjectName", self, "ProjectName", mfail);
}
METHOD_ENTRY(vydx0CTFilex3DocCreateCopyAttrs)

// Only the entries named exactly "PartNumber" and "Nomenclature" reach the dialog, in the
// set's order; a failing entry leaves those before it set.
extern "C" PLTstatus vydPartx3SetDialogAttrs(PLTconstString className, NVSET pAttributeSet, ObjectPtr dialogObject,
                                             integer* mfail) {
  static const char label[] = "Part:x3SetDialogAttrs";
  X3_REQUIRE({{className, "className"}, {pAttributeSet, "pAttributeSet"}, {dialogObject, "dialogObject"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  for (int i = 0, n = dlow_nvs_size(pAttributeSet); i < n && dstat == 0; ++i) {
    string name = nullptr, value = nullptr;
    dstat = dlow_nvs_get_byi(pAttributeSet, i, &name, &value);
    if (dstat == 0 && name && (std::strcmp(name, "PartNumber") == 0 || std::strcmp(name, "Nomenclature") == 0))
      dstat = objSetAttribute(dialogObject, name, value);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3SetDialogAttrs)
