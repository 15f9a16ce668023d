// Whether a CATIA V5 file object carries the extension of its class. The document read
// and save-as of the CATIA files go on with a file only when it does, and the generic
// model check names the models that do not. A representation file may have any
// extension; a CGM object checks the file it stands for.
#include <cstring>

#include "fep/feputil/g7nls.h"
#include "fep/svr/methodentry.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"
#include "vyd/src/x3Custom.h"

namespace {

constexpr integer kFailed = 1001;

// The extension anywhere in RelativePath, letter case counting.
PLTstatus carries(const char* label, ObjectPtr obj, const char* ext, integer* extOk, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *extOk = 0;
  string path = nullptr;  // the platform's
  PLTstatus dstat = objGetAttribute(obj, "RelativePath", &path);
  if (dstat == 0) {
    char* copy = sys_string_dup(path);
    *extOk = g7StrTrunc(g7StrStr(copy, ext), 0) == 0 ? 1 : 0;
    sys_string_free(&copy);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

#define X0_CAT_EXTENSION(cls, ext)                                                                    \
  extern "C" PLTstatus vyd##cls##g3CheckExtension(ObjectPtr self, integer* extOk, integer* mfail) {   \
    X3_REQUIRE({{self, "this"}, {extOk, "extOk"}, {mfail, "mfail"}});                                 \
    return carries(#cls ":g3CheckExtension", self, ext, extOk, mfail);                                \
  }                                                                                                   \
  METHOD_ENTRY(vyd##cls##g3CheckExtension)

X0_CAT_EXTENSION(x0CatPrt, ".CATPart")
X0_CAT_EXTENSION(x0CatDrw, ".CATDrawing")
X0_CAT_EXTENSION(x0CatPrd, ".CATProduct")
X0_CAT_EXTENSION(x0CatPrc, ".CATProcess")
X0_CAT_EXTENSION(x0CatAna, ".CATAnalysis")
X0_CAT_EXTENSION(x0CatArc, ".VYDArchive")
X0_CAT_EXTENSION(x0CatCgr, ".cgr")

extern "C" PLTstatus vydx0CatRepg3CheckExtension(ObjectPtr self, integer* extOk, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {extOk, "extOk"}, {mfail, "mfail"}});
  *mfail = 0;
  *extOk = 1;
  return 0;
}
METHOD_ENTRY(vydx0CatRepg3CheckExtension)

// Only the text from the last point of the source's name counts: "a.cgm.bak" is no CGM.
// A CGM object without a source, or a source without a name, is refused.
extern "C" PLTstatus vydx0CatCgmg3CheckExtension(ObjectPtr thisObj, integer* extOk, integer* mfail) {
  static const char label[] = "x0CatCgm:g3CheckExtension";
  X3_REQUIRE({{thisObj, "thisObj"}, {extOk, "extOk"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *extOk = 0;
  *mfail = 0;
  ObjectPtr source = nullptr;  // the object's own
  string path = nullptr;       // the platform's
  PLTstatus dstat = objGetObject(thisObj, "x0SourceObject", &source);
  if (dstat == 0 && !source) *mfail = kFailed;
  if (dstat == 0 && source) dstat = objGetAttribute(source, "RelativePath", &path);
  if (dstat == 0 && source && !path) *mfail = kFailed;
  if (dstat == 0 && path) {
    const char* dot = std::strrchr(path, '.');
    *extOk = dot && std::strcmp(dot, ".cgm") == 0 ? 1 : 0;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatCgmg3CheckExtension)
