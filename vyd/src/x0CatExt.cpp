// Whether a CATIA V5 file object carries the extension of its class. The document read
// and save-as of the CATIA files go on with a file only when it does, and the generic
// model check names the models that do not. A representation file may have any
// extension; a CGM object checks the file it stands for. Also the completion of a name
// typed into a create dialog with the class's extension, the extension a representation
// file keeps in x0RepExtension, and the drops that only show a message.
#include <cstring>
#include <string>

#include "fep/feputil/g7nls.h"
#include "fep/svr/methodentry.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"
#include "vyd/src/x0CatFiles.h"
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
    const char* dot = low_strrchr(path, '.');
    *extOk = dot && nlsStrCmp(dot, ".cgm") == 0 ? 1 : 0;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatCgmg3CheckExtension)

namespace {

// The name unchanged when its first `ext` ends it, else the name with `ext` appended; a
// new platform string either way.
string completed(PLTconstString name, const char* ext) {
  const char* hit = nlsStrStr(name, ext);
  if (hit && nlsStrCmp(hit, ext) == 0) return nlsStrDup(name);
  return nlsStrDup(sys_string_concat(name, ext));
}

// The extension of a file name without its point, a new platform string; none when the
// name has none.
string extensionOf(PLTconstString fileName) {
  string name = nullptr, ext = nullptr;
  if (sysSplitNameExt(fileName, &name, &ext) != 0 || !ext || !*ext) {
    nlsStrFree(name);
    nlsStrFree(ext);
    return nullptr;
  }
  nlsStrFree(name);
  return ext;
}

}  // namespace

#define X0_CAT_NAME_EXT(cls, msg, nameArg, outArg, ext)                                              \
  extern "C" PLTstatus vyd##cls##msg(ObjectPtr self, PLTconstString nameArg, string* outArg, integer* mfail) { \
    X3_REQUIRE({{self, "this"}, {nameArg, #nameArg}, {outArg, #outArg}, {mfail, "mfail"}});             \
    *mfail = 0;                                                                                       \
    *outArg = completed(nameArg, ext);                                                                \
    return 0;                                                                                         \
  }                                                                                                   \
  METHOD_ENTRY(vyd##cls##msg)

X0_CAT_NAME_EXT(x0CatPrt, x3CheckCatPrtNameExt, partname, part_out, ".CATPart")
X0_CAT_NAME_EXT(x0CatDrw, x3CheckCatDrwNameExt, drawingname, drawing_out, ".CATDrawing")
X0_CAT_NAME_EXT(x0CatArc, x3CheckCatArcNameExt, arcname, archive_out, ".VYDArchive")
X0_CAT_NAME_EXT(x0CatCgr, x3CheckCatCgrNameExt, cgrname, cgr_out, ".cgr")
X0_CAT_NAME_EXT(x0CatAna, x3CheckCatAnaNameExt, filename, filename_out, ".CATAnalysis")

// A representation file takes the extension of the CATIA file the dialog was given; a
// dialog given none ("Null") leaves the typed name as it is.
extern "C" PLTstatus vydx0CatRepx3CheckCatRepNameExt(ObjectPtr thisPtr, PLTconstString repname,
                                                    PLTconstString origrepname, string* rep_out, integer* mfail) {
  X3_REQUIRE({{thisPtr, "thisPtr"}, {repname, "repname"}, {origrepname, "origrepname"}, {rep_out, "rep_out"},
              {mfail, "mfail"}});
  *mfail = 0;
  *rep_out = nullptr;
  string ext = extensionOf(origrepname);
  *rep_out = ext ? completed(repname, ("." + std::string(ext)).c_str()) : nlsStrDup(repname);
  nlsStrFree(ext);
  return 0;
}
METHOD_ENTRY(vydx0CatRepx3CheckCatRepNameExt)

// The extension of the named file, kept without its point; one longer than the attribute
// holds is refused rather than cut, so that the file's name can be built again.
extern "C" PLTstatus vydx0CatRepx3SetCatiaFileExt(ObjectPtr thisObj, PLTconstString sFileName, integer* mfail) {
  static const char label[] = "x0CatRep:x3SetCatiaFileExt";
  X3_REQUIRE({{thisObj, "thisObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  string ext = sFileName ? extensionOf(sFileName) : nullptr;
  bool refused = false;
  if (ext) dstat = x0catfiles::refuseOverMax(label, "x0CatRep", "x0RepExtension", ext, &refused, mfail);
  if (ext && dstat == 0 && !refused) dstat = objSetAttribute(thisObj, "x0RepExtension", ext);
  nlsStrFree(ext);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatRepx3SetCatiaFileExt)

// The kept extension wins over the one of the working path.
extern "C" PLTstatus vydx0CatRepx3GetCatiaFileExt(ObjectPtr thisObj, string* sExtension, integer* mfail) {
  static const char label[] = "x0CatRep:x3GetCatiaFileExt";
  X3_REQUIRE({{thisObj, "thisObj"}, {sExtension, "sExtension"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sExtension = nullptr;
  string kept = nullptr, working = nullptr;  // the object's
  PLTstatus dstat = objGetAttribute(thisObj, "x0RepExtension", &kept);
  if (dstat == 0 && nlsStrLen(kept) > 0) *sExtension = nlsStrDup(kept);
  if (dstat == 0 && !*sExtension) dstat = objGetAttribute(thisObj, "WorkingRelativePath", &working);
  if (dstat == 0 && !*sExtension && working) {
    string copy = nlsStrDup(working);
    *sExtension = extensionOf(copy);
    nlsStrFree(copy);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatRepx3GetCatiaFileExt)

// Items of these classes cannot be worked on in the workbench: dropping one only says so.
#define X0_CAT_DROP_NOTICE(cls, id)                                                                      \
  extern "C" PLTstatus vyd##cls##x3ProcessDroppedItem(ObjectPtr self, ObjectPtr WkBnchObj, ObjectPtr commObj, \
                                                      ObjectPtr BackgroundItem, integer* mfail) {          \
    (void)commObj;                                                                                       \
    X3_REQUIRE({{self, "this"}, {WkBnchObj, "WkBnchObj"}, {BackgroundItem, "BackgroundItem"}, {mfail, "mfail"}}); \
    *mfail = 0;                                                                                          \
    uiShowText(id, nullptr, 0, 0, #cls, #cls ":x3ProcessDroppedItem", 0);                                \
    return 0;                                                                                            \
  }                                                                                                      \
  METHOD_ENTRY(vyd##cls##x3ProcessDroppedItem)

X0_CAT_DROP_NOTICE(x0CatCgr, "40x0CatCgr010")
X0_CAT_DROP_NOTICE(x0CatRep, "40x0CatRep001")
X0_CAT_DROP_NOTICE(x0PrdDoc, "40x0PrdDoc010")
