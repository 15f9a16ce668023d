// The create and copy dialogs of CATIA V4 models and templates (x1CMCre, x1CMCre2,
// x1CMCre3, x1CMCpy, x1CTCpy): the check on confirmation, which gives the typed name its
// ".model" extension, adds the member's own checks and then the parent class's; and the
// template values of x1CMCre. No list of bad fields reaches the platform from these.
#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

constexpr integer kRefused = 1001;

// What a member of the family checks beyond the common shape.
struct Member {
  const char* cls;
  const char* label;
  const char* nameField;
  bool nullAsText;  // an unset name is checked as "Null" (else the send refuses it)
  const char* parentOrigin;
  PLTstatus (*own)(ObjectPtr dialog, ObjectPtr origin, const std::string& name, integer* mfail);
  bool confirms;  // x0ActionCanceled becomes "-" once the parent validation passed
};

struct Call {
  ObjectPtr self;
  ObjectPtr origin;
  SetOfStrings* extraStr;
  SetOfObjects* extraObj;
  SetOfStrings* badArgs;
  integer* mfail;
};

// The description notice; `readFails` makes a failing read end the validation.
PLTstatus descriptionNotice(ObjectPtr dialog, const char* label, bool readFails) {
  string desc = nullptr;
  PLTstatus st = objGetAttribute(dialog, "DataItemDesc", &desc);
  if (st && readFails) return st;
  if (st == 0 && desc) return 0;
  return uiShowText("23x0CMCre001", nullptr, 6, 0, "x1CMCre", label, 0);
}

// The templates whose WorkingRelativePath is the dialog's x0CatiaTemplate: one is right,
// several only for a dialog started from a V4 file.
PLTstatus templateCheck(ObjectPtr dialog, ObjectPtr origin, integer* mfail) {
  static const char label[] = "x1CMCre:ValidateDialog";
  const char* templ = attr(dialog, "x0CatiaTemplate");
  feput_trace(label, "templ:%s\n", templ ? templ : "");
  SqlPtr select = nullptr;
  Objs found;
  PLTstatus st = oiSqlCreateSelect(&select);
  if (st == 0) st = oiSqlWhereEQ(&select, "WorkingRelativePath", templ);
  if (st == 0) st = _QueryDbObject("x0CTTemp", 0, "x0CTTemp", select, 0, 0, 1, found.out(), mfail);
  oiSqlDispose(&select);
  if (st || *mfail || found.size() == 1) return st;
  const char* originClass = attr(origin, "Class");
  feput_trace(label, "objClass(originObject):%s\n", originClass ? originClass : "");
  if (found.size() > 1 && isUnderParent(originClass, "x0CT4Fle") == 1) return 0;
  *mfail = kRefused;
  return uiShowText1(found.size() == 0 ? "x1CP1Cre040" : "x1CP1Cre041", "TEMPL", templ ? templ : "", 0, kRefused,
                     "x1CMCre", label, 0);
}

PLTstatus ownCMCre(ObjectPtr dialog, ObjectPtr origin, const std::string&, integer* mfail) {
  PLTstatus st = descriptionNotice(dialog, "x1CMCre:ValidateDialog", false);
  const char* marker = attr(dialog, "x0UseDoCreatePostWith");
  feput_trace("x1CMCre:ValidateDialog", "x0UseDoCreatePostWithAttr:%s\n", marker ? marker : "");
  if (st || same(marker, "x1CMCre3")) return st;
  return templateCheck(dialog, origin, mfail);
}

// The work-location subdirectory of the target CATIA system goes in front of the name,
// with the separator of the dialog host's system; a joined path beyond the field's
// schema maximum is refused rather than cut.
PLTstatus ownCMCre2(ObjectPtr dialog, ObjectPtr, const std::string& name, integer* mfail) {
  static const char label[] = "x1CMCre2:ValidateDialog";
  PLTstatus st = objSetAttribute(dialog, "RelativePath", "");
  if (st == 0) st = descriptionNotice(dialog, label, false);
  string user = nullptr, type = nullptr;
  if (st == 0) st = smGetSessionUsrName(&user);
  if (st == 0) st = osGetOsType2(attr(dialog, "HostName"), user, &type);
  Str sub;
  if (st == 0) st = x7GetWLSubdirectory(type, sub.out(), mfail);
  if (st || *mfail || !sub.c() || !*sub.c()) return st;
  feput_trace(label, "strSubDir:%s\n", sub.c());
  const std::string joined = std::string(sub.c()) + (same(type, "WINDOWS") ? "\\" : "/") + name;
  feput_trace(label, "sDir:%s\n", joined.c_str());
  MetaPtr m = meta();
  Str max;
  if ((st = metaGetAttrMaxLength(m, "RelDirPath", max.out()))) return st;
  if (max.c() && !max.is("*") && std::strtol(max.c(), nullptr, 10) < static_cast<long>(joined.size())) {
    *mfail = kRefused;
    return uiShowText1("91g2AsmPos010", "ATTR", "RelDirPath", 2, kRefused, "x1CMCre2", label, 0);
  }
  return objSetAttribute(dialog, "RelDirPath", joined.c_str());
}

PLTstatus ownCMCre3(ObjectPtr dialog, ObjectPtr, const std::string&, integer*) {
  PLTstatus st = descriptionNotice(dialog, "x1CMCre3:ValidateDialog", true);
  feput_trace("x1CMCre3:ValidateDialog", "Before ValidateDialogAtParent x1CMCre3Class\n");
  return st;
}

const Member kCMCre{"x1CMCre", "x1CMCre:ValidateDialog", "RelDirPath", true, "x0CTMod", ownCMCre, false};
const Member kCMCre2{"x1CMCre2", "x1CMCre2:ValidateDialog", "RelDirPath", true, "x0CTMod", ownCMCre2, true};
const Member kCMCre3{"x1CMCre3", "x1CMCre3:ValidateDialog", "RelDirPath", true, "x0CTMod", ownCMCre3, true};
const Member kCMCpy{"x1CMCpy", "x1CMCpy:ValidateDialog", "ToPathTail", false, "x0CTMod", nullptr, false};
const Member kCTCpy{"x1CTCpy", "x1CTCpy:ValidateDialog", "ToPathTail", false, "x0CTTemp", nullptr, false};

PLTstatus validateSteps(const Member& m, const Call& c) {
  const char* label = m.label;
  integer* mfail = c.mfail;
  const char* typed = attr(c.self, m.nameField);
  feput_trace(label, "%s before= %s\n", m.nameField, typed ? typed : "");
  Str checked;
  G0_STEP(label, "x3CheckModelNameExt",
          _x3CheckModelNameExtAtClass(nullptr, 0, c.origin, typed || !m.nullAsText ? typed : "Null", checked.out(),
                                      mfail));
  feput_trace(label, "modelname= %s\n", checked.c() ? checked.c() : "");
  G0_CALL(label, "objSetAttribute", objSetAttribute(c.self, m.nameField, checked.c()));
  if (m.own) G0_STEP(label, "own checks", m.own(c.self, c.origin, checked.c() ? checked.c() : "", mfail));
  G0_STEP(label, "ValidateDialog parent",
          _ValidateDialogAtClass(m.cls, 1, c.self, m.parentOrigin, c.origin, c.extraStr, c.extraObj, c.badArgs, mfail));
  if (m.confirms) G0_CALL(label, "objSetAttribute x0ActionCanceled", objSetAttribute(c.self, "x0ActionCanceled", "-"));
  return 0;
}

PLTstatus validate(const Member& m, const char* func, const Call& c) {
  PLTstatus dstat = Args(func, m.cls)
                        .need(c.self, "this")
                        .need(c.badArgs, "badArgs")
                        .need(c.mfail, "mfail")
                        .need(c.extraStr, "extraStr")
                        .need(c.extraObj, "extraObj")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(m.label);
  *c.mfail = 0;
  dstat = validateSteps(m, c);
  low_set_destroy(c.badArgs);  // the parent's list of bad fields is not handed on
  *c.badArgs = nullptr;
  if (dstat) uiShowFatalError(dstat, m.label, func, __LINE__);
  feput_trace_end(m.label, dstat, *c.mfail);
  return dstat;
}

}  // namespace

#define VALIDATE_ENTRY(member, impl)                                                                            \
  extern "C" PLTstatus impl(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,            \
                            SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail) { \
    (void)originClassName;                                                                                      \
    return validate(member, #impl, Call{this_, originObject, extraStr, extraObj, badArgs, mfail});              \
  }                                                                                                             \
  METHOD_ENTRY(impl)

VALIDATE_ENTRY(kCMCre, vydx1CMCreValidateDialog)
VALIDATE_ENTRY(kCMCre2, vydx1CMCre2ValidateDialog)
VALIDATE_ENTRY(kCMCre3, vydx1CMCre3ValidateDialog)
VALIDATE_ENTRY(kCMCpy, vydx1CMCpyValidateDialog)
VALIDATE_ENTRY(kCTCpy, vydx1CTCpyValidateDialog)

// The template field's values: the WorkingRelativePath of every template the query
// object finds, each once, in the order of the result.
extern "C" PLTstatus vydx1CMCrex3GetTemps(ObjectPtr this_, PLTconstString ValueSetName, PLTconstString LvAttribute,
                                         PLTconstString RealClass, ObjectPtr RealObj, SetOfStrings extraStr,
                                         SetOfObjects extraObj, int* uiSort, string* uiTextId, NVSET* uiTextInserts,
                                         SetOfStrings* values, integer* mfail) {
  static const char label[] = "x1CMCre:x3GetTemps";
  PLTstatus dstat = Args("vydx1CMCrex3GetTemps", "x1CMCre")
                        .need(this_, "this")
                        .need(ValueSetName, "ValueSetName")
                        .need(LvAttribute, "LvAttribute")
                        .need(uiSort, "uiSort")
                        .need(uiTextId, "uiTextId")
                        .need(uiTextInserts, "uiTextInserts")
                        .need(values, "values")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)RealClass, (void)RealObj, (void)extraStr, (void)extraObj;
  feput_trace_start(label);
  *mfail = 0;
  Obj query;
  Objs found;
  dstat = objNew("x1CTTQry", query.out());
  if (dstat == 0) dstat = _QueryObject("x0CTTemp", 0, "x0CTTemp", query.p, nullptr, 1, found.out(), mfail);
  if (dstat == 0 && *mfail == 0) {
    feput_trace(label, "NrOfReturns= %d\n", found.size());
    *values = low_set_create_str(found.size() + 1);
    for (int i = 0; i < found.size(); ++i)
      if (const char* path = attr(found.at(i), "WorkingRelativePath")) low_set_add_str_unique(*values, path);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx1CMCrex3GetTemps)
