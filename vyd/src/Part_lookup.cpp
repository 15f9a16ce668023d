// Part: finding a part by OBID (also in a named database), creating a part through its
// class's create dialog (silently, or with the user when the dialog does not validate or
// is asked for), the e-variant's part creation that reports into message lines instead of
// showing them, and the CATIA standard attributes of a part for the exchange objects.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/vydutil/x7pcEVYD.h"

using namespace g0tree;

namespace {

// Finds a part by its OBID, creates parts through their class's create dialog and delivers a
// part's CATIA attributes as two parallel lists. A lookup builds a select, runs it and copies a
// single hit for the caller, since the query's own results are released with it. Creation has two
// forms: one brings the caller's object in line with the stored part, the other returns a new
// object and turns failures in mfail into collected message lines. The entries hand their work as
// a lambda to x0shape::traced, together with the status of the argument check.
const char kUnit[] = "Part";
// Reported through mfail with status 0, for example when a lookup does not end in exactly one
// part.
constexpr integer kFailed = 1001;
// The mfail of a cancelled create dialog. It is kept apart from 1001 so that a caller can tell a
// user who stepped back from a failure.
constexpr integer kCancelled = 1176;

// A select and what it found, released on every way out.
struct Query {
  // Built up by equal() and owned by this object, which is why copying is forbidden: two copies
  // would dispose the same select.
  SqlPtr select = nullptr;
  Objs found;
  Query() = default;
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query() { oiSqlDispose(&select); }
  // One condition in parentheses: attr equal to value.
  PLTstatus equal(const char* attrName, const char* value) {
    // Creates the select itself, so it is called once for each Query. The first failing call stops
    // the chain and its status is returned; a half-built select is still disposed by the
    // destructor. For the name OBID and the value X the condition is (OBID = X).
    PLTstatus st = oiSqlCreateSelect(&select);
    if (st == 0) st = oiSqlWhereBegParen(&select);
    if (st == 0) st = oiSqlWhereEQ(&select, attrName, value);
    if (st == 0) st = oiSqlWhereEndParen(&select);
    return st;
  }
};

// Exactly one hit is the part; any other count is a failure and no part.
PLTstatus takeSingle(const Objs& found, ObjectPtr* partObj, integer* mfail) {
  // No hit and two hits end alike, with mfail 1001 and status 0. *partObj is not touched here, so
  // it keeps the null that the entries put there beforehand.
  if (found.size() != 1) {
    *mfail = kFailed;
    return 0;
  }
  // A copy is needed because the found set, and the object in it, goes away when the caller's
  // Query is destroyed.
  return objCopy(found.at(0), partObj);
}

}  // namespace

extern "C" PLTstatus vydPartx3GetPartObjViaObid(PLTconstString className, PLTconstString partOBID, ObjectPtr* partObj,
                                               integer* mfail) {
  static const char label[] = "Part:x3GetPartObjViaObid";
  PLTstatus args = Args("vydPartx3GetPartObjViaObid", kUnit)
                       .need(className, "className")
                       .need(partOBID, "partOBID")
                       .need(partObj, "partObj")
                       .need(mfail, "mfail")
                       .result();
  // Cleared only after a good check, because partObj may be the very argument that was null.
  if (!args) *partObj = nullptr;
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    Query q;
    G0_CALL(label, "select", q.equal("OBID", partOBID));
    // The query is addressed to className, so the caller decides in which class the OBID is looked
    // for.
    G0_STEP(label, "QueryDbObject", _QueryDbObject(className, 0, className, q.select, 1, 0, 1, q.found.out(), mfail));
    return takeSingle(q.found, partObj, mfail);
  });
}
METHOD_ENTRY(vydPartx3GetPartObjViaObid)

extern "C" PLTstatus vydPartx3GetPartObjViaObidDb(PLTconstString className, PLTconstString partOBID,
                                                 PLTconstString partDbName, ObjectPtr* partObj, integer* mfail) {
  static const char label[] = "Part:x3GetPartObjViaObidDb";
  // partDbName is deliberately not demanded: null or empty is a valid request and leads to the
  // lookup without a database.
  PLTstatus args = Args("vydPartx3GetPartObjViaObidDb", kUnit)
                       .need(className, "className")
                       .need(partOBID, "partOBID")
                       .need(partObj, "partObj")
                       .need(mfail, "mfail")
                       .result();
  if (!args) *partObj = nullptr;
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    // Without a database the class's own lookup answers, a subclass's included.
    if (!partDbName || !*partDbName) return _x3GetPartObjViaObid(className, 0, className, partOBID, partObj, mfail);
    Query q;
    G0_CALL(label, "select", q.equal("OBID", partOBID));
    G0_STEP(label, "QueryWhereByDbName",
            _QueryWhereByDbName(className, 0, className, q.select, 1, partDbName, q.found.out(), mfail));
    // The same rule as without a database name: one hit is copied out, any other count is mfail
    // 1001.
    return takeSingle(q.found, partObj, mfail);
  });
}
METHOD_ENTRY(vydPartx3GetPartObjViaObidDb)

namespace {

// The create dialog of a part and the sets the platform's dialog messages fill for it.
struct CreateDialog {
  Str dialogClass;
  Obj dialog;
  // Passed by address to every dialog message, which may create or change it, so it is a raw set
  // that the destructor frees. extraObj takes the same path but releases itself.
  SetOfStrings extraStr = nullptr;
  Objs extraObj;
  CreateDialog() = default;
  CreateDialog(const CreateDialog&) = delete;
  CreateDialog& operator=(const CreateDialog&) = delete;
  ~CreateDialog() { low_set_destroy(&extraStr); }
};

// The part the interactive dialog stored, found again by the number the user entered.
// Of several parts with that number the newest is the one just stored.
PLTstatus storedByNumber(const char* label, const char* cls, ObjectPtr dialog, Obj& part, integer* mfail) {
  // The query runs with the GUI mode at 0. From here until the mode is set to 1 again there must
  // be no early return, so the statuses are held in st and on and looked at afterwards.
  G0_CALL(label, "smSetSessionGUIMode 0", smSetSessionGUIMode(0));
  Query q;
  PLTstatus st = q.equal("PartNumber", attr(dialog, "PartNumber"));
  // Skipped when the select could not be built; st then carries that earlier status to the check
  // below.
  if (st == 0) st = _QueryWhere(cls, 0, cls, q.select, q.found.out(), mfail);
  PLTstatus on = smSetSessionGUIMode(1);  // whatever the read and the query gave
  // Checked before the result of the mode switch, so a failed query is what gets reported when
  // both went wrong.
  G0_STEP(label, "QueryWhere PartNumber", st);
  G0_CALL(label, "smSetSessionGUIMode 1", on);
  // Unlike the OBID lookup, only an empty result is a failure here, because a part number may
  // belong to several parts.
  if (q.found.size() == 0) {
    *mfail = kFailed;
    return 0;
  }
  // Takes the last element of the result: with three hits, at(2) is copied.
  return objCopy(q.found.at(q.found.size() - 1), part.out());
}

// Builds the dialog, fills it with defaults and then the caller's attributes, validates it, and
// stores the part either silently or through the user. Both ways leave the stored part in the
// local object, from which self is updated at the end. Until then self only supplies the class and
// the context for the dialog.
PLTstatus createPart(const char* label, ObjectPtr self, NVSET attrs, int useDialog, integer* mfail) {
  const char* cls = attr(self, "Class");
  CreateDialog d;
  Obj part;
  // Filled by the validation and freed after the lambda, so it is released on the early returns
  // too.
  SetOfStrings badArgs = nullptr;
  integer refused = 0;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g7fepGetConstant CreateDialogC", g7fepGetConstant(cls, "CreateDialogC", d.dialogClass.out(), mfail));
    const char* dcls = d.dialogClass.c() ? d.dialogClass.c() : "";
    G0_STEP(label, "ConstructDialog",
            _ConstructDialog(dcls, 0, dcls, cls, self, &d.extraStr, d.extraObj.out(), d.dialog.out(), mfail));
    // The defaults come before the caller's attributes, so they cannot overwrite what the caller
    // asked for.
    G0_STEP(label, "SetDialogDefaults",
            _SetDialogDefaultsAtClass(nullptr, 0, d.dialog.p, cls, self, &d.extraStr, d.extraObj.out(), mfail));
    G0_STEP(label, "x3SetDialogAttrs", _x3SetDialogAttrs(cls, 0, cls, attrs, d.dialog.p, mfail));
    // A dialog that does not validate is reported in refused, not as a failure, since the user can
    // still complete it.
    G0_CALL(label, "ValidateDialog",
            _ValidateDialogAtClass(nullptr, 0, d.dialog.p, cls, self, &d.extraStr, d.extraObj.out(), &badArgs,
                                   &refused));
    // Any nonzero useDialog opens the dialog even when the validation was content. With useDialog
    // 0 and nothing refused, the user sees no dialog.
    if (refused || useDialog) {
      // Called without the mfail check of the other steps, because a cancellation arrives in mfail
      // and has to be sorted out below.
      G0_CALL(label, "InteractWithUser",
              _InteractWithUserAtClass(nullptr, 0, d.dialog.p, cls, self, &d.extraStr, d.extraObj.out(), mfail));
      integer size = 0;
      G0_CALL(label, "objGetSize", objGetSize(d.dialog.p, &size));
      // A dialog that comes back without content counts as cancelled too: mfail 0 with size 0
      // becomes 1176.
      if (*mfail == kCancelled || size == 0) {
        *mfail = kCancelled;
        return 0;
      }
      if (*mfail) return 0;
      // The interaction returns no object for the part it stored, so the part has to be searched
      // by the number now in the dialog.
      G0_STEP(label, "storedByNumber", storedByNumber(label, cls, d.dialog.p, part, mfail));
    } else {
      // The silent way gets the new part straight from the creation and needs no search.
      G0_STEP(label, "CreateItem", _CreateItem(cls, 0, cls, d.dialog.p, part.out(), mfail));
    }
    // From here on the caller's object stands for the stored part.
    G0_CALL(label, "objCopyLikeAttributes", objCopyLikeAttributes(self, part.p));
    // The system attributes are copied separately from the like-named ones and before the refresh,
    // so that self is already the stored part's object when it is read again.
    G0_CALL(label, "objCopySystemAttributes", objCopySystemAttributes(self, part.p));
    G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, self, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  // Stands outside the lambda so that every path through it, including cancellation, passes here.
  ulyFreeBadArgs(&badArgs);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydPartx3CreatePart(ObjectPtr thisObject, NVSET pAttributeSet, int bUseDialog, integer* mfail) {
  static const char label[] = "Part:x3CreatePart";
  // Both the object and the attribute set are required; a null set is rejected, not read as having
  // no attributes.
  PLTstatus args = Args("vydPartx3CreatePart", kUnit)
                       .need(thisObject, "thisObject")
                       .need(pAttributeSet, "pAttributeSet")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail,
                         [&] { return createPart(label, thisObject, pAttributeSet, bUseDialog, mfail); });
}
METHOD_ENTRY(vydPartx3CreatePart)

namespace {

// Attributes of the object's identity and ownership, which no exchange data may set.
bool reserved(const std::string& name) {
  // Exact, case-sensitive comparison. PartNumber is not in the list, but a value for it in the
  // data has no effect, since fill() sets the number last.
  return name == "OBID" || name == "Class" || name == "OwnerName" || name == "CurDbName";
}

// The e-variant's collected message line with the part number as its insert.
PLTstatus appendLine(const char* id, const char* partNumber, SetOfStrings* messageText, integer* mfail) {
  NVSET params = nullptr;
  // The set is destroyed on both outcomes. Failures of the append itself come back through the
  // status or mfail, so callers clear mfail before calling.
  PLTstatus st = dlow_nvs_set(&params, "PARTNUMBER", partNumber);
  if (st == 0) st = x7AppendMessageTextToSet(messageText, id, params, mfail);
  dlow_nvs_destroy(&params);
  return st;
}

// Carries the arguments of one creation, so the steps need not pass them along. run() calls
// create(), which fills the dialog and hands it to created(). The methods are const because all
// results go out through the pointers.
struct EvydCreate {
  const char* label;
  const char* cls;
  const char* partNumber;
  // Packed lists that belong together by position: the first name goes with the first value, and
  // so on.
  const char* names;
  const char* values;
  ObjectPtr* partObj;
  SetOfStrings* messageText;
  int* messageAdded;
  integer* mfail;

  // Relies on create() having checked that both lists have the same length, as it indexes the
  // values with the names' positions.
  PLTstatus fill(ObjectPtr dialog, const sysStrListElements& nameList, const sysStrListElements& valueList) const {
    MetaPtr m = meta();
    const char* dcls = attr(dialog, "Class");
    for (int i = 0; i < nameList.size(); ++i) {
      // Copied at once: the utility's buffer is overwritten by the next element taken.
      const std::string name = nameList.text(i), value = valueList.text(i);
      // A pair without a name or value, or with a reserved name, is passed over without failing
      // the others. Of the names OBID and CATIADefinition only the second can reach the dialog.
      if (name.empty() || value.empty() || reserved(name)) continue;
      int declared = 0;
      G0_CALL(label, "metaIsClassAttribute", metaIsClassAttribute(m, dcls, name.c_str(), &declared));
      if (!declared) continue;  // the dialog's class decides what the data may set
      G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, name.c_str(), value.c_str()));
    }
    // Set after the loop so that the partNumber argument wins over a PartNumber in the lists.
    G0_CALL(label, "objSetAttribute PartNumber", objSetAttribute(dialog, "PartNumber", partNumber));
    return 0;
  }

  // A failed creation is reported as a line, the status it had being replaced by it.
  PLTstatus created(Obj& dialog) const {
    // Both kinds of failure, a nonzero status and a set mfail, end the same way: no part, one line
    // in messageText, status 0, mfail 1001 and messageAdded 1.
    PLTstatus st = _CreateItem(cls, 0, cls, dialog.p, partObj, mfail);
    if (st == 0 && *mfail == 0) return 0;
    // A failed creation may have left an object behind; it is dropped so that the caller never
    // gets a part together with a failure.
    objDispose(*partObj);
    *partObj = nullptr;
    *mfail = 0;
    // mfail was cleared just before, so whatever it holds after this call comes from the append.
    // The creation's failure is put back once the line is stored.
    G0_STEP(label, "x7AppendMessageTextToSet x3CreatePartEVYD001",
            appendLine("x3CreatePartEVYD001", partNumber, messageText, mfail));
    *mfail = kFailed;
    *messageAdded = 1;
    return 0;
  }

  PLTstatus create() const {
    const sysStrListElements nameList(names);
    const int count = nameList.size();
    // No names, or lists of unequal length such as three names and two values, end here with
    // status 0 and no message. Only *partObj staying null tells the caller that no part was
    // created.
    if (count < 1) return 0;
    const sysStrListElements valueList(values);
    if (count != valueList.size()) return 0;
    Obj dialog;
    G0_STEP(label, "SetUpDialog", _SetUpDialog(cls, 0, cls, "CreateDialogC", nullptr, nullptr, nullptr, dialog.out(), mfail));
    G0_STEP(label, "fill", fill(dialog.p, nameList, valueList));
    return created(dialog);
  }

  PLTstatus run() const {
    PLTstatus dstat = create();
    // Adds the general line only for a failure in mfail that created() has not reported already.
    // *messageAdded is read here without having been set in this struct, so the caller has to pass
    // it in as 0; a 1 would suppress the line.
    if (dstat || *mfail == 0 || *messageAdded) return dstat;
    // The argument check asks for a pointer, and an empty number is caught here so that the
    // message has a readable insert.
    const char* number = partNumber && *partNumber ? partNumber : "Part Number missing";
    *mfail = 0;
    dstat = appendLine("x3CreatePartEVYD002", number, messageText, mfail);
    // If the line cannot be appended, that failure is returned and messageAdded stays as it was.
    // Otherwise mfail becomes 1001, whatever code the failing step had given.
    if (dstat || *mfail) return dstat;
    *mfail = kFailed;
    *messageAdded = 1;
    return 0;
  }
};

}  // namespace

extern "C" PLTstatus vydPartx3CreatePartEVYD(PLTconstString className, PLTconstString partNumber,
                                            PLTconstString dialogNames, PLTconstString dialogValues, ObjectPtr* partObj,
                                            SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  static const char label[] = "Part:x3CreatePartEVYD";
  // The lines are appended to an existing set, so the set behind messageText is required as well.
  // The conditional keeps a null messageText from being dereferenced while the check is still
  // being built.
  PLTstatus args = Args("vydPartx3CreatePartEVYD", kUnit)
                       .need(className, "className")
                       .need(partNumber, "partNumber")
                       .need(dialogNames, "dialogNames")
                       .need(dialogValues, "dialogValues")
                       .need(partObj, "partObj")
                       .need(messageText, "messageText")
                       .need(messageText ? *messageText : nullptr, "*messageText")
                       .need(messageAdded, "messageAdded")
                       .need(mfail, "mfail")
                       .result();
  if (!args) *partObj = nullptr;
  return x0shape::traced(label, args, mfail, [&] {
    return EvydCreate{label, className, partNumber, dialogNames, dialogValues, partObj, messageText, messageAdded, mfail}
        .run();
  });
}
METHOD_ENTRY(vydPartx3CreatePartEVYD)

namespace {

// The standard attributes in their fixed order, each asked of the object through its exit.
struct StdAttr {
  const char* name;
  // The class-dispatched message that fetches the value; the signature has to match those in the
  // table below.
  PLTstatus (*ask)(PLTconstString, int, ObjectPtr, string*, integer*);
};
// The order here is the order of the delivered lists. The number of rows is repeated as 4 in
// standardData(), in its array and both loops, so a new row needs those changed too.
const StdAttr kStdAttrs[] = {{"CATIARevision", _x3GetCATIARevisionAtClass},
                             {"CATIANomenclature", _x3GetCATIANomenclatureAtClass},
                             {"CATIADefinition", _x3GetCATIADefinitionAtClass},
                             {"CATIADescription", _x3GetCATIADescriptionAtClass}};

// Works in two passes: all values are asked for first and the lists filled afterwards, so a
// failing exit leaves both lists empty and not half filled.
PLTstatus standardData(const char* label, ObjectPtr self, SetOfStrings names, SetOfStrings values, integer* mfail) {
  Str got[4];
  for (int i = 0; i < 4; ++i) G0_STEP(label, kStdAttrs[i].name, kStdAttrs[i].ask(nullptr, 0, self, got[i].out(), mfail));
  for (int i = 0; i < 4; ++i) {
    // Name and value are skipped together, which keeps the lists aligned. If only the nomenclature
    // is null, both lists have three entries, and index 1 is CATIADefinition in one and its value
    // in the other.
    if (!got[i].c()) continue;  // an empty text is a value
    low_set_add_str(names, kStdAttrs[i].name);
    low_set_add_str(values, got[i].c());
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydPartx3GetStdDataForCAD(PLTconstString classname, ObjectPtr this_, PLTconstString objectid,
                                              SetOfStrings* attributelist, SetOfStrings* valuelist, integer* mfail) {
  static const char label[] = "Part:x3GetStdDataForCAD";
  (void)objectid;
  PLTstatus args = Args("vydPartx3GetStdDataForCAD", kUnit)
                       .need(classname, "classname")
                       .need(attributelist, "attributelist")
                       .need(valuelist, "valuelist")
                       .need(mfail, "mfail")
                       .result();
  // Both pointers are overwritten with new sets before any attribute is asked for, so after a
  // failing exit the caller still holds two sets to release.
  return x0shape::traced(label, args, mfail, [&] {
    *attributelist = low_set_create_str(4);
    *valuelist = low_set_create_str(4);
    return standardData(label, this_, *attributelist, *valuelist, mfail);
  });
}
METHOD_ENTRY(vydPartx3GetStdDataForCAD)

extern "C" PLTstatus vydPartx3GetStdDataForCADExt(PLTconstString classname, ObjectPtr this_, ObjectPtr docObj,
                                                 PLTconstString objectid, SetOfStrings* attributelist,
                                                 SetOfStrings* valuelist, integer* mfail) {
  static const char label[] = "Part:x3GetStdDataForCADExt";
  (void)docObj;
  PLTstatus args = Args("vydPartx3GetStdDataForCADExt", kUnit)
                       .need(classname, "classname")
                       .need(attributelist, "attributelist")
                       .need(valuelist, "valuelist")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&] {
    // Goes through the class message and not straight to the function above, so a subclass that
    // answers x3GetStdDataForCAD itself is respected here as well.
    return _x3GetStdDataForCAD(classname, 0, classname, this_, objectid, attributelist, valuelist, mfail);
  });
}
METHOD_ENTRY(vydPartx3GetStdDataForCADExt)
