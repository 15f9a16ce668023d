// x0FltPrf and x1FltPrf: the model filter preference and its dialog. The preference's
// type list is brought into line with the model types the schema declares before the
// platform handles the object; the dialog switches every declared type on after the
// inherited filling. The types are the schema's value set that g4ModelTypesC names.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"

using namespace g0tree;

extern "C" {
PLTstatus vydx0FltPrfSetPreferencesPre(PLTconstString className, ObjectPtr brwObject, ObjectPtr prefObject,
                                       integer* mfail);
PLTstatus vydx1FltPrfSetDialogDefaults(ObjectPtr thisPtr, PLTconstString originClassName, ObjectPtr originObject,
                                       SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
}

namespace {

const char kList[] = "x1FilterList";
const char kSwitch[] = "x1UseModelFilter";

// An empty or missing switch becomes "-" (off); any other text stays.
PLTstatus defaultSwitch(const char* label, ObjectPtr obj) {
  // A missing attribute and an empty text are treated alike, so a stored "+" or "-" is kept and a
  // repeated call changes nothing.
  const char* use = attr(obj, kSwitch);
  if (use && *use) return 0;
  feput_trace(label, "Set Default value for x1UseModelFilter to false");
  return objSetAttribute(obj, kSwitch, "-");
}

// The declared model types, each once, in the value set's order, added to `types`.
PLTstatus declaredTypes(const char* label, SetOfStrings types) {
  string setName = nullptr;  // the schema's
  Strs values;
  // The constant gives only the name of the value set, so this lookup has to come before the
  // values can be fetched.
  G0_CALL(label, "metaGetConstant g4ModelTypesC", metaGetConstant(meta(), "g0GenMod", "g4ModelTypesC", &setName));
  G0_CALL(label, "metaGetValueSet", metaGetValueSet(meta(), setName, &values.p));
  // This counts the raw values, so it can exceed the number of types added: for A, B, A it traces
  // 3 while two go into an empty set.
  feput_trace(label, "Number of values [%d]", values.size());
  for (int i = 0; i < values.size(); ++i) {
    const char* type = values.at(i);
    // The lookup in the target set drops repeats within the value set as well as types the caller
    // had already put there.
    if (!type || low_set_find_str(types, type) >= 0) continue;
    feput_trace(label, "type value [%s]", type);
    low_set_add_str(types, type);
  }
  return 0;
}

}  // namespace

// Works in two passes over the name/value list: entries whose name is not declared go, then
// declared types without an entry come in as "+". With A, B and C declared and a list of A "-" and
// X "+", the first pass removes X and keeps A, the second adds B and C, and A stays "-".
extern "C" PLTstatus vydx0FltPrfSetPreferencesPre(PLTconstString className, ObjectPtr brwObject, ObjectPtr prefObject,
                                                  integer* mfail) {
  static const char label[] = "x0FltPrf:SetPreferencesPre";
  PLTstatus st = Args(label, "x0FltPrf")
                     .need(className, "className")
                     .need(brwObject, "brwObject")
                     .need(prefObject, "prefObject")
                     .need(mfail, "mfail")
                     .result();
  // A refused argument ends the call before the first write through mfail, which may itself be the
  // missing pointer.
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Strs types;
  // The steps sit in a lambda so that each return inside it, early or not, still reaches the
  // closing trace below.
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "defaultSwitch", defaultSwitch(label, prefObject));
    types.p = low_set_create_str(8);
    if (!types.p) {
      feput_trace(label, "Failed to allocate vModelTypes");
      *mfail = 1001;
      // The failure travels in mfail while the status stays 0, so a caller has to look at both.
      // The platform's own step is not reached.
      return 0;
    }
    G0_CALL(label, "declaredTypes", declaredTypes(label, types.p));
    // From the last entry to the first, so that a removal leaves the indexes still to
    // visit where they were.
    int count = 0;
    G0_CALL(label, "objNameValueSize", objNameValueSize(prefObject, kList, &count));
    feput_trace(label, "Number of list values [%d]", count);
    for (int i = count - 1; i >= 0; --i) {
      string name = nullptr, value = nullptr;
      G0_CALL(label, "objNameValueGet_byi", objNameValueGet_byi(prefObject, kList, i, &name, &value));
      feput_trace(label, "Index [%d]", i);
      feput_trace(label, "List Name [%s]", name ? name : "");
      feput_trace(label, "List Value [%s]", value ? value : "");
      // The name alone decides; the value plays no part here. An entry without a name counts as
      // undeclared.
      if (name && low_set_find_str(types.p, name) >= 0) continue;
      // The name is copied first, so the text handed to the removal does not depend on the entry
      // being removed.
      const std::string gone = name ? name : "";
      feput_trace(label, "Removing [%s] from list", gone.c_str());
      G0_CALL(label, "objNameValueRemove", objNameValueRemove(prefObject, kList, gone.c_str()));
    }
    for (int i = 0; i < types.size(); ++i) {
      string value = nullptr;
      G0_CALL(label, "objNameValueGet", objNameValueGet(prefObject, kList, types.at(i), &value));
      // An entry that already has a value is left alone, which keeps a type the user switched off
      // from coming back on.
      if (value) continue;
      feput_trace(label, "Adding [%s]", types.at(i));
      G0_CALL(label, "objNameValueSet", objNameValueSet(prefObject, kList, types.at(i), "+"));
    }
    // Comes last so that the platform's handling sees the switch filled and the list already
    // matching the schema.
    G0_STEP(label, "_SetPreferencesPre", _SetPreferencesPre("x0FltPrf", 1, className, brwObject, prefObject, mfail));
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

// Unlike the preference step, this one lets the inherited filling go first and then sets its own
// values on the dialog object. The origin class and object are not checked here and are passed on
// as they came.
extern "C" PLTstatus vydx1FltPrfSetDialogDefaults(ObjectPtr thisPtr, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "x1FltPrf:SetDialogDefaults";
  PLTstatus st = Args(label, "x1FltPrf")
                     .need(thisPtr, "thisPtr")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Strs types;
  types.p = low_set_create_str(8);
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_SetDialogDefaultsAtClass",
            _SetDialogDefaultsAtClass("x1FltPrf", 1, thisPtr, originClassName, originObject, extraStr, extraObj,
                                      mfail));
    // Runs after the inherited filling, so a switch value set there is kept and only an empty one
    // becomes "-".
    G0_CALL(label, "defaultSwitch", defaultSwitch(label, thisPtr));
    G0_CALL(label, "declaredTypes", declaredTypes(label, types.p));
    for (int i = 0; i < types.size(); ++i) {
      feput_trace(label, "Adding [%s]", types.at(i));
      // Sets "+" without looking at the present value, so a "-" from the inherited filling is
      // replaced. Entries for undeclared types are not removed here.
      G0_CALL(label, "objNameValueSet", objNameValueSet(thisPtr, kList, types.at(i), "+"));
    }
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

METHOD_ENTRY(vydx0FltPrfSetPreferencesPre)
METHOD_ENTRY(vydx1FltPrfSetDialogDefaults)
