// The V4 model class x0CTMod: View and Edit open the model; DoCreatePost puts a new
// model's file in place (from the CAD session's exchange map, or from a template), sizes,
// stamps and stores it; x3CreFileInteractive creates a model from a file that the CAD
// side left in its exchange map. A model is never stored as created when its file could
// not be put in place, and an existing file is only ever replaced by a whole copy.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x0CTMod";
constexpr integer kRefused = 1001;
constexpr integer kNoTemplate = 20;

// Completion of both copies: refreshed, sized, stamped, stored in a frame of its own and
// handed to the save exit with the source of its file.
PLTstatus complete(const char* label, ObjectPtr model, const std::string& source, integer* mfail) {
  feput_trace(label, "Refresh database object ..\n");
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, model, mfail));
  G0_STEP(label, "x3SetCatiaModelSize", _x3SetCatiaModelSizeAtClass(nullptr, 0, model, mfail));
  G0_STEP(label, "x3SetLastCatiaUpdate", _x3SetLastCatiaUpdateAtClass(nullptr, 0, model, mfail));
  const char* cls = attr(model, "Class");
  integer frame = 0;
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
  feput_trace(label, "Update of CATIA file object in database ..\n");
  integer updated = 0;
  PLTstatus st = _UpdateDbObjectAtClass(nullptr, 0, model, &updated);
  if (st || updated) {
    integer own = 0;
    _ClearDbFrame(cls, 0, cls, frame, &own);
    *mfail = st ? *mfail : updated;
    return st;
  }
  G0_STEP(label, "EndDbFrame", _EndDbFrame(cls, 0, cls, frame, mfail));
  Strs comps, extLocs;
  comps.p = low_set_create_str(2);
  extLocs.p = low_set_create_str(2);
  low_set_add_str(comps.p, attr(model, "OBID"));
  low_set_add_str(extLocs.p, source.c_str());
  return _x3SaveModelPostAtClass(nullptr, 0, model, comps.p, extLocs.p, mfail);
}

// The file named by the dialog's x0CatiaTemplate, read on the exchange-map host as the
// session user, goes to the model's place; only a place known to be free takes it.
PLTstatus exchangeMapCopy(const char* label, ObjectPtr model, ObjectPtr dialog, integer* mfail) {
  feput_trace(label, "use x1CMCre2\n");
  const std::string source = attr(dialog, "x0CatiaTemplate") ? attr(dialog, "x0CatiaTemplate") : "";
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, model, mfail));
  Str user;
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(model, user.out(), mfail));
  const std::string target = attr(model, "FullPath") ? attr(model, "FullPath") : "";
  G0_STEP(label, "copy", x0ctfile::copyFromExchangeMap(label, kUnit, source, PLT_OS_EXISTS, attr(model, "HostName"),
                                                       user.c(), target, mfail));
  return complete(label, model, source, mfail);
}

// The templates of that relative path in every database, the session's scope put back
// on every way out.
PLTstatus findTemplates(const char* label, const char* relPath, Objs& found, integer* mfail) {
  SetOfStrings saved = nullptr, all = nullptr;
  PLTstatus st = smGetSessionDbScope(&saved);
  if (st) return st;
  if ((st = metaGetDb(meta(), &all)) == 0 && (st = smSetSessionDbScope(all)) == 0) {
    Obj query;
    st = objNew("x1CTTQry", query.out());
    if (st == 0) st = objListAdd(query.p, "WorkingRelativePathList", relPath ? relPath : "");
    if (st == 0) st = _QueryObject("x0CTTemp", 0, "x0CTTemp", query.p, nullptr, 1, found.out(), mfail);
    if (st) feput_trace_failed(label, "QueryObject");
  }
  PLTstatus back = saved ? smSetSessionDbScope(saved) : smSetSessionDbName(nullptr);
  low_set_destroy(&saved);
  low_set_destroy(&all);
  return st ? st : back;
}

// The last template of that relative path gives the model its file; the copy replaces a
// file already there only once it is whole.
PLTstatus templateCopy(const char* label, ObjectPtr model, ObjectPtr dialog, SetOfStrings* extraStr,
                       SetOfObjects* extraObj, integer* mfail) {
  G0_STEP(label, "DoCreatePost parent", _DoCreatePostAtClass(kUnit, 1, model, dialog, extraStr, extraObj, mfail));
  Objs found;
  G0_STEP(label, "QueryObject", findTemplates(label, attr(model, "x0CatiaTemplate"), found, mfail));
  if (found.size() == 0) {
    feput_trace(label, "No Template found\n");
    *mfail = kNoTemplate;
    return 0;
  }
  ObjectPtr templ = found.at(found.size() - 1);
  if (!templ) return 0;
  G0_STEP(label, "InflateHostAndFullPath", _InflateHostAndFullPathAtClass(nullptr, 0, templ, nullptr, mfail));
  const std::string source = attr(templ, "FullPath") ? attr(templ, "FullPath") : "";
  G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, model, mfail));
  Str user;
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(model, user.out(), mfail));
  integer code = -1;
  osAccess(attr(model, "HostName"), user.c(), attr(model, "FullPath"), PLT_OS_EXISTS, &code);
  feput_trace(label, code == 0 ? "File exists, the copy replaces it\n" : "File doesn't exist yet\n");
  G0_STEP(label, "DoCopyAtOs", _DoCopyAtOsAtClass(nullptr, 0, templ, model, mfail));
  return complete(label, model, source, mfail);
}

}  // namespace

extern "C" PLTstatus vydx0CTModView(ObjectPtr this_, integer* mfail) {
  static const char label[] = "x0CTMod:View";
  PLTstatus dstat = Args("vydx0CTModView", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Objs selected;
  dstat = uiGetSelectedObjects(selected.out());
  if (dstat == 0 && selected.size() >= 2) {
    dstat = uiShowText("23x0CTMod008", nullptr, 6, kRefused, kUnit, label, 0);
    if (dstat == 0) *mfail = kRefused;
  } else if (dstat == 0) {
    dstat = _OpenAtClass(nullptr, 0, this_, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModView)

extern "C" PLTstatus vydx0CTModEdit(ObjectPtr this_, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTModEdit", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  return _OpenAtClass(nullptr, 0, this_, mfail);
}
METHOD_ENTRY(vydx0CTModEdit)

extern "C" PLTstatus vydx0CTModDoCreatePost(ObjectPtr this_, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                           SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "x0CTMod:DoCreatePost";
  PLTstatus dstat = Args("vydx0CTModDoCreatePost", kUnit)
                        .need(this_, "this")
                        .need(dialogObj, "dialogObj")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  const char* marker = attr(dialogObj, "x0UseDoCreatePostWith");
  dstat = same(marker, "x1CMCre2") || same(marker, "x1CMCre3")
              ? exchangeMapCopy(label, this_, dialogObj, mfail)
              : templateCopy(label, this_, dialogObj, extraStr, extraObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModDoCreatePost)

extern "C" PLTstatus vydx0CTModx3CreFileInteractive(ObjectPtr thisObj, PLTconstString partnumber,
                                                   PLTconstString relPathInWL, PLTconstString worklocation,
                                                   PLTconstString worklocHost, PLTconstString username,
                                                   integer* mfail) {
  static const char label[] = "x0CTMod:x3CreFileInteractive";
  PLTstatus dstat = Args("vydx0CTModx3CreFileInteractive", kUnit)
                        .need(thisObj, "thisObj")
                        .need(partnumber, "partnumber")
                        .need(username, "username")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str dialogClass;
  x0ctfile::CreateDialog d;
  auto body = [&]() -> PLTstatus {
    string exmapHost = nullptr;
    G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&exmapHost, mfail));
    const std::string exmapFile = attr(thisObj, "x0ExMapFileName") ? attr(thisObj, "x0ExMapFileName") : "";
    G0_CALL(label, "objSetAttribute x0CatiaTemplate", objSetAttribute(thisObj, "x0CatiaTemplate", exmapFile.c_str()));
    const char* cls = attr(thisObj, "Class");
    G0_CALL(label, "g7fepGetConstant x4CreateDialogC", getConstant(cls, "x4CreateDialogC", dialogClass));
    G0_STEP(label, "ConstructDialog", d.construct(dialogClass.c(), cls, thisObj, mfail));
    ObjectPtr dialog = d.dialog.p;
    G0_CALL(label, "objSetAttribute RelDirPath", objSetAttribute(dialog, "RelDirPath", relPathInWL));
    G0_CALL(label, "objSetAttribute", d.place(worklocation, worklocHost, partnumber));
    G0_CALL(label, "objSetAttribute x0UseDoCreatePostWith", objSetAttribute(dialog, "x0UseDoCreatePostWith", "x1CMCre2"));
    // The dialog carries the object's source on to the creation step.
    G0_CALL(label, "objSetAttribute x0CatiaTemplate", objSetAttribute(dialog, "x0CatiaTemplate", exmapFile.c_str()));
    long long size = 0;
    G0_CALL(label, "osGetSize", osGetSize(exmapHost, username, exmapFile.c_str(), &size));
    G0_CALL(label, "objSetAttribute x0CatiaModelSize",
            objSetAttribute(dialog, "x0CatiaModelSize", std::to_string(size).c_str()));
    bool cancelled = false;
    G0_CALL(label, "InteractWithUser", d.interact(label, cls, thisObj, mfail, &cancelled));
    if (cancelled) feput_trace(label, "File Save canceled, no object generated\n");
    if (*mfail) return 0;
    return _RefreshDbObjectAtClass(nullptr, 0, thisObj, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModx3CreFileInteractive)
