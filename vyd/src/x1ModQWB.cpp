// x1ModQWB: the model query of the workbench. Its check refuses reversed date ranges;
// its processing marks every model representation node, below the displayed items and
// the root item, whose model meets the dialog (dates, path and owner-directory patterns,
// exact and wildcard attribute values), expands the items holding a match and reports the
// count. Marks are only ever added. x7CompareModelAttributes is the match of one model.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_string.h"

using namespace g0tree;

extern "C" {
// The validation and the processing are separate entry points that share the kRanges table and no
// other state. Processing first sorts the filled dialog attributes into exact and wildcard names,
// then restores the workbench context and walks its items and the root item. For each item
// markModels asks x7CompareModelAttributes about every model and marks the node at the same
// position. The marked nodes gather in one set, which is refreshed before the context is stored
// again, and one counter runs through the whole walk. The criteria hold names only, so the dialog
// must stay unchanged until the walk is over.
PLTstatus vydx1ModQWBValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
PLTstatus vydx1ModQWBProcessDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                   SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
PLTstatus x7CompareModelAttributes(ObjectPtr dlgModObj, ObjectPtr localModObj, SetOfStrings attrSet,
                                   SetOfStrings attrWithWildcardSet, int* match_attr, integer* mfail);
}

namespace {

const char kUnit[] = "x1ModQWB";

// The names that never become criteria. The six date bounds join them: declared here as
// plain texts, taken as criteria they would ask every model for attributes that models
// do not have, and a query with any date bound would mark nothing.
const char* const kNotCriteria[] = {
    "Class",        "CurDbName",      "DisplayableDomain", "FedQryAllowed",   "FrameCreatedIn",
    "GlobalDomain", "LocalCachedClassName", "MaxItemsToRetrieve", "ModifiedFor", "OBID",
    "OwnerName",    "QueriedClass",   "QueryType",         "ReleaseLevel",    "SrcClassName",
    "StoreInStaticSet", "DuvuRezeraDlg", "ZBlob",
    "CreationDateFrom", "CreationDateTo", "LastUpdateFrom", "LastUpdateTo", "x0LastCatiaUpdateFrom",
    "x0LastCatiaUpdateTo"};

// A model's date and the dialog's bounds for it, with the text of a reversed range.
struct DateRange {
  const char *date, *from, *to, *reversed;
};
// The from and to names of each row also stand in kNotCriteria, and the bounds of a new row belong
// there too. The order of the rows is the order in which the validation shows its messages.
const DateRange kRanges[] = {{"CreationDate", "CreationDateFrom", "CreationDateTo", "23x0ModQWB001"},
                             {"LastUpdate", "LastUpdateFrom", "LastUpdateTo", "23x0ModQWB002"},
                             {"x0LastCatiaUpdate", "x0LastCatiaUpdateFrom", "x0LastCatiaUpdateTo", "23x0ModQWB004"}};

std::string textOf(ObjectPtr o, const char* a) {
  // A missing attribute reads as an empty text, so the matching below does not tell the two apart.
  const char* v = attr(o, a);
  return v ? v : "";
}

bool reserved(const std::string& name) {
  // Names are compared whole and with their case; "Owner" is not held back by "OwnerName".
  for (const char* n : kNotCriteria)
    if (name == n) return true;
  return false;
}

// The value matches one of the list's patterns; a missing list or an empty first entry
// sets no condition.
PLTstatus matchesList(ObjectPtr dialog, const char* list, const std::string& value, bool* match) {
  SetOfStrings patterns = nullptr;  // the dialog's own
  PLTstatus st = objListGetList(dialog, list, &patterns);
  if (st) return st;
  const char* first = low_set_get_str(patterns, 0);
  *match = !patterns || !first || !*first;
  // With no condition set, match is already true and the loop does not run. Otherwise one fitting
  // pattern is enough: for the entries "a*" and "b*" the value "bolt" fails the first, meets the
  // second and ends the loop.
  for (int i = 0; !*match && i < low_set_size(patterns); ++i)
    *match = sys_string_match(value.c_str(), low_set_get_str(patterns, i)) == 1;
  return 0;
}

// The model's date part lies within the dialog's bounds (both open: no condition).
bool withinRange(ObjectPtr dialog, ObjectPtr model, const DateRange& r) {
  const std::string from = textOf(dialog, r.from), to = textOf(dialog, r.to);
  if (from.empty() && to.empty()) return true;
  // Only the first ten characters count, which keeps the upper bound inclusive: "2024/03/31 14:05"
  // is cut to "2024/03/31" and meets an upper bound of "2024/03/31", while the uncut text would
  // sort after it. The comparison is one of texts, so it follows the calendar only for dates
  // written year first with leading zeros.
  const std::string date = textOf(model, r.date).substr(0, 10);
  // A model without the date cannot meet a range that has at least one bound.
  if (date.empty()) return false;
  if (!from.empty() && date < from) return false;
  return to.empty() || date <= to;
}

// Names of attributes, not their values; the values are read from the dialog again for each model.
struct Criteria {
  Strs exact, wildcard;
};

PLTstatus collectCriteria(const char* label, ObjectPtr dialog, Criteria& c) {
  MetaPtr m = nullptr;
  Strs names;
  G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&m));
  G0_CALL(label, "metaGetAllClassAttributes", metaGetAllClassAttributes(m, kUnit, &names.p));
  c.exact.p = low_set_create_str(8);
  c.wildcard.p = low_set_create_str(8);
  for (int i = 0; i < names.size(); ++i) {
    const char* name = names.at(i);
    string kind = nullptr, type = nullptr;  // the schema's texts
    G0_CALL(label, "metaGetAttributeTypes", metaGetAttributeTypes(m, kUnit, name, &kind, &type));
    // Attributes of another kind or type are left out even when the dialog holds a value for them.
    if (!same(kind, "4NameValuePair") || !(same(type, "string") || same(type, "1stringstar"))) continue;
    const std::string value = textOf(dialog, name);
    // An empty field sets no condition, so a dialog with nothing filled in yields two empty sets.
    if (value.empty() || reserved(name)) continue;
    // One wildcard character anywhere decides: "Steel" goes to the exact names, "St*l" and "Stee?"
    // to the wildcard names.
    low_set_add_str(value.find_first_of("*?") == std::string::npos ? c.exact.p : c.wildcard.p, name);
  }
  return 0;
}

// The models of one item matched and their nodes marked; *matched the item's matches.
PLTstatus markModels(const char* label, ObjectPtr dialog, const Criteria& c, SetOfObjects models, SetOfObjects nodes,
                     Objs& changed, int* count, int* matched, integer* mfail) {
  *matched = 0;
  // Models and nodes are paired by position, so both sets must be in the same order; otherwise the
  // mark lands on the node of another model.
  for (int i = 0; i < low_set_size(models); ++i) {
    int match = 0;
    G0_STEP(label, "x7CompareModelAttributes",
            x7CompareModelAttributes(dialog, static_cast<ObjectPtr>(low_set_get(models, i)), c.exact.p, c.wildcard.p,
                                     &match, mfail));
    ObjectPtr node = static_cast<ObjectPtr>(low_set_get(nodes, i));
    // A match without a node is neither marked nor counted, so the reported number is that of
    // marks set.
    if (!match || !node) continue;
    // The first counter runs on over all items, the second was reset for this one. A model found
    // below two items therefore counts twice.
    ++*count;
    ++*matched;
    G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(node, "x0MarkInWorkbench", "x4MarkOn"));
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(changed.out(), node));
  }
  return 0;
}

PLTstatus displayedItems(const char* label, ObjectPtr dialog, const Criteria& c, ObjectPtr ctx, Objs& changed,
                         int* count, integer* mfail) {
  SetOfObjects rels = nullptr;  // the context's own
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx, "g2GnItDpList", &rels));
  for (int r = 0; r < low_set_size(rels); ++r) {
    ObjectPtr item = nullptr;
    G0_CALL(label, "objGetObject RightMember",
            objGetObject(static_cast<ObjectPtr>(low_set_get(rels, r)), "RightMember", &item));
    // A relation without an item on its right side is passed over and does not end the walk.
    if (!item) continue;
    Objs models, reps;
    G0_STEP(label, "_g3GetModelsAndModRepsAtClass",
            _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
    // The first visit gives the item its nodes and sets the flag. An item already flagged keeps
    // the set it has, and with it the marks of earlier queries; replacing the set would drop those
    // nodes.
    if (textOf(item, "g0ModelsFetched") != "+") {
      G0_CALL(label, "objSetSetOfObjects g0ModRepObjSet", objSetSetOfObjects(item, "g0ModRepObjSet", reps.p));
      G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item, "g0ModelsFetched", "+"));
    }
    SetOfObjects nodes = nullptr;  // the item's own
    // The nodes are read back from the item and not taken from reps, because for an item flagged
    // earlier reps is not the set the item holds.
    G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(item, "g0ModRepObjSet", &nodes));
    int matched = 0;
    G0_STEP(label, "markModels", markModels(label, dialog, c, models.p, nodes, changed, count, &matched, mfail));
    // Expansion follows the marking and is left out for an item without a match.
    if (matched) G0_STEP(label, "_g3ExpandModelAtClass", _g3ExpandModelAtClass(nullptr, 0, item, mfail));
  }
  return 0;
}

PLTstatus rootItem(const char* label, ObjectPtr dialog, const Criteria& c, Objs& changed, int* count,
                   integer* mfail) {
  Obj root;
  Objs models, reps;
  G0_STEP(label, "_g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
  G0_STEP(label, "_g3GetModelsAndModRepsAtClass",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, root.p, models.out(), reps.out(), mfail));
  // Unlike displayedItems, this stores no fetched nodes: the marks go to those the root item
  // already holds, and reps stays unused.
  SetOfObjects nodes = nullptr;  // the root item's own
  G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(root.p, "g0ModRepObjSet", &nodes));
  int matched = 0;
  G0_STEP(label, "markModels", markModels(label, dialog, c, models.p, nodes, changed, count, &matched, mfail));
  // The root item is put back after its nodes are marked; without a match nothing in it was
  // changed and the write is skipped.
  if (matched) G0_STEP(label, "_g3GlobPtrPut", _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root.p, mfail));
  return 0;
}

}  // namespace

// All conditions must hold together: path, owner directory, exact values, wildcard values and date
// ranges. match_attr is written only on success, so a caller should give it a starting value, as
// markModels does. The pointers are used unchecked.
extern "C" PLTstatus x7CompareModelAttributes(ObjectPtr dlgModObj, ObjectPtr localModObj, SetOfStrings attrSet,
                                              SetOfStrings attrWithWildcardSet, int* match_attr, integer* mfail) {
  *mfail = 0;
  bool path = false, owner = false;
  PLTstatus st = matchesList(dlgModObj, "WorkingRelativePathList", textOf(localModObj, "WorkingRelativePath"), &path);
  if (st == 0) st = matchesList(dlgModObj, "OwnerDirNameList", textOf(localModObj, "OwnerDirName"), &owner);
  if (st) return st;
  bool match = path && owner;
  // An empty set of exact names counts as met without calling the comparison.
  match = match && (low_set_size(attrSet) == 0 || ulyCompareAttrVals(dlgModObj, localModObj, attrSet) == 1);
  for (int i = 0; match && i < low_set_size(attrWithWildcardSet); ++i) {
    const char* name = low_set_get_str(attrWithWildcardSet, i);
    // The model's text comes first and the dialog's pattern second; swapped, the model's own text
    // would be read as the pattern.
    match = sys_string_match(textOf(localModObj, name).c_str(), textOf(dlgModObj, name).c_str()) == 1;
  }
  for (const DateRange& r : kRanges) match = match && withinRange(dlgModObj, localModObj, r);
  *match_attr = match ? 1 : 0;
  return 0;
}

extern "C" PLTstatus vydx1ModQWBValidateDialog(ObjectPtr this_, PLTconstString, ObjectPtr, SetOfStrings* extraStr,
                                               SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail) {
  static const char label[] = "x1ModQWB:ValidateDialog";
  PLTstatus st = Args(label, kUnit)
                     .need(this_, "this")
                     .need(badArgs, "badArgs")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  auto steps = [&]() -> PLTstatus {
    for (const DateRange& r : kRanges) {
      const std::string from = textOf(this_, r.from), to = textOf(this_, r.to);
      // Open ranges and equal bounds pass. From "2024/05/01" to "2024/04/30" is refused, since the
      // second text sorts before the first.
      if (from.empty() || to.empty() || !(to < from)) continue;
      *mfail = 1001;
      // The loop goes on after a message, so two reversed ranges show two messages. The refusal is
      // carried by mfail, while the returned status stays 0.
      G0_CALL(label, r.reversed, uiShowText(r.reversed, nullptr, 0, 0, kUnit, label, __LINE__));
    }
    // Reached for accepted and refused dialogs alike, so a refusal is told by the messages and
    // mfail and not by a list of bad arguments.
    G0_CALL(label, "ulyFreeBadArgs", ulyFreeBadArgs(badArgs));
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

extern "C" PLTstatus vydx1ModQWBProcessDialog(ObjectPtr this_, PLTconstString, ObjectPtr, SetOfStrings* extraStr,
                                              SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "x1ModQWB:ProcessDialog";
  PLTstatus st = Args(label, kUnit)
                     .need(this_, "this")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  // Declared outside the lambda, so that they outlive its early returns and are released only when
  // the method itself ends.
  Criteria c;
  Obj ctx;
  Objs changed;
  int count = 0;
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    // Collected once before the walk, as the criteria are the same for every model.
    G0_CALL(label, "collectCriteria", collectCriteria(label, this_, c));
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    // Without a context nothing is searched or stored, and the count is still reported, as 0.
    if (ctx.p) {
      G0_STEP(label, "displayedItems", displayedItems(label, this_, c, ctx.p, changed, &count, mfail));
      G0_STEP(label, "rootItem", rootItem(label, this_, c, changed, &count, mfail));
    }
    if (changed.size() > 0)
      G0_STEP(label, "_RefreshItObjSet", _RefreshItObjSet("x0ModRep", 0, "x0ModRep", changed.p, 1, 0, mfail));
    // The context is stored after its items were marked and expanded; stored earlier, it would
    // miss those changes.
    if (ctx.p) G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
    G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
    const std::string nr = std::to_string(count);
    G0_CALL(label, "uiShowText1 23x0ModQWB004",
            uiShowText1("23x0ModQWB004", "NR", nr.c_str(), 6, 0, kUnit, label, __LINE__));
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

// x7CompareModelAttributes has no entry here; markModels calls it directly as a function.
METHOD_ENTRY(vydx1ModQWBProcessDialog)
METHOD_ENTRY(vydx1ModQWBValidateDialog)
