// x1Select: the user picks one of several objects by its description. The descriptions
// are the names of the dialog's selection list and must be unique, since the chosen
// entry is found again by its text; the first entry marked "+..." is the choice.
#include <set>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"

using namespace g0tree;

// Shows a selection dialog with one entry per description and hands back the object at the
// position of the entry the user marked. The input is checked first, then the dialog is built,
// filled, shown and read back entry by entry. Objs and descriptions run in parallel, so a position
// found in one is used in the other. Sets of different size, a repeated description and an answer
// that matches no description give *mfail 1001 with status 0, and *selectedObj stays null.
extern "C" PLTstatus vydx1Selectx3UserSelectItem(PLTconstString classname, PLTconstString sHeadline,
                                                 SetOfObjects Objs, SetOfStrings descriptions, ObjectPtr* selectedObj,
                                                 integer* mfail);

namespace {
const char kCls[] = "x1Select";
const char kList[] = "x0SelectionList";
}  // namespace

extern "C" PLTstatus vydx1Selectx3UserSelectItem(PLTconstString classname, PLTconstString sHeadline,
                                                 SetOfObjects Objs, SetOfStrings descriptions, ObjectPtr* selectedObj,
                                                 integer* mfail) {
  static const char label[] = "x1Select:x3UserSelectItem";
  PLTstatus st = Args(label, kCls)
                     .need(classname, "classname")
                     .need(sHeadline, "sHeadline")
                     .need(Objs, "Objs")
                     .need(descriptions, "descriptions")
                     .need(selectedObj, "selectedObj")
                     .need(mfail, "mfail")
                     .result();
  // Returns before the two outputs below are written, since either pointer may be the missing
  // argument.
  if (st) return st;
  feput_trace_start(label);
  *selectedObj = nullptr;
  *mfail = 0;
  Obj dialog;
  Strs extraStr;
  g0tree::Objs extraObj;
  auto steps = [&]() -> PLTstatus {
    if (low_set_size(Objs) != low_set_size(descriptions)) {
      feput_trace(label, "Set sizes are different: [%i] : [%i].", low_set_size(Objs), low_set_size(descriptions));
      *mfail = 1001;
      return 0;
    }
    G0_STEP(label, "_ConstructDialog",
            _ConstructDialog(kCls, 0, kCls, nullptr, nullptr, &extraStr.p, extraObj.out(), dialog.out(), mfail));
    G0_CALL(label, "objNameValueSet TitleTextInserts",
            objNameValueSet(dialog.p, "TitleTextInserts", "Headline", sHeadline));
    std::set<std::string> seen;
    for (int i = 0; i < low_set_size(descriptions); ++i) {
      const char* d = low_set_get_str(descriptions, i);
      // A null description counts as empty text, so two nulls are duplicates just as two equal
      // texts are.
      const std::string text = d ? d : "";
      if (!seen.insert(text).second) {
        feput_trace(label, "Multiple occurrences of \"%s\" in descriptions.", text.c_str());
        *mfail = 1001;
        return 0;
      }
      G0_CALL(label, "objNameValueSet x0SelectionList", objNameValueSet(dialog.p, kList, text.c_str(), "-"));
    }
    G0_STEP(label, "_InteractWithUserAtClass",
            _InteractWithUserAtClass(nullptr, 0, dialog.p, nullptr, nullptr, &extraStr.p, extraObj.out(), mfail));
    // When no value starts with '+', the loop runs out and the method returns status 0 with a null
    // object, which is how a caller sees that nothing was chosen.
    for (int i = 0; i < low_set_size(descriptions); ++i) {
      string name = nullptr, value = nullptr;  // the dialog's own
      G0_CALL(label, "objNameValueGet_byi", objNameValueGet_byi(dialog.p, kList, i, &name, &value));
      if (!value || value[0] != '+') continue;
      // The position comes from the text and not from i, so the dialog's entries may come back in
      // another order: with descriptions a, b, c and b marked, at is 1 and the second object is
      // copied.
      const int at = name ? low_set_find_str(descriptions, name) : -1;
      if (at < 0) {
        feput_trace(label, "Description [%s] not found.", name ? name : "");
        *mfail = 1001;
        return 0;
      }
      return objCopy(static_cast<ObjectPtr>(low_set_get(Objs, at)), selectedObj);
    }
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

METHOD_ENTRY(vydx1Selectx3UserSelectItem)
