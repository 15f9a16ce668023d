// The create dialogs of seven CATIA V5 file classes (x1CPtCre, x1CDrCre, x1CgrCre,
// x1CArCre, x1CAnCre, x1CDTCre, x1RepCre): the check on confirmation, which turns the
// typed name into the new file's path in its work location before the parent class's
// check runs, and the CATIA file that a representation dialog keeps for its extension.
// All of them stand below x1CTFCre; no bad-argument set reaches the caller.
#include "vyd/src/x1CPtCre.h"

#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CatFiles.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace x1v5cre {

// Example: if the completion turns wheel into wheel.CATPart and the subdirectory is parts,
// RelDirPath ends as parts\wheel.CATPart on a WINDOWS host and as parts/wheel.CATPart on others.
// Without a subdirectory it stays wheel.CATPart.
PLTstatus completeAndPlace(const char* label, const char* unit, ObjectPtr dialog, ObjectPtr origin, Completion complete,
                           PLTconstString kept, integer* mfail) {
  const char* typed = attr(dialog, "RelDirPath");
  feput_trace(label, "RelDirPath before= %s\n", typed ? typed : "Null");
  Str name, sub;
  // Not freed here, unlike name and sub, whose holders release what the calls hand out.
  string user = nullptr, type = nullptr;  // the platform's
  // An unset name travels as the text "Null", so the completion gets a string in either case.
  G0_STEP(label, "name completion", complete(origin, typed ? typed : "Null", kept, name.out(), mfail));
  const std::string completed = name.c() ? name.c() : "";
  // The completed name is written before the subdirectory is known. With no subdirectory this is
  // the final value; if the joined path is refused as too long, this shorter value is what stays
  // in the dialog.
  G0_CALL(label, "objSetAttribute RelDirPath", objSetAttribute(dialog, "RelDirPath", completed.c_str()));
  G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
  // The type is that of the dialog's host, asked for as the session user. It selects both the
  // subdirectory and the separator, so HostName must be set before this runs.
  G0_CALL(label, "osGetOsType2", osGetOsType2(attr(dialog, "HostName"), user, &type));
  G0_STEP(label, "x7GetWLSubdirectory", x7GetWLSubdirectory(type, sub.out(), mfail));
  feput_trace(label, "strSubDir:%s\n", sub.c() ? sub.c() : "");
  // A missing and an empty subdirectory are treated alike; joining an empty one would put a
  // separator in front of the name.
  const bool below = sub.c() && *sub.c();
  // Only the exact type WINDOWS gives a backslash; any other answer gives a slash.
  const std::string path = below ? std::string(sub.c()) + (same(type, "WINDOWS") ? "\\" : "/") + completed : completed;
  if (below) feput_trace(label, "sDir:%s\n", path.c_str());
  bool refused = false;
  // Tests the joined path, not the name alone, since the subdirectory counts towards the limit.
  // The refused flag is needed for the call but not read afterwards: a refusal is seen through
  // mfail.
  G0_STEP(label, "RelDirPath length", x0catfiles::refuseOverMax(label, unit, "RelDirPath", path, &refused, mfail));
  return below ? objSetAttribute(dialog, "RelDirPath", path.c_str()) : 0;
}

PLTstatus releaseBadArgs(SetOfStrings* badArgs) {
  // A parent check that reported nothing leaves no set, and then there is nothing to free.
  if (!*badArgs) return 0;
  return ulyFreeBadArgs(badArgs);
}

// The unnamed parameter is the kept file name. It is ignored, but must stay in the signature so
// that the function fits Completion.
PLTstatus completePart(ObjectPtr origin, PLTconstString typed, PLTconstString, string* out, integer* mfail) {
  return _x3CheckCatPrtNameExtAtClass(nullptr, 0, origin, typed, out, mfail);
}
PLTstatus completeDrawing(ObjectPtr origin, PLTconstString typed, PLTconstString, string* out, integer* mfail) {
  return _x3CheckCatDrwNameExtAtClass(nullptr, 0, origin, typed, out, mfail);
}

}  // namespace x1v5cre

namespace {

PLTstatus completeCgr(ObjectPtr origin, PLTconstString typed, PLTconstString, string* out, integer* mfail) {
  return _x3CheckCatCgrNameExtAtClass(nullptr, 0, origin, typed, out, mfail);
}
PLTstatus completeArchive(ObjectPtr origin, PLTconstString typed, PLTconstString, string* out, integer* mfail) {
  return _x3CheckCatArcNameExtAtClass(nullptr, 0, origin, typed, out, mfail);
}
PLTstatus completeAnalysis(ObjectPtr origin, PLTconstString typed, PLTconstString, string* out, integer* mfail) {
  return _x3CheckCatAnaNameExtAtClass(nullptr, 0, origin, typed, out, mfail);
}
PLTstatus completeDesignTable(ObjectPtr origin, PLTconstString typed, PLTconstString, string* out, integer* mfail) {
  return _x3CheckDTNameExtAtClass(nullptr, 0, origin, typed, out, mfail);
}
// The one completion that passes the kept name on, so the origin object gets both the name now in
// the dialog and the CATIA file the dialog was given.
PLTstatus completeRepresentation(ObjectPtr origin, PLTconstString typed, PLTconstString kept, string* out,
                                 integer* mfail) {
  return _x3CheckCatRepNameExtAtClass(nullptr, 0, origin, typed, kept, out, mfail);
}

// What a member of the family differs in.
struct Member {
  // Serves twice: as the unit named in messages, and as the class from which the parent's check is
  // called.
  const char* cls;
  const char* label;
  x1v5cre::Completion complete;
  const char* parentOrigin;  // nullptr: the origin class received is handed on
  bool keepsFile;            // x1RepCre: the name of the CATIA file it was given completes
};

// This row sends x0CatPrt to the parent check whatever origin class the caller gave; the drawing
// and design table rows hold nullptr and pass the caller's on.
const Member kPart{"x1CPtCre", "x1CPtCre:ValidateDialog", x1v5cre::completePart, "x0CatPrt", false};
const Member kDrawing{"x1CDrCre", "x1CDrCre:ValidateDialog", x1v5cre::completeDrawing, nullptr, false};
const Member kCgr{"x1CgrCre", "x1CgrCre:ValidateDialog", completeCgr, "x0CatCgr", false};
const Member kArchive{"x1CArCre", "x1CArCre:ValidateDialog", completeArchive, "x0CatArc", false};
const Member kAnalysis{"x1CAnCre", "x1CAnCre:ValidateDialog", completeAnalysis, "x0CatAna", false};
const Member kDesignTable{"x1CDTCre", "x1CDTCre:ValidateDialog", completeDesignTable, nullptr, false};
// The only row that keeps a file, so x0OrigRelDirPath is read for this dialog alone.
const Member kRepresentation{"x1RepCre", "x1RepCre:ValidateDialog", completeRepresentation, "x0CatRep", true};

PLTstatus validate(const Member& m, const char* func, ObjectPtr self, PLTconstString originClassName,
                   ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                   integer* mfail) {
  const char* label = m.label;
  // Runs inside validateShape, after the required arguments have been checked and mfail has been
  // set to 0; self must not be read before that.
  auto steps = [&]() -> PLTstatus {
    // Written by x3SetCatiaFileToDlg below. It is separate from RelDirPath, which the user may
    // edit and which completeAndPlace overwrites.
    const char* kept = m.keepsFile ? attr(self, "x0OrigRelDirPath") : nullptr;
    G0_STEP(label, "name and place",
            x1v5cre::completeAndPlace(label, m.cls, self, originObject, m.complete, kept ? kept : "Null", mfail));
    // Reached only when the name has been completed and placed, so the parent judges the path that
    // will be used. Any bad-argument set it builds is released by validateShape when the status is
    // 0, even if mfail is set.
    return _ValidateDialogAtClass(m.cls, 1, self, m.parentOrigin ? m.parentOrigin : originClassName, originObject,
                                  extraStr, extraObj, badArgs, mfail);
  };
  return x1v5cre::validateShape(func, m.cls, label, self, extraStr, extraObj, badArgs, mfail, steps);
}

}  // namespace

// Unlike the template dialogs' macro, this one passes the origin class name through, because rows
// without a parentOrigin need it.
#define X1_V5_VALIDATE(member, impl)                                                                                 \
  extern "C" PLTstatus impl(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,                 \
                            SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail) { \
    return validate(member, #impl, this_, originClassName, originObject, extraStr, extraObj, badArgs, mfail);        \
  }                                                                                                                  \
  METHOD_ENTRY(impl)

X1_V5_VALIDATE(kPart, vydx1CPtCreValidateDialog)
X1_V5_VALIDATE(kDrawing, vydx1CDrCreValidateDialog)
X1_V5_VALIDATE(kCgr, vydx1CgrCreValidateDialog)
X1_V5_VALIDATE(kArchive, vydx1CArCreValidateDialog)
X1_V5_VALIDATE(kAnalysis, vydx1CAnCreValidateDialog)
X1_V5_VALIDATE(kDesignTable, vydx1CDTCreValidateDialog)
X1_V5_VALIDATE(kRepresentation, vydx1RepCreValidateDialog)

// The file's name goes where the parent class puts it, and is kept for its extension.
extern "C" PLTstatus vydx1RepCrex3SetCatiaFileToDlg(ObjectPtr dialogObj, PLTconstString sCatiaFileName,
                                                    integer* mfail) {
  static const char label[] = "x1RepCre:x3SetCatiaFileToDlg";
  PLTstatus dstat = Args("vydx1RepCrex3SetCatiaFileToDlg", "x1RepCre")
                        .need(dialogObj, "dialogObj")
                        .need(sCatiaFileName, "sCatiaFileName")
                        .need(mfail, "mfail")
                        .result();
  // Must come before *mfail is written, since mfail is among the arguments tested.
  if (dstat) return dstat;
  *mfail = 0;
  // The parent goes first; x1CTFCre's method of this name, further up, puts the file name into
  // RelDirPath.
  dstat = _x3SetCatiaFileToDlgAtClass("x1RepCre", 1, dialogObj, sCatiaFileName, mfail);
  // Kept only if the parent took the name without a status or an mfail. Example: after
  // wheel.CATPart is set here and the user changes RelDirPath to rim, the completion receives rim
  // as typed and wheel.CATPart as kept.
  if (dstat == 0 && *mfail == 0) dstat = objSetAttribute(dialogObj, "x0OrigRelDirPath", sCatiaFileName);
  if (dstat) dlow_return_trace(label, dstat);
  return dstat;
}
METHOD_ENTRY(vydx1RepCrex3SetCatiaFileToDlg)
