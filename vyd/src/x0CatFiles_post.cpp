// The creation post-step of six CATIA V5 file classes (DoCreatePost of x0CatPrt, x0CatDrw,
// x0CatArc, x0CatCgr, x0CatRep, x0CatAna): the new object's file, copied from the template
// its template dialog chose, or taken from the CAD session's exchange map. A failure
// leaves mfail set, which makes the creating dialog take the new object back; a file in
// place is only ever replaced by a whole copy, never removed.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x0CatFiles.h"
#include "vyd/src/x1CPtCre.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

using Hook = PLTstatus (*)(PLTconstString, int, ObjectPtr, SetOfStrings, SetOfStrings, integer*);

// What a member of the family differs in.
struct Member {
  const char* cls;
  const char* label;
  const char* templateDialog;  // nullptr: the member takes every file from the exchange map
  Hook hook;                   // nullptr: no save post hook
  const char* hookName;
};

const Member kPart{"x0CatPrt", "x0CatPrt:DoCreatePost", "x1CP1Cre", _x3SaveCatPrtPostAtClass, "x3SaveCatPrtPost"};
const Member kDrawing{"x0CatDrw", "x0CatDrw:DoCreatePost", "x1CD1Cre", _x3SaveCatDrwPostAtClass, "x3SaveCatDrwPost"};
const Member kArchive{"x0CatArc", "x0CatArc:DoCreatePost", nullptr, _x3SaveCatArcPostAtClass, "x3SaveCatArcPost"};
const Member kCgr{"x0CatCgr", "x0CatCgr:DoCreatePost", nullptr, _x3SaveCatCgrPostAtClass, "x3SaveCatCgrPost"};
const Member kRepresentation{"x0CatRep", "x0CatRep:DoCreatePost", nullptr, _x3SaveCatRepPostAtClass,
                             "x3SaveCatRepPost"};
const Member kAnalysis{"x0CatAna", "x0CatAna:DoCreatePost", nullptr, nullptr, nullptr};

// The copied file's size and time, stored in a frame of its own; a refused update clears
// the frame and gives its mfail.
PLTstatus storeSized(const char* label, ObjectPtr obj, integer* mfail) {
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, obj, mfail));
  G0_STEP(label, "x3SetCatiaModelSize", _x3SetCatiaModelSizeAtClass(nullptr, 0, obj, mfail));
  G0_STEP(label, "x3SetLastCatiaUpdate", _x3SetLastCatiaUpdateAtClass(nullptr, 0, obj, mfail));
  return x0catfiles::updateInFrame(label, obj, mfail);
}

// The template the dialog chose becomes the new object's file: DoCopyAtOs writes it beside
// the object's place and renames it over whatever lay there.
PLTstatus templateCopy(const Member& m, ObjectPtr obj, ObjectPtr dialog, SetOfStrings* extraStr, SetOfObjects* extraObj,
                       integer* mfail) {
  const char* label = m.label;
  G0_STEP(label, "DoCreatePost parent", _DoCreatePostAtClass(m.cls, 1, obj, dialog, extraStr, extraObj, mfail));
  x1v5cre::Template t;
  G0_STEP(label, "template", x1v5cre::findTemplate(label, m.cls, dialog, &t, mfail));
  Obj file;
  G0_STEP(label, "FindOnOsByUsr",
          _FindOnOsByUsr("File", 0, "File", t.host.c_str(), t.user.c(), t.path.c_str(), file.out(), mfail));
  if (!file.p) {
    // Gone since the dialog looked at it.
    const char* templ = attr(dialog, "x0CatiaTemplate");
    G0_CALL(label, "uiShowText1",
            uiShowText1("x1CP1Cre040", "TEMPL", templ ? templ : "", 2, x0catfiles::kRefused, m.cls, label, 0));
    *mfail = x0catfiles::kRefused;
    return 0;
  }
  G0_STEP(label, "DoCopyAtOs", _DoCopyAtOsAtClass(nullptr, 0, file.p, obj, mfail));
  return storeSized(label, obj, mfail);
}

// The file the CAD side left in its exchange map goes to the new object's place, which
// must be free; the class's save post hook then hears of it.
PLTstatus exchangeMapTransfer(const Member& m, ObjectPtr obj, integer* mfail) {
  const char* label = m.label;
  const std::string source = attr(obj, "x0ExMapFileName") ? attr(obj, "x0ExMapFileName") : "";
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, obj, mfail));
  const std::string target = attr(obj, "FullPath") ? attr(obj, "FullPath") : "";
  const char* host = attr(obj, "HostName");
  Str user;  // the account of the object's place, its owner's where it has none yet
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(obj, user.out(), mfail));
  G0_STEP(label, "exchange map", x0catfiles::checkInExchangeMap(label, source.c_str(), mfail));
  G0_STEP(label, "copy",
          x0ctfile::copyFromExchangeMap(label, m.cls, source, PLT_OS_READ, host, user.c(), target, mfail));
  if (!m.hook) return 0;
  Strs comps, extLocs;
  comps.p = low_set_create_str(1);
  extLocs.p = low_set_create_str(1);
  low_set_add_str(comps.p, attr(obj, "OBID"));
  low_set_add_str(extLocs.p, source.c_str());
  G0_STEP(label, m.hookName, m.hook(nullptr, 0, obj, comps.p, extLocs.p, mfail));
  return 0;
}

PLTstatus post(const Member& m, const char* func, ObjectPtr thisObj, ObjectPtr dialogObj, SetOfStrings* extraStr,
               SetOfObjects* extraObj, integer* mfail) {
  PLTstatus dstat = Args(func, m.cls)
                        .need(thisObj, "thisObj")
                        .need(dialogObj, "dialogObj")
                        .need(mfail, "mfail")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(m.label);
  *mfail = 0;
  // By name: a dialog below the template dialog takes the exchange-map file.
  const bool fromTemplate = m.templateDialog && same(attr(dialogObj, "Class"), m.templateDialog);
  dstat = fromTemplate ? templateCopy(m, thisObj, dialogObj, extraStr, extraObj, mfail)
                       : exchangeMapTransfer(m, thisObj, mfail);
  feput_trace_end(m.label, dstat, *mfail);
  return dstat;
}

}  // namespace

#define X0_CAT_POST(member, impl)                                                                                   \
  extern "C" PLTstatus impl(ObjectPtr thisObj, ObjectPtr dialogObj, SetOfStrings* extraStr, SetOfObjects* extraObj, \
                            integer* mfail) {                                                                       \
    return post(member, #impl, thisObj, dialogObj, extraStr, extraObj, mfail);                                      \
  }                                                                                                                 \
  METHOD_ENTRY(impl)

X0_CAT_POST(kPart, vydx0CatPrtDoCreatePost)
X0_CAT_POST(kDrawing, vydx0CatDrwDoCreatePost)
X0_CAT_POST(kArchive, vydx0CatArcDoCreatePost)
X0_CAT_POST(kCgr, vydx0CatCgrDoCreatePost)
X0_CAT_POST(kRepresentation, vydx0CatRepDoCreatePost)
X0_CAT_POST(kAnalysis, vydx0CatAnaDoCreatePost)
