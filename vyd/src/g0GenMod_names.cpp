// g0GenBin and g0GenMod: the names a CATIA file carries for the CAD side: its bare name in
// the exchange map (the V5 way, from the working relative path, else the relative path of
// a file outside any work location), its description there,
// the extension of its class, and where its cgr file goes in the release map. They set
// attributes in memory only.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/sm.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

extern "C" {
PLTstatus vydg0GenModInflateModelname(ObjectPtr self, integer* mfail);
PLTstatus vydg0GenBinx3InflateExMapName(ObjectPtr self, integer* mfail);
PLTstatus vydg0GenBinx3InflateExMapNameV5(ObjectPtr self, integer* mfail);
PLTstatus vydg0GenBinx3GetCatiaFileExt(ObjectPtr thisObj, string* sExtension, integer* mfail);
PLTstatus vydg0GenModx3SetCatiaFileExt(ObjectPtr thisObj, PLTconstString sFileName, integer* mfail);
PLTstatus vydg0GenModx3GetDestCgrFilePath(ObjectPtr modObj, string* dHost, string* dUser, string* dCgrPath,
                                          integer* mfail);
}

extern "C" PLTstatus vydg0GenModInflateModelname(ObjectPtr self, integer* mfail) {
  X3_REQUIRE({{self, "self"}, {mfail, "mfail"}});
  *mfail = 0;
  string desc = nullptr;
  PLTstatus dstat = objGetAttribute(self, "DataItemDesc", &desc);
  if (dstat == 0) dstat = objSetAttribute(self, "x0DescInCatia", desc ? desc : "");
  return dstat;
}
METHOD_ENTRY(vydg0GenModInflateModelname)

extern "C" PLTstatus vydg0GenBinx3InflateExMapName(ObjectPtr self, integer* mfail) {
  X3_REQUIRE({{self, "self"}, {mfail, "mfail"}});
  *mfail = 0;
  return _x3InflateExMapNameV5AtClass(nullptr, 0, self, mfail);
}
METHOD_ENTRY(vydg0GenBinx3InflateExMapName)

extern "C" PLTstatus vydg0GenBinx3InflateExMapNameV5(ObjectPtr self, integer* mfail) {
  static const char label[] = "g0GenBin:x3InflateExMapNameV5";
  X3_REQUIRE({{self, "self"}, {mfail, "mfail"}});
  *mfail = 0;
  string relPath = nullptr, formatName = nullptr;
  PLTstatus dstat = objGetAttribute(self, "WorkingRelativePath", &relPath);
  if (dstat == 0) dstat = objGetAttribute(self, "WorkingPathFormat", &formatName);
  // A file registered where it lies (the e-variant's CATIA files) has no work location and
  // so no working path: its relative path, the file's own name, names it instead, or every
  // such file would have one empty name in the exchange map.
  string hostFormat = nullptr;  // the configuration's
  if (dstat == 0 && (!relPath || !*relPath)) {
    dstat = objGetAttribute(self, "RelativePath", &relPath);
    string host = nullptr;
    if (dstat == 0 && !formatName && objGetAttribute(self, "HostName", &host) == 0 && host &&
        osGetOsType2(host, nullptr, &hostFormat) == 0)
      formatName = hostFormat;
  }
  if (dstat != 0) return dstat;
  const std::string path = relPath ? relPath : "";
  const integer format = sysIndPathFormatFromStr(formatName);
  string tail = sysIndGetPathTail(format, path.c_str());
  string name = nullptr, ext = nullptr;
  if (tail) sysIndSplitNameExt(format, tail, &name, &ext);
  // The last extension only: "a.CATPart" with its class's suffix gives the file back.
  dstat = objSetAttribute(self, "x0ExMapName", name ? name : (tail ? tail : path.c_str()));
  feput_trace(label, "x0ExMapName [%s]", name ? name : "");
  nlsStrFree(name);
  nlsStrFree(ext);
  nlsStrFree(tail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3InflateExMapNameV5)

extern "C" PLTstatus vydg0GenBinx3GetCatiaFileExt(ObjectPtr thisObj, string* sExtension, integer* mfail) {
  static const char label[] = "g0GenBin:x3GetCatiaFileExt";
  X3_REQUIRE({{thisObj, "thisObj"}, {sExtension, "sExtension"}, {mfail, "mfail"}});
  *mfail = 0;
  *sExtension = nullptr;
  string cls = nullptr, suffix = nullptr;
  PLTstatus dstat = objGetClass(thisObj, &cls);
  if (dstat == 0) dstat = g7fepGetConstant(cls, "FileNameSuffixC", &suffix, mfail);
  if (dstat == 0 && *mfail == 0 && suffix) {
    *sExtension = nlsStrDup(suffix);
    feput_trace(label, "Extension: %s", suffix);
  }
  nlsStrFree(suffix);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3GetCatiaFileExt)

extern "C" PLTstatus vydg0GenModx3SetCatiaFileExt(ObjectPtr thisObj, PLTconstString sFileName, integer* mfail) {
  (void)sFileName;  // the generic class keeps the extension of its suffix constant
  X3_REQUIRE({{thisObj, "thisObj"}, {mfail, "mfail"}});
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(vydg0GenModx3SetCatiaFileExt)

extern "C" PLTstatus vydg0GenModx3GetDestCgrFilePath(ObjectPtr modObj, string* dHost, string* dUser,
                                                     string* dCgrPath, integer* mfail) {
  static const char label[] = "g0GenMod:x3GetDestCgrFilePath";
  X3_REQUIRE({{modObj, "modObj"}, {dHost, "dHost"}, {dUser, "dUser"}, {dCgrPath, "dCgrPath"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *dHost = *dUser = *dCgrPath = nullptr;
  string releaseMap = nullptr, exmapFile = nullptr;
  string user = nullptr, host = nullptr;  // the session's and the configuration's texts, not ours to free
  auto body = [&]() -> PLTstatus {
    PLTstatus dstat = _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0ReleaseMap", &releaseMap, mfail);
    if (dstat != 0 || *mfail != 0) return dstat;
    if (!releaseMap || !*releaseMap) {
      feput_trace(label, "releaseMap= NULL");
      return 0;
    }
    dstat = x7GetFilenameForExmap(modObj, &exmapFile, mfail);
    if (dstat != 0 || *mfail != 0) return dstat;
    if ((dstat = smGetSessionUsrName(&user)) != 0) return dstat;
    dstat = x7GetRelmapHost(&host, mfail);
    if (dstat != 0 || *mfail != 0) return dstat;
    const std::string path =
        std::string(releaseMap) + (releaseMap[0] == '/' ? "/" : "\\") + (exmapFile ? exmapFile : "") + ".cgr";
    *dUser = nlsStrDup(user ? user : "");
    *dHost = nlsStrDup(host ? host : "");
    *dCgrPath = nlsStrDup(path.c_str());
    return 0;
  };
  PLTstatus dstat = body();
  nlsStrFree(releaseMap);
  nlsStrFree(exmapFile);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3GetDestCgrFilePath)
