// The mapping-file class x0MapFle: a new mapping file of a part, made through the class's
// create dialog with the part's number as description and file name, then given the file
// CATIA wrote into its exchange map. The dialog and the copy run in one database frame, so
// a failing copy leaves no mapping-file object without its file.
#include <string>

#include "vyd/src/x3Custom.h"

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/sm.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

struct MapFileCreation {
  const char* label;
  PLTconstString className, xmapPath, originalPartNumber;
  ObjectPtr part;
  integer* mfail;
  Obj file, dialog;
  Shell workObjs;  // the dialog's view of objects held elsewhere
  Objs workItems;
  Strs extraStr;
  Str suffix, owner, xmapHost;

  // The dialog that creates the new object, preset from the part; the user confirms it.
  PLTstatus create() {
    G0_STEP(label, "_ConstructItem", _ConstructItem(className, 0, className, file.out(), mfail));
    G0_STEP(label, "_SetUpDialog",
            _SetUpDialog(className, 0, className, "CreateDialogC", file.p, workObjs.out(), workItems.out(),
                         dialog.out(), mfail));
    const char* number = attr(part, "PartNumber");
    G0_CALL(label, "objSetAttribute DataItemDesc", objSetAttribute(dialog.p, "DataItemDesc", number));
    G0_STEP(label, "g7fepGetConstant FileNameSuffixC", g7fepGetConstant(className, "FileNameSuffixC", suffix.out(), mfail));
    const std::string rel = std::string(number ? number : "") + "." + (suffix.c() ? suffix.c() : "");
    G0_CALL(label, "objSetAttribute RelDirPath", objSetAttribute(dialog.p, "RelDirPath", rel.c_str()));
    G0_CALL(label, "objSetAttribute x0OriginalPartNumber",
            objSetAttribute(file.p, "x0OriginalPartNumber", originalPartNumber));
    G0_STEP(label, "_InteractWithUserAtClass",
            _InteractWithUserAtClass(nullptr, 0, dialog.p, className, file.p, &extraStr.p, workItems.out(), mfail));
    return 0;
  }

  PLTstatus copy() {
    G0_STEP(label, "_InflateHostAndFullPathAtClass", _InflateHostAndFullPathAtClass(nullptr, 0, file.p, nullptr, mfail));
    G0_STEP(label, "x7GetUsrName", x7GetUsrName(file.p, owner.out(), mfail));
    string user = nullptr;
    G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
    string host = nullptr;  // the configuration's text
    G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&host, mfail));
    xmapHost.reset(nlsStrDup(host));
    const char* target = attr(file.p, "FullPath");
    return _x3CopyWorklocDir("x0WkBnch", 0, "x0WkBnch", xmapHost.c(), user, attr(file.p, "HostName"), owner.c(),
                             xmapPath, target ? target : "", nullptr, PLT_OS_EXISTS, mfail);
  }

  PLTstatus run() {
    integer frame = 0;
    G0_STEP(label, "_BeginDbFrame", _BeginDbFrame(className, 0, className, &frame, mfail));
    PLTstatus st = create();
    if (st == 0 && *mfail == 0) st = copy();
    if (st || *mfail) {
      integer cleared = 0;
      _ClearDbFrame(className, 0, className, frame, &cleared);
      return st;
    }
    return _EndDbFrame(className, 0, className, frame, mfail);
  }
};

}  // namespace

extern "C" PLTstatus vydx0MapFlex3CreateMapFile(PLTconstString className, PLTconstString xmapPath, ObjectPtr Part,
                                               PLTconstString originalPartNumber, ObjectPtr* newRegFileObj,
                                               integer* mfail) {
  static const char label[] = "x0MapFle:x3CreateMapFile";
  X3_REQUIRE({{className, "className"},
              {xmapPath, "xmapPath"},
              {Part, "Part"},
              {newRegFileObj, "newRegFileObj"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *newRegFileObj = nullptr;
  MapFileCreation c{label, className, xmapPath, originalPartNumber, Part, mfail, {}, {}, {}, {}, {}, {}, {}, {}};
  PLTstatus dstat = c.run();
  if (dstat == 0 && *mfail == 0) *newRegFileObj = c.file.release();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0MapFlex3CreateMapFile)
