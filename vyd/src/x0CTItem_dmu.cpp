// x0CTItem: the DMU file of the part an item stands for, with its protocol, named after
// the part's number and revision in the DMU location. The DMU readers split the name at
// the separator, so a separator inside the number or revision is refused; so is a name
// part that would lead the files out of the DMU location.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7Prot.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

extern "C" PLTstatus vydx0CTItemx3CreateDmuFile(ObjectPtr this_, integer* mfail);

namespace {

const char kUnit[] = "x0CTItem";
constexpr integer kFailed = 1001;
const char kLabel[] = "x0CTItem:x3CreateDmuFile";

void protocol(SetOfStrings prot, const std::string& text) {
  x7AddProtFileEntry(prot, const_cast<string>(text.c_str()));
}

PLTstatus createDmuFile(ObjectPtr item, integer* mfail) {
  const char* label = kLabel;
  Obj part, location;
  Str user;
  Strs prot;
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  const char* numberAttr = attr(part.p, "PartNumber");
  const char* revisionAttr = attr(part.p, "Revision");
  const std::string number = numberAttr ? numberAttr : "", revision = revisionAttr ? revisionAttr : "";
  prot.p = low_set_create_str(8);
  string sepValue = nullptr;
  cfgGetValue("VYD_DMU_FILENAME_SEP", &sepValue);
  const std::string sep = sepValue && *sepValue ? sepValue : "_";
  const char* what = "part number";
  const char* refusal = x7DmuNameRefusal(number.c_str(), sep.c_str());
  if (!refusal && !revision.empty()) {
    what = "revision";
    refusal = x7DmuNameRefusal(revision.c_str(), sep.c_str());
  }
  if (refusal) {
    G0_CALL(label, "x7ShowDmuNameRefusal",
            x7ShowDmuNameRefusal(refusal, what, sep.c_str(), 1, *mfail, kUnit, "x3CreateDmuFile", __LINE__));
    *mfail = kFailed;
    return 0;
  }
  const std::string base = number + sep + revision;
  G0_STEP(label, "x7GetDmuLocation", x7GetDmuLocation(location.out(), mfail));
  G0_STEP(label, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, location.p, mfail));
  const char* hostAttr = attr(location.p, "HostName");
  const std::string host = hostAttr ? hostAttr : "";
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(location.p, user.out(), mfail));
  const char* dirAttr = attr(location.p, "FullPath");
  const std::string dir = dirAttr ? dirAttr : "";
  const std::string stem = dir + (dir.rfind('/', 0) == 0 ? "/" : "\\") + base;
  const std::string dmuPath = stem + ".dmu", protPath = stem + ".rpt";
  protocol(prot.p, "Start DMU-Export");
  protocol(prot.p, " ");
  protocol(prot.p, "PartNumber:" + number);
  protocol(prot.p, "Output-File:" + dmuPath);
  G0_STEP(label, "_x3CreateDmuData",
          _x3CreateDmuData("x0WkBnch", 0, "x0WkBnch", number.c_str(), revision.c_str(), dmuPath.c_str(),
                           protPath.c_str(), host.c_str(), user.c(), prot.p, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0CTItemx3CreateDmuFile(ObjectPtr this_, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTItemx3CreateDmuFile", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  dstat = uiDeactivateWindow();
  if (dstat == 0) dstat = createDmuFile(this_, mfail);
  // The window comes back on every way out; on the normal one its activation is the result.
  PLTstatus activated = uiActivateBrowserWindow();
  if (dstat == 0 && *mfail == 0) dstat = activated;
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0CTItemx3CreateDmuFile)
