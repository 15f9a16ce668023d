// x1CTIQWB: the workbench item query dialog. Its check refuses reversed date ranges; its
// processing replaces the whole marking of the workbench's items: afterwards exactly the
// items that meet every criterion of the dialog (attribute values, wildcard patterns, the
// creation and last-update ranges) are marked, every other visited item is unmarked.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_string.h"
#include "vyd/src/x0Shape.h"

using namespace g0tree;

extern "C" {
PLTstatus vydx1CTIQWBValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
PLTstatus vydx1CTIQWBProcessDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                   SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
}

namespace {

const char kUnit[] = "x1CTIQWB";

// The dialog's own attributes never become criteria. The four date bounds are the
// dialog's too: taken as criteria they would ask every item for attributes that items
// do not have, and a query with any date bound would mark nothing.
const char* const kNotCriteria[] = {"ActionCanceled", "Class",      "CurDbName",        "Domain",
                                    "FedQryAllowed",  "OBID",       "OwnerName",        "QueriedClass",
                                    "QueryType",      "ZBlob",      "CreationDateFrom", "CreationDateTo",
                                    "LastUpdateFrom", "LastUpdateTo"};

bool isOwnAttribute(const std::string& name) {
  for (const char* n : kNotCriteria)
    if (name == n) return true;
  return false;
}

// The criteria of one run, in the schema's order of the dialog class's attributes.
struct Criteria {
  Strs exact, wildcard;
};

// One date range over an item's date attribute: both bounds inclusive, an empty bound
// open; only the first ten characters of the item's date count, so a time after the day
// does not matter.
struct Range {
  explicit Range(const char* date = nullptr) : itemDate(date) {}
  const char* itemDate;
  std::string from, to;
  bool open() const { return from.empty() && to.empty(); }
  bool holds(const char* date) const {
    const std::string d = std::string(date ? date : "").substr(0, 10);
    if (d.empty()) return false;
    if (!from.empty() && d < from) return false;
    return to.empty() || d <= to;
  }
};

// An attribute's text, empty when unset.
PLTstatus readText(ObjectPtr obj, const char* name, std::string& value) {
  string v = nullptr;
  PLTstatus st = objGetAttribute(obj, name, &v);
  value = v ? v : "";
  return st;
}

PLTstatus readRange(ObjectPtr dialog, const char* from, const char* to, Range& r) {
  PLTstatus st = readText(dialog, from, r.from);
  return st ? st : readText(dialog, to, r.to);
}

// A reversed range is refused with its text; the check of the other range still runs.
PLTstatus checkRange(const char* label, ObjectPtr dialog, const char* from, const char* to, const char* textId,
                     integer* mfail) {
  Range r;
  G0_CALL(label, "objGetAttribute", readRange(dialog, from, to, r));
  if (r.from.empty() || r.to.empty() || !(r.to < r.from)) return 0;
  *mfail = 1001;
  G0_CALL(label, "uiShowText", uiShowText(textId, nullptr, 0, 1001, kUnit, "vydx1CTIQWBValidateDialog", __LINE__));
  return 0;
}

PLTstatus validate(const char* label, ObjectPtr dialog, SetOfStrings* badArgs, integer* mfail) {
  G0_CALL(label, "checkRange creation", checkRange(label, dialog, "CreationDateFrom", "CreationDateTo",
                                                   "23x0CTIQWB001", mfail));
  G0_CALL(label, "checkRange last update",
          checkRange(label, dialog, "LastUpdateFrom", "LastUpdateTo", "23x0CTIQWB002", mfail));
  G0_CALL(label, "ulyFreeBadArgs", ulyFreeBadArgs(badArgs));
  return 0;
}

// Sorts one attribute of the dialog class into the criteria: a set, non-empty text value
// of an ordinary string attribute; with "*" or "?" in it a wildcard criterion.
PLTstatus sortAttribute(const char* label, MetaPtr meta, ObjectPtr dialog, const char* cls, const char* name,
                        Criteria& c) {
  if (isOwnAttribute(name)) return 0;
  string kind = nullptr, type = nullptr;  // the schema's texts
  G0_CALL(label, "metaGetAttributeTypes", metaGetAttributeTypes(meta, cls, name, &kind, &type));
  if (!same(kind, "4NameValuePair") || !(same(type, "string") || same(type, "1stringstar"))) return 0;
  int isNull = 1;
  G0_CALL(label, "objIsAttributeNull", objIsAttributeNull(dialog, name, &isNull));
  if (isNull) return 0;
  std::string value;
  G0_CALL(label, "objGetAttribute", readText(dialog, name, value));
  if (value.empty()) return 0;
  Strs& list = value.find_first_of("*?") == std::string::npos ? c.exact : c.wildcard;
  low_set_add_str(list.p, name);
  return 0;
}

PLTstatus collectCriteria(const char* label, ObjectPtr dialog, Criteria& c) {
  MetaPtr meta = nullptr;
  G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&meta));
  const char* cls = attr(dialog, "Class");
  Strs names;
  G0_CALL(label, "metaGetAllClassAttributes", metaGetAllClassAttributes(meta, cls, &names.p));
  c.exact.p = low_set_create_str(8);
  c.wildcard.p = low_set_create_str(8);
  for (int i = 0; i < names.size(); ++i)
    G0_CALL(label, "sortAttribute", sortAttribute(label, meta, dialog, cls, names.at(i), c));
  return 0;
}

// Whether the item's values meet every wildcard criterion; an item attribute without a
// value meets a pattern as the empty text. The first miss ends the test.
PLTstatus meetsPatterns(const char* label, ObjectPtr dialog, ObjectPtr item, const Criteria& c, bool* match) {
  *match = true;
  for (int i = 0; i < c.wildcard.size() && *match; ++i) {
    std::string pattern, value;
    G0_CALL(label, "objGetAttribute", readText(dialog, c.wildcard.at(i), pattern));
    G0_CALL(label, "objGetAttribute", readText(item, c.wildcard.at(i), value));
    *match = sys_string_match(value.c_str(), pattern.c_str()) == 1;
  }
  return 0;
}

// What a run has to hand besides the criteria: the two ranges.
struct Query {
  Criteria criteria;
  Range created{"x0CreationDate"}, updated{"x0LastUpdate"};
};

PLTstatus meetsQuery(const char* label, ObjectPtr dialog, ObjectPtr item, const Query& q, bool* match) {
  *match = q.criteria.exact.size() == 0 || ulyCompareAttrVals(dialog, item, q.criteria.exact.p) == 1;
  bool patterns = false;
  G0_CALL(label, "meetsPatterns", meetsPatterns(label, dialog, item, q.criteria, &patterns));
  *match = *match && patterns;
  for (const Range* r : {&q.created, &q.updated}) {
    if (r->open()) continue;
    string date = nullptr;
    G0_CALL(label, "objGetAttribute", objGetAttribute(item, r->itemDate, &date));
    *match = *match && r->holds(date);
  }
  return 0;
}

// Marks or unmarks each item shown by a display relation; copies of the visited items go
// to *refresh for the one redraw at the end.
PLTstatus markItems(const char* label, ObjectPtr dialog, SetOfObjects rels, const Query& q, Objs& refresh,
                    int* marked) {
  for (int i = 0, n = low_set_size(rels); i < n; ++i) {
    ObjectPtr item = nullptr;
    G0_CALL(label, "objGetObject RightMember",
            objGetObject(static_cast<ObjectPtr>(low_set_get(rels, i)), "RightMember", &item));
    if (!item) continue;
    bool match = false;
    G0_CALL(label, "meetsQuery", meetsQuery(label, dialog, item, q, &match));
    G0_CALL(label, "objSetAttribute x0MarkInWorkbench",
            objSetAttribute(item, "x0MarkInWorkbench", match ? "x4MarkOn" : "x4MarkOff"));
    if (match) ++*marked;
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(refresh.out(), item));
  }
  return 0;
}

PLTstatus process(const char* label, ObjectPtr dialog, integer* mfail) {
  G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
  Query q;
  G0_CALL(label, "collectCriteria", collectCriteria(label, dialog, q.criteria));
  G0_CALL(label, "objGetAttribute", readRange(dialog, "CreationDateFrom", "CreationDateTo", q.created));
  G0_CALL(label, "objGetAttribute", readRange(dialog, "LastUpdateFrom", "LastUpdateTo", q.updated));
  Obj ctx;
  G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
  SetOfObjects rels = nullptr;
  G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx.p, "g2GnItDpList", &rels));
  Objs refresh;
  int marked = 0;
  G0_CALL(label, "markItems", markItems(label, dialog, rels, q, refresh, &marked));
  if (refresh.size() > 0) {
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
    G0_STEP(label, "_RefreshItObjSet", _RefreshItObjSet("x0CTItem", 0, "x0CTItem", refresh.p, 1, 0, mfail));
  }
  G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
  const std::string count = std::to_string(marked);
  G0_CALL(label, "uiShowText1",
          uiShowText1("23x0CTIQWB003", "NR", count.c_str(), 6, 0, kUnit, "vydx1CTIQWBProcessDialog", __LINE__));
  return 0;
}

// A dialog message's failing final status is also shown as a fatal error under its
// trace label.
template <typename Body>
PLTstatus dialogMessage(const char* func, const char* label, PLTstatus args, integer* mfail, Body body) {
  if (args) return args;
  PLTstatus dstat = x0shape::traced(label, 0, mfail, body);
  return dstat ? uiShowFatalError(dstat, label, func, __LINE__) : 0;
}

}  // namespace

extern "C" PLTstatus vydx1CTIQWBValidateDialog(ObjectPtr this_, PLTconstString originClassName,
                                               ObjectPtr originObject, SetOfStrings* extraStr,
                                               SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail) {
  static const char func[] = "vydx1CTIQWBValidateDialog";
  static const char label[] = "x1CTIQWB:ValidateDialog";
  (void)originClassName, (void)originObject;
  PLTstatus args = Args(func, kUnit)
                       .need(this_, "this")
                       .need(badArgs, "badArgs")
                       .need(mfail, "mfail")
                       .need(extraStr, "extraStr")
                       .need(extraObj, "extraObj")
                       .result();
  return dialogMessage(func, label, args, mfail, [&] { return validate(label, this_, badArgs, mfail); });
}

extern "C" PLTstatus vydx1CTIQWBProcessDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                              SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail) {
  static const char func[] = "vydx1CTIQWBProcessDialog";
  static const char label[] = "x1CTIQWB:ProcessDialog";
  (void)originClassName, (void)originObject;
  PLTstatus args = Args(func, kUnit)
                       .need(this_, "this")
                       .need(mfail, "mfail")
                       .need(extraStr, "extraStr")
                       .need(extraObj, "extraObj")
                       .result();
  return dialogMessage(func, label, args, mfail, [&] { return process(label, this_, mfail); });
}

METHOD_ENTRY(vydx1CTIQWBProcessDialog)
METHOD_ENTRY(vydx1CTIQWBValidateDialog)
