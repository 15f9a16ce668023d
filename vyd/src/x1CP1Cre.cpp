// The template create dialogs of CATPart and CATDrawing files (x1CP1Cre, x1CD1Cre): the
// check on confirmation, which places the new file as the plain dialogs do and then takes
// only a template it can read, and the value lists of their two template fields. A
// template is read as its vault location's own user, so only a configured location and a
// plain file name in it are taken.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CatFiles.h"
#include "vyd/src/x1CPtCre.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace x1v5cre {

namespace {

// Shows the refusal text with the offending value and reports it as status 0 with mfail set. If
// the text cannot be shown, its failing status is returned instead and mfail stays as it was, so
// callers must look at both results.
PLTstatus refuse(const char* label, const char* unit, const char* id, const char* name, const char* value,
                 integer* mfail) {
  PLTstatus st = uiShowText1(id, name, value ? value : "", 2, x0catfiles::kRefused, unit, label, 0);
  if (st == 0) *mfail = x0catfiles::kRefused;
  return st;
}

}  // namespace

// Works from the cheap checks to the costly ones: the location must be listed, the name plain, the
// vault record unique, and only then is the file itself probed on its host. The fields of *t are
// filled along the way, so a run that ends early can leave host or path set; found is the one
// field that tells whether they count.
PLTstatus findTemplate(const char* label, const char* unit, ObjectPtr dialog, Template* t, integer* mfail) {
  // Cleared before anything can return, so a Template that is used again cannot keep an earlier
  // success.
  t->found = false;
  const char* templ = attr(dialog, "x0CatiaTemplate");
  const char* vaultLoc = attr(dialog, "x0TempVaultLoc");
  feput_trace(label, "template [%s] in [%s]\n", templ ? templ : "", vaultLoc ? vaultLoc : "");
  int listed = 0;
  G0_CALL(label, "x7IsTemplateVaultLoc", x7IsTemplateVaultLoc(vaultLoc, &listed));
  // An unlisted location ends here, before its name reaches the database query.
  if (!listed) return refuse(label, unit, "x1CP1Cre030", "VL", vaultLoc, mfail);
  // This has to come before the path is built, because the name is appended to the directory as it
  // stands; a name with directory parts could otherwise lead out of the location.
  if (!x7IsPlainFileName(templ)) return refuse(label, unit, "x1CP1Cre040", "TEMPL", templ, mfail);
  SqlPtr select = nullptr;
  Objs found;
  PLTstatus st = oiSqlCreateSelect(&select);
  // Each call runs only if the one before it gave status 0. Nothing returns inside the chain, so
  // the select is disposed of on every way through.
  if (st == 0) st = oiSqlWhereEQ(&select, "OwnerDirName", vaultLoc);
  if (st == 0) st = _QueryDbObject("VaultDir", 0, "VaultDir", select, 0, 0, 1, found.out(), mfail);
  oiSqlDispose(&select);
  if (st || *mfail) return st;
  // Zero records and several records are refused alike, with the same text as an unlisted
  // location: the path below must come from one unambiguous record.
  if (found.size() != 1) return refuse(label, unit, "x1CP1Cre030", "VL", vaultLoc, mfail);
  // Taken out of the result set, so the object stays with t->location when found goes out of scope
  // at the end of the function.
  t->location.reset(static_cast<ObjectPtr>(low_set_remove(found.p, 0)));
  // Must run before FullPath and HostName are read from the location just below.
  G0_STEP(label, "InflateHostAndFullPath", _InflateHostAndFullPathAtClass(nullptr, 0, t->location.p, nullptr, mfail));
  const std::string dir = attr(t->location.p, "FullPath") ? attr(t->location.p, "FullPath") : "";
  t->host = attr(t->location.p, "HostName") ? attr(t->location.p, "HostName") : "";
  // The separator follows the directory's own form, and only its first character is tested. With
  // the name a.CATPart, /vault/tpl gives /vault/tpl/a.CATPart, while D:\tpl gives
  // D:\tpl\a.CATPart.
  t->path = dir + (dir.rfind('/', 0) == 0 ? "/" : "\\") + templ;
  G0_STEP(label, "x7GetUsrName", x7GetUsrName(t->location.p, t->user.out(), mfail));
  // Starts as a failure, so if osAccess leaves the code unwritten the template is refused, not
  // accepted.
  integer code = -1;  // the answer is in the code alone
  // Asks for read access on the location's host as the user found above, not as the session's
  // user, since that is the account the template is read with.
  osAccess(t->host.c_str(), t->user.c(), t->path.c_str(), PLT_OS_READ, &code);
  if (code != 0) return refuse(label, unit, "x1CP1Cre040", "TEMPL", templ, mfail);
  t->found = true;
  return 0;
}

}  // namespace x1v5cre

namespace {

// One row per template dialog; validate takes everything in which the two differ from here.
struct Member {
  const char* cls;
  const char* label;
  x1v5cre::Completion complete;
  // Handed to the parent check in place of the origin class the caller sent.
  const char* parentOrigin;
};

const Member kPartTemplate{"x1CP1Cre", "x1CP1Cre:ValidateDialog", x1v5cre::completePart, "x0CatPrt"};
const Member kDrawingTemplate{"x1CD1Cre", "x1CD1Cre:ValidateDialog", x1v5cre::completeDrawing, "x0CatDrw"};

// Places the new file first, then checks the template, and lets the parent class check last, when
// RelDirPath already holds its final value.
PLTstatus validate(const Member& m, const char* func, ObjectPtr self, ObjectPtr originObject, SetOfStrings* extraStr,
                   SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail) {
  const char* label = m.label;
  // The step macros return from this lambda only, so validateShape still releases the bad
  // arguments and closes the trace when a step ends early.
  auto steps = [&]() -> PLTstatus {
    // The last name is the literal "Null" because neither the part nor the drawing completion
    // reads it.
    G0_STEP(label, "name and place",
            x1v5cre::completeAndPlace(label, m.cls, self, originObject, m.complete, "Null", mfail));
    // Only the verdict matters here: the location, path and user found are dropped when the lambda
    // ends.
    x1v5cre::Template t;
    G0_STEP(label, "template", x1v5cre::findTemplate(label, m.cls, self, &t, mfail));
    return _ValidateDialogAtClass(m.cls, 1, self, m.parentOrigin, originObject, extraStr, extraObj, badArgs, mfail);
  };
  return x1v5cre::validateShape(func, m.cls, label, self, extraStr, extraObj, badArgs, mfail, steps);
}

// The value-set protocol's required arguments.
PLTstatus valueSetArgs(const char* func, const char* unit, ObjectPtr self, PLTconstString valueSetName,
                       PLTconstString lvAttribute, int* uiSort, string* uiTextId, NVSET* uiTextInserts,
                       SetOfStrings* values, integer* mfail) {
  // Names only the arguments the value lists cannot do without; the real class, the real object
  // and the extra sets are left out. The result is tested before the wrapper writes *mfail, which
  // may itself be the missing argument.
  return Args(func, unit)
      .need(self, "this")
      .need(valueSetName, "ValueSetName")
      .need(lvAttribute, "LvAttribute")
      .need(uiSort, "uiSort")
      .need(uiTextId, "uiTextId")
      .need(uiTextInserts, "uiTextInserts")
      .need(values, "values")
      .need(mfail, "mfail")
      .result();
}

}  // namespace

// Defines the entry function of one dialog. The received origin class name is dropped on purpose,
// as the row's parentOrigin takes its place, and the function's own name is passed on as text for
// error reports.
#define X1_TEMPLATE_VALIDATE(member, impl)                                                                           \
  extern "C" PLTstatus impl(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,                 \
                            SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail) { \
    (void)originClassName;                                                                                           \
    return validate(member, #impl, this_, originObject, extraStr, extraObj, badArgs, mfail);                         \
  }                                                                                                                  \
  METHOD_ENTRY(impl)

X1_TEMPLATE_VALIDATE(kPartTemplate, vydx1CP1CreValidateDialog)
X1_TEMPLATE_VALIDATE(kDrawingTemplate, vydx1CD1CreValidateDialog)

// The value lists of the template fields: `call` is the list itself.
#define X1_TEMPLATE_VALUES(cls, msg, call)                                                                       \
  extern "C" PLTstatus vyd##cls##msg(ObjectPtr this_, PLTconstString ValueSetName, PLTconstString LvAttribute,   \
                                     PLTconstString RealClass, ObjectPtr RealObj, SetOfStrings extraStr,         \
                                     SetOfObjects extraObj, int* uiSort, string* uiTextId, NVSET* uiTextInserts, \
                                     SetOfStrings* values, integer* mfail) {                                     \
    (void)RealClass, (void)RealObj, (void)extraStr, (void)extraObj;                                              \
    PLTstatus dstat = valueSetArgs("vyd" #cls #msg, #cls, this_, ValueSetName, LvAttribute, uiSort, uiTextId,    \
                                   uiTextInserts, values, mfail);                                                \
    if (dstat) return dstat;                                                                                     \
    *mfail = 0;                                                                                                  \
    return call;                                                                                                 \
  }                                                                                                              \
  METHOD_ENTRY(vyd##cls##msg)

X1_TEMPLATE_VALUES(x1CP1Cre, x3GetTempVaultLocVS, x7GetTempVaultLocVS(this_, values, mfail))
X1_TEMPLATE_VALUES(x1CD1Cre, x3GetTempVaultLocVS, x7GetTempVaultLocVS(this_, values, mfail))
X1_TEMPLATE_VALUES(x1CP1Cre, x3GetTemps, x7GetTemps("x0CatPrt", this_, values, mfail))
X1_TEMPLATE_VALUES(x1CD1Cre, x3GetTemps, x7GetTemps("x0CatDrw", this_, values, mfail))
