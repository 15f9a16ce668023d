// Instance names of the occurrences of a position-and-quantity relation (generated,
// set, read and tested per row), the plain structure relation's and the model exit's
// answers to the same question, the validation that refuses a second position relation
// to a component the assembly already uses, and the quantity dialog's validation.
#include <memory>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x2AsmPoQ.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3Positions.h"

using namespace g0tree;
using x2tab::present;

// The row functions here open an x2tab::Scope on the relation and work from its index: byIndex
// leads from an index text to a row, nameOf from a row to its name. A request the data does not
// allow, such as an unknown index or a name in use, ends with status 0 and mfail 1001, while a
// nonzero status reports a failed call, so callers have to look at both. Generating a name does
// not store it; setting it is a separate call. The two create validations share one helper and
// differ in the relation class they search and in how they treat a failed display.
extern "C" PLTstatus _vydx2AsmPoQx3GetInstNameForIndex(void** args);

namespace {

const char kClass[] = "x2AsmPoQ";

// The row of `index` (the last of several), -1 when no occupied row has it.
int rowOf(const x2tab::Index& ix, const std::string& index) {
  // An index may belong to several rows, and the last entry wins: with rows 2 and 5 listed in that
  // order, the answer is 5. Each list in byIndex has to hold at least one row, because its last
  // entry is read without a test.
  auto it = ix.byIndex.find(index);
  return it == ix.byIndex.end() ? -1 : *it->second.rbegin();
}
// A null index is looked up as the empty text, since std::string must not be built from a null
// pointer.
int rowOf(const x2tab::Index& ix, const char* index) { return rowOf(ix, std::string(index ? index : "")); }

}  // namespace

namespace x2tab {

// Resolves the method for this relation and compares the address found with the entry declared
// above. A failed resolve counts as false, just like a different implementation.
bool ownInstNameForIndex(ObjectPtr rel) {
  methodPtr_t entry = nullptr;
  return msgResolve("x3GetInstNameForIndex", nullptr, 0, rel, &entry, nullptr) == 0 &&
         entry == &_vydx2AsmPoQx3GetInstNameForIndex;
}

// The list is built on the first request and kept in the index. Later requests get it without
// another look at the maps, so a change to indexOf or nameOf shows up only once rowList is
// cleared. The shared pointer keeps a list alive for its holder even when the index lets go of it.
std::shared_ptr<const std::vector<RowName>> rowNames(const Index& ix) {
  if (ix.rowList) return ix.rowList;
  auto rows = std::make_shared<std::vector<RowName>>(static_cast<size_t>(ix.rows));
  for (const auto& [row, index] : ix.indexOf) {
    // The vector has exactly ix.rows entries, so a row number outside that range must not be used
    // as a position in it.
    if (row < 0 || row >= ix.rows) continue;
    RowName& r = (*rows)[static_cast<size_t>(row)];
    r.index = index;
    // The name comes from the row that rowOf picks for this index, not from the current row. If
    // rows 1 and 4 both have index 7 and 4 is the last, row 1 also gets the name of row 4, which
    // is what x3GetInstNameForIndex answers for index 7.
    auto named = ix.nameOf.find(rowOf(ix, index));
    r.named = named != ix.nameOf.end() && !named->second.empty();
    if (r.named) r.name = named->second;
  }
  // Decided after the loop, so that rows without an entry in indexOf count as free along with rows
  // whose index is empty.
  for (RowName& r : *rows) r.free = r.index.empty();
  ix.rowList = rows;
  return ix.rowList;
}

}  // namespace x2tab

extern "C" PLTstatus vydx2AsmPoQx3GetInstNameForIndex(ObjectPtr thisObj, PLTconstString index, string* sInstanceName,
                                                      integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3GetInstNameForIndex";
  X3_REQUIRE({{thisObj, "thisObj"}, {index, "index"}, {sInstanceName, "sInstanceName"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sInstanceName = nullptr;
  // Early returns leave only the lambda, so the closing trace below still runs for them.
  auto body = [&]() -> PLTstatus {
    x2tab::Scope scope(thisObj);
    G0_CALL(label, "x0TrafoList", scope.status());
    const int row = rowOf(scope.index(), index);
    // An unknown index is no failed call: the status stays 0, the name stays null and only mfail
    // tells the caller.
    if (row < 0) {
      feput_trace(label, "Instance index %s not found in table", index);
      *mfail = 1001;
      return 0;
    }
    auto named = scope.index().nameOf.find(row);
    // An empty stored name is treated like a missing one and goes on to the configured fallback.
    if (named != scope.index().nameOf.end() && !named->second.empty()) {
      *sInstanceName = nlsStrDup(named->second.c_str());
      return 0;
    }
    string key = nullptr;
    G0_CALL(label, "cfgGetValue", cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &key));
    // Unless the setting is ON, a row without a name is a success with a null name, so callers
    // have to expect null even when status and mfail are both 0.
    if (!same(key, "ON")) return 0;
    Str relName;
    G0_STEP(label, "g3GetInstanceName", _g3GetInstanceNameAtClass(nullptr, 0, thisObj, relName.out(), mfail));
    // The fallback joins the relation's name and the index as it was passed: Wheel and 3 give
    // Wheel#3. It is only answered, not written into the row.
    if (relName.p) *sInstanceName = nlsStrDup((std::string(relName.p) + "#" + index).c_str());
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3GetInstNameForIndex)

extern "C" PLTstatus vydx2AsmPoQx3SetInstNameForIndex(ObjectPtr thisObj, PLTconstString index,
                                                      PLTconstString sInstanceName, integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3SetInstNameForIndex";
  X3_REQUIRE({{thisObj, "thisObj"}, {index, "index"}, {sInstanceName, "sInstanceName"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // The length is checked before the table is opened, so a name that is too long never gets as
    // far as the row.
    G0_STEP(label, "g7CheckMaxAttrLength", g7CheckMaxAttrLength("g0InstanceName", sInstanceName, mfail));
    x2tab::Scope scope(thisObj);
    G0_CALL(label, "x0TrafoList", scope.status());
    // The test makes no exception for the row being named: if occupiedNames holds that row's
    // present name, setting the same name again is refused too. This refusal and the one for an
    // unknown index both give 1001, and only the trace tells them apart.
    if (scope.index().occupiedNames.count(sInstanceName)) {
      feput_trace(label, "InstanceName %s invalid in table.", sInstanceName);
      *mfail = 1001;
      return 0;
    }
    const int row = rowOf(scope.index(), index);
    if (row < 0) {
      feput_trace(label, "Instance index %s not found in table", index);
      *mfail = 1001;
      return 0;
    }
    // Only the name column is written, and with a repeated index only in the last of its rows.
    G0_CALL(label, "objSetTableAttribute", x2tab::put(thisObj, row, x2tab::kNameCol, sInstanceName));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3SetInstNameForIndex)

// The name has no length limit of its own: however long the part number, the "_" that
// makes it unique are appended (the length check applies when the name is set).
extern "C" PLTstatus vydx2AsmPoQx3GenInstNameForIndex(ObjectPtr thisObj, PLTconstString index, string* sInstanceName,
                                                      integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3GenInstNameForIndex";
  X3_REQUIRE({{thisObj, "thisObj"}, {index, "index"}, {sInstanceName, "sInstanceName"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sInstanceName = nullptr;
  auto body = [&]() -> PLTstatus {
    x2tab::Scope scope(thisObj);
    G0_CALL(label, "x0TrafoList", scope.status());
    x2tab::Index& ix = scope.own();
    // The ends are asked once while the table's index is open (a creation names every row).
    if (!ix.numberKnown) {
      Obj left, right;
      G0_STEP(label, "GetBothItemObjOfRel",
              _GetBothItemObjOfRelAtClass(nullptr, 0, thisObj, left.out(), right.out(), mfail));
      const char* number = attr(right.p, "PartNumber");
      // A component without a number is remembered as empty text and also counts as known, so it
      // is not asked again; its names then begin with the dot, as in .1 for index 0.
      ix.componentNumber = number ? number : "";
      ix.numberKnown = true;
    }
    long occurrence = 0;
    // Reads the leading digits only: 12a counts as 12, and a text that starts with no digit counts
    // as 0.
    for (const char* p = index; *p >= '0' && *p <= '9'; ++p) occurrence = occurrence * 10 + (*p - '0');
    // Indexes count from 0 and names from 1: number P100 with index 4 gives P100.5. If that is
    // taken, P100.5_ is tried, then P100.5__, until allNames lacks the candidate. The result is
    // not entered in allNames here, so the caller has to set the name before it counts as used.
    std::string candidate = ix.componentNumber + "." + std::to_string(occurrence + 1);
    while (scope.index().allNames.count(candidate)) candidate += "_";
    *sInstanceName = nlsStrDup(candidate.c_str());
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3GenInstNameForIndex)

extern "C" PLTstatus vydx2AsmPoQx3InstNameExist(ObjectPtr thisObj, PLTconstString sInstanceName, int* bInstNameExists,
                                                integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3InstNameExist";
  X3_REQUIRE({{thisObj, "thisObj"}, {sInstanceName, "sInstanceName"}, {bInstNameExists, "bInstNameExists"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bInstNameExists = 0;
  x2tab::Scope scope(thisObj);
  PLTstatus dstat = scope.status();
  // Looks in allNames, as the generator does, whereas setting a name looks in occupiedNames. If
  // the table could not be opened the answer stays 0, so 0 means an unused name only together with
  // status 0.
  if (dstat == 0) *bInstNameExists = scope.index().allNames.count(sInstanceName) ? 1 : 0;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3InstNameExist)

extern "C" PLTstatus vydAssmStrcx3GetInstNameForIndex(ObjectPtr thisObj, PLTconstString index, string* sInstanceName,
                                                      integer* mfail) {
  static const char label[] = "AssmStrc:x3GetInstNameForIndex";
  X3_REQUIRE({{thisObj, "thisObj"}, {index, "index"}, {sInstanceName, "sInstanceName"}, {mfail, "mfail"}});
  *sInstanceName = nullptr;
  // The name was set to null above and the index is not consulted, so this relation has no
  // occurrence name for any index.
  return x3::neutral(label, mfail);
}
METHOD_ENTRY(vydAssmStrcx3GetInstNameForIndex)

extern "C" PLTstatus vydx0CTFilex3GetModelInstanceName(ObjectPtr CTFileObj, PLTconstString sOrigInstanceName,
                                                       string* sNewInstanceName, integer* mfail) {
  static const char label[] = "x0CTFile:x3GetModelInstanceName";
  X3_REQUIRE({{CTFileObj, "CTFileObj"}, {sOrigInstanceName, "sOrigInstanceName"},
              {sNewInstanceName, "sNewInstanceName"}, {mfail, "mfail"}});
  *sNewInstanceName = nlsStrDup(sOrigInstanceName);
  return x3::neutral(label, mfail);
}
METHOD_ENTRY(vydx0CTFilex3GetModelInstanceName)

namespace {

// Whether the assembly uses the component's master over relations of `expandClass`
// already; the expansion set goes before the answer.
PLTstatus usesAlready(const char* label, const char* expandClass, ObjectPtr left, ObjectPtr right, bool* uses,
                      integer* mfail) {
  *uses = false;
  Objs masters, rels;
  G0_STEP(label, "ExpandObject5",
          x3pos::expand5(expandClass, left, "PartMstrsInAssembly", masters.out(), rels.out(), mfail));
  // Stops at the first master with the same OBID as the component; only an answer of 1 from the
  // comparison counts as equal.
  for (int i = 0; i < masters.size() && !*uses; ++i) *uses = ulyCompareOBIDS(masters.at(i), right) == 1;
  return 0;
}

// The shared road of both validations; `strict` sets mfail whatever the display answered.
PLTstatus validateCreate(const char* label, const char* cls, const char* expandClass, bool strict, ObjectPtr thisObj,
                         ObjectPtr leftObj, ObjectPtr rightObj, integer* mfail) {
  *mfail = 0;
  // With either end missing there is nothing to compare, and the decision is left to the class
  // validation below.
  if (leftObj && rightObj) {
    bool uses = false;
    G0_STEP(label, "usesAlready", usesAlready(label, expandClass, leftObj, rightObj, &uses, mfail));
    if (uses) {
      PLTstatus shown = show("23x2AsmPoQ010", 0, 0, cls, "ValidateForCreateRel");
      // Without strict, a failed display is returned as the status and mfail is not set to 1001
      // here. With strict that status is dropped and the refusal goes out as 1001. When the
      // display succeeds, both ways end in 1001.
      if (shown && !strict) return shown;
      *mfail = 1001;
      return 0;
    }
  }
  return _ValidateForCreateRelAtClass(cls, 1, thisObj, leftObj, rightObj, mfail);
}

}  // namespace

extern "C" PLTstatus vydx2AsmPoQValidateForCreateRel(ObjectPtr thisObj, ObjectPtr leftObj, ObjectPtr rightObj,
                                                     integer* mfail) {
  static const char label[] = "x2AsmPoQ:ValidateForCreateRel";
  X3_REQUIRE({{thisObj, "thisObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  // Searches AssmStrc relations, while the g2AsmPos validation below searches those of x2AsmPoQ.
  PLTstatus dstat = validateCreate(label, kClass, "AssmStrc", false, thisObj, leftObj, rightObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQValidateForCreateRel)

extern "C" PLTstatus vydg2AsmPosValidateForCreateRel(ObjectPtr thisObj, ObjectPtr leftObj, ObjectPtr rightObj,
                                                     integer* mfail) {
  static const char label[] = "g2AsmPos:ValidateForCreateRel";
  X3_REQUIRE({{thisObj, "thisObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  PLTstatus dstat = validateCreate(label, "g2AsmPos", kClass, true, thisObj, leftObj, rightObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg2AsmPosValidateForCreateRel)

extern "C" PLTstatus vydx1APQUpdValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                               SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                               integer* mfail) {
  static const char label[] = "x1APQUpd:ValidateDialog";
  (void)originClassName;
  X3_REQUIRE({{this_, "this"}, {extraStr, "extraStr"}, {extraObj, "extraObj"}, {badArgs, "badArgs"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // The class validation runs first and is given kClass as the origin class, whatever class name
    // the caller passed.
    G0_STEP(label, "ValidateDialog",
            _ValidateDialogAtClass("x1APQUpd", 1, this_, kClass, originObject, extraStr, extraObj, badArgs, mfail));
    // Without an origin object there is no stored quantity to compare with, so the limits below do
    // not apply.
    if (!originObject) return 0;
    string configured = nullptr;
    G0_CALL(label, "cfgGetValue", cfgGetValue("PLENT_MAX_QUANTITY", &configured));
    long maximum = x2tab::leadingInt(configured);
    // The text has to be chosen before maximum is replaced on the next line. A setting that reads
    // as 0 gives the text 100 and then the limit 100; in the other order the test would always
    // hold and the configured text, possibly null, would be used.
    const std::string maxText = maximum >= 1 ? std::string(configured) : "100";
    if (maximum < 1) maximum = 100;
    // Refreshed first, so that the comparison uses the quantity now in the database and not an
    // older one held in the object.
    G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, originObject, mfail));
    const char* current = attr(originObject, "Quantity");
    const long now = x2tab::leadingInt(current), entered = x2tab::leadingInt(attr(this_, "DisplayQuantity"));
    // A stored quantity above the limit may stay but not grow. With limit 100 and 120 stored, 120
    // passes and 130 is refused here, while 110 is refused below as a reduction. With 5 stored,
    // 100 passes and 101 is refused.
    if (entered > maximum && entered > now) {
      G0_CALL(label, "uiShowText1",
              uiShowText1("23x1APQUpd002", "MAXQTY", maxText.c_str(), 0, 0, "x1APQUpd", "ValidateDialog", 0));
      *mfail = 1001;
    } else if (entered < now) {
      G0_CALL(label, "uiShowText", show("23x1APQUpd001", 0, 0, "x1APQUpd", "ValidateDialog"));
      // Only a reduction puts the stored quantity back into the dialog; after an entry above the
      // limit the field is left as entered.
      G0_CALL(label, "objSetAttribute", objSetAttribute(this_, "DisplayQuantity", current));
      *mfail = 1001;
    }
    return 0;
  };
  PLTstatus dstat = body();
  // Only a failed call is shown as a fatal error; the refusals above have shown their own text and
  // leave the status at 0.
  if (dstat) uiShowFatalError(dstat, label, "vydx1APQUpdValidateDialog", __LINE__);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx1APQUpdValidateDialog)
