// The attributes a workbench item of the CATIA workbench gets from what it stands for: a
// CATIA item the owner and dates of its part, a model representation the owner and data
// of its model, its display flags (the swap right from the model's owner) and the icons
// of its own class's family. The tree and the saved sessions read, toggle and restore
// them later.
#include "vyd/src/x3Custom.h"

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"

namespace {

PLTstatus copyAs(ObjectPtr from, const char* fromAttr, ObjectPtr to, const char* toAttr) {
  string v = nullptr;
  PLTstatus dstat = objGetAttribute(from, fromAttr, &v);
  if (dstat == 0) dstat = objSetAttribute(to, toAttr, v);
  return dstat;
}

// The model's value, or "?" where the model has none.
PLTstatus copyOrUnknown(ObjectPtr model, ObjectPtr rep, const char* attr) {
  int isNull = 0;
  PLTstatus dstat = objIsAttributeNull(model, attr, &isNull);
  if (dstat == 0) dstat = isNull ? objSetAttribute(rep, attr, "?") : objCopyAttribute(rep, model, attr);
  return dstat;
}

PLTstatus setIcons(ObjectPtr rep, integer* mfail) {
  string cls = nullptr, family = nullptr;
  PLTstatus dstat = objGetClass(rep, &cls);
  if (dstat == 0) dstat = g7fepGetConstant(cls, "IconFamilyC", &family, mfail);
  if (dstat == 0 && *mfail == 0) {
    dstat = objNameValueSet(rep, "DisplayedIcons", "LargeIconName", sys_string_concat(family, ".lbm"));
    if (dstat == 0) dstat = objNameValueSet(rep, "DisplayedIcons", "SmallIconName", sys_string_concat(family, ".sbm"));
  }
  sys_string_free(&family);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTItemg3SetSpecificAttrs(ObjectPtr self, ObjectPtr modObj, integer* mfail) {
  static const char label[] = "x0CTItem:g3SetSpecificAttrs";
  X3_REQUIRE({{self, "this"}, {modObj, "modObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  static const char* const kFromPart[][2] = {{"OwnerName", "x0OwnerName"},
                                             {"CheckOutOwner", "x0CheckOutOwner"},
                                             {"LastUpdate", "x0LastUpdate"},
                                             {"CreationDate", "x0CreationDate"}};
  PLTstatus dstat = 0;
  for (const auto& row : kFromPart)
    if (dstat == 0) dstat = copyAs(modObj, row[0], self, row[1]);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemg3SetSpecificAttrs)

extern "C" PLTstatus vydx0ModRepg3SetSpecificAttrs(ObjectPtr self, ObjectPtr modObj, integer* mfail) {
  static const char label[] = "x0ModRep:g3SetSpecificAttrs";
  X3_REQUIRE({{self, "this"}, {modObj, "modObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  integer mayChange = 0;
  PLTstatus dstat = copyAs(modObj, "OwnerName", self, "x0OwnerName");
  for (const char* attr : {"x0CatiaModelSize", "x0CatiaModelData", "x0CatiaModelIndex"})
    if (dstat == 0) dstat = copyOrUnknown(modObj, self, attr);
  if (dstat == 0) dstat = objSetAttribute(self, "x0DrawFlag", "x4DrawOff");
  if (dstat == 0) dstat = _g3PermsOfItemAtClass(nullptr, 0, modObj, &mayChange, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objSetAttribute(self, "x0SwapFlag", mayChange ? "x4SwapOn" : "x4SwapOff");
  if (dstat == 0 && *mfail == 0) dstat = objSetAttribute(self, "x0ActiveModel", "x4NAct");
  if (dstat == 0 && *mfail == 0) dstat = setIcons(self, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objSetAttribute(self, "x0MarkInWorkbench", "x4MarkOff");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0ModRepg3SetSpecificAttrs)
