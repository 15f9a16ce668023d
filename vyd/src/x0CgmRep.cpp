// The workbench node of a CGM, x0CgmRep: its name is built from the CGM file the dynamic
// CGM object stands for (InflateDisplayedName), and its icons show whether it is marked
// and whether it is the active model (InflateDisplayedIcons).
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/src/x0Shape.h"

using namespace g0tree;

namespace {

constexpr integer kFailed = 1001;

PLTstatus nameNode(const char* label, ObjectPtr node, integer* mfail) {
  ObjectPtr dyn = nullptr, source = nullptr;  // the node's and the dynamic object's own
  G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(node, "g0ModRepOrig", &dyn));
  if (dyn) G0_CALL(label, "objGetObject x0SourceObject", objGetObject(dyn, "x0SourceObject", &source));
  if (!source) {
    feput_trace(label, dyn ? "no source object\n" : "no model object\n");
    *mfail = kFailed;
    return 0;
  }
  G0_CALL(label, "objCopyAttribute RelativePath", objCopyAttribute(node, source, "RelativePath"));
  G0_CALL(label, "objCopyAttribute DataItemDesc", objCopyAttribute(node, source, "DataItemDesc"));
  return _InflateDisplayedNameAtClass("x0CgmRep", 1, node, mfail);
}

PLTstatus iconNode(const char* label, ObjectPtr node, integer* mfail) {
  const bool marked = same(attr(node, "x0MarkInWorkbench"), "x4MarkOn");
  const bool active = same(attr(node, "x0ActiveModel"), "x4Act");
  const char* constant = marked ? (active ? "x4MarkActiveIconC" : "x4MarkIconC")
                                : (active ? "x4ActiveIconC" : "IconFamilyC");
  Str family;
  G0_STEP(label, "g7fepGetConstant", g7fepGetConstant("x0CgmRep", constant, family.out(), mfail));
  const std::string base = family.c() ? family.c() : "";
  G0_CALL(label, "objNameValueSet LargeIconName",
          objNameValueSet(node, "DisplayedIcons", "LargeIconName", (base + ".lbm").c_str()));
  G0_CALL(label, "objNameValueSet SmallIconName",
          objNameValueSet(node, "DisplayedIcons", "SmallIconName", (base + ".sbm").c_str()));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0CgmRepInflateDisplayedName(ObjectPtr thisObj, integer* mfail) {
  static const char label[] = "x0CgmRep:InflateDisplayedName";
  PLTstatus dstat =
      Args("vydx0CgmRepInflateDisplayedName", "x0CgmRep").need(thisObj, "thisObj").need(mfail, "mfail").result();
  return x0shape::traced(label, dstat, mfail, [&] { return nameNode(label, thisObj, mfail); });
}
METHOD_ENTRY(vydx0CgmRepInflateDisplayedName)

extern "C" PLTstatus vydx0CgmRepInflateDisplayedIcons(ObjectPtr thisObj, integer* mfail) {
  static const char label[] = "x0CgmRep:InflateDisplayedIcons";
  PLTstatus dstat =
      Args("vydx0CgmRepInflateDisplayedIcons", "x0CgmRep").need(thisObj, "thisObj").need(mfail, "mfail").result();
  return x0shape::traced(label, dstat, mfail, [&] { return iconNode(label, thisObj, mfail); });
}
METHOD_ENTRY(vydx0CgmRepInflateDisplayedIcons)
