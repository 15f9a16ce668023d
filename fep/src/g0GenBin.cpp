// g0GenBin and its data classes (g0GenPrd, g0GenPrc, g0GenClg), and IndepBin: the
// sequence filter that removes every item superseded by a successor in the same set, the
// per-class hooks that hand their set to it, and the first item left after the model
// sequence filter.
#include <vector>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0Docs.h"
#include "fep/svr/methodentry.h"
#include "plt/objdump.h"
#include "plt/set.h"

using namespace g0docs;

extern "C" {
// Two ways of thinning out a set meet here. The product, process and catalogue hooks check their
// arguments and send g3FilterDataWithSeq to the class named by the caller; the g0GenBin version of
// that message marks the superseded members and then removes them from the caller's own set. The
// IndepBin method instead uses the model filter of g0GenMod and answers a copy of the first member
// left. The sets are changed in place, so callers must not keep pointers to members across a call.
PLTstatus fepg0GenBing3FilterDataWithSeq(PLTconstString className, SetOfObjects* objectSet, integer* mfail);
PLTstatus fepg0GenPrdg3FilterPrdDataWithSeq(PLTconstString className, SetOfObjects* productSet, integer* mfail);
PLTstatus fepg0GenPrcg3FilterPrcDataWithSeq(PLTconstString className, SetOfObjects* processSet, integer* mfail);
PLTstatus fepg0GenClgg3FilterClgDataWithSeq(PLTconstString className, SetOfObjects* catalogSet, integer* mfail);
PLTstatus fepIndepBing3FilterHighestSeq(PLTconstString className, SetOfObjects IndepBinSet, ObjectPtr* IndepBin,
                                        integer* mfail);
}

namespace {

PLTstatus setArgs(const char* func, const char* unit, PLTconstString cls, SetOfObjects* set, const char* setName,
                  integer* mfail) {
  // Both the pointer and the set behind it must be there. The conditional keeps a null pointer
  // from being followed while the argument list is built.
  return Args(func, unit)
      .need(cls, "className")
      .need(set, setName)
      .need(set ? *set : nullptr, setName)
      .need(mfail, "mfail")
      .result();
}

// The class's hook hands the set to the filter of the class it names.
PLTstatus forward(const char* func, const char* unit, const char* label, PLTconstString cls, SetOfObjects* set,
                  const char* setName, integer* mfail) {
  PLTstatus dstat = setArgs(func, unit, cls, set, setName, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // The class name alone selects the filter that runs; func, unit and label only serve the
  // argument check and the trace.
  dstat = _g3FilterDataWithSeq(cls, 0, cls, set, mfail);
  // A failing status is traced in preference to an mfail, and both go back to the caller
  // unchanged.
  if (dstat) feput_trace_failed(label, "g3FilterDataWithSeq");
  else if (*mfail) feput_trace_mfailed(label, "g3FilterDataWithSeq");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

// className is checked but has no part in the filtering.
extern "C" PLTstatus fepg0GenBing3FilterDataWithSeq(PLTconstString className, SetOfObjects* objectSet,
                                                    integer* mfail) {
  static const char label[] = "g0GenBin:g3FilterDataWithSeq";
  PLTstatus dstat = setArgs("fepg0GenBing3FilterDataWithSeq", "g0GenBin", className, objectSet, "objectSet", mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    std::vector<char> marks;
    // All marks are set before a member goes. Take A followed by B and B followed by C, with A and
    // B marked as superseded: the marks are 1, 1, 0 and only C stays. Removing B during the walk
    // would hide A's successor and keep A. A failure here leaves the set untouched.
    G0_STEP(label, "markSuperseded", markSuperseded(label, *objectSet, marks, mfail));
    // Traced before the removal, so the positions are those of the set as it was passed in.
    for (size_t i = 0; i < marks.size(); ++i)
      if (marks[i]) feput_trace(label, "Object at pos %d from set is removed", static_cast<int>(i));
    // These sets have no parallel positions, hence the null. The removed members are disposed of.
    removeMarked(*objectSet, nullptr, marks);
    // What survived is what the developer reading the trace needs to see.
    if (feput_check_debug())
      for (int i = 0, n = low_set_size(*objectSet); i < n; ++i) objDumpAll(static_cast<ObjectPtr>(low_set_get(*objectSet, i)));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenPrdg3FilterPrdDataWithSeq(PLTconstString className, SetOfObjects* productSet,
                                                       integer* mfail) {
  return forward("fepg0GenPrdg3FilterPrdDataWithSeq", "g0GenPrd", "g0GenPrd:g3FilterPrdDataWithSeq", className,
                 productSet, "productSet", mfail);
}

extern "C" PLTstatus fepg0GenPrcg3FilterPrcDataWithSeq(PLTconstString className, SetOfObjects* processSet,
                                                       integer* mfail) {
  return forward("fepg0GenPrcg3FilterPrcDataWithSeq", "g0GenPrc", "g0GenPrc:g3FilterPrcDataWithSeq", className,
                 processSet, "processSet", mfail);
}

extern "C" PLTstatus fepg0GenClgg3FilterClgDataWithSeq(PLTconstString className, SetOfObjects* catalogSet,
                                                       integer* mfail) {
  return forward("fepg0GenClgg3FilterClgDataWithSeq", "g0GenClg", "g0GenClg:g3FilterClgDataWithSeq", className,
                 catalogSet, "catalogSet", mfail);
}

// *IndepBin is written only for an empty set or after a successful copy. On a failure it keeps its
// old value, so read it only when status and *mfail are both 0.
extern "C" PLTstatus fepIndepBing3FilterHighestSeq(PLTconstString className, SetOfObjects IndepBinSet,
                                                   ObjectPtr* IndepBin, integer* mfail) {
  static const char label[] = "IndepBin:g3FilterHighestSeq";
  PLTstatus dstat = Args("fepIndepBing3FilterHighestSeq", "IndepBin")
                        .need(className, "className")
                        .need(IndepBinSet, "IndepBinSet")
                        .need(IndepBin, "IndepBin")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // The filter takes addresses, so the code below goes on with set rather than with the
    // parameter. No positions are supplied.
    SetOfObjects set = IndepBinSet, pos = nullptr;
    G0_STEP(label, "g3FilterModelsWithSeq IndepBinSet",
            _g3FilterModelsWithSeq("g0GenMod", 0, "g0GenMod", &set, &pos, mfail));
    // Nothing left is not a failure: the answer is null with both codes 0.
    if (low_set_size(set) == 0) {
      feput_trace(label, "no IndepBin");
      *IndepBin = nullptr;
      return 0;
    }
    feput_trace(label, "NrOfIndepBin= %d", low_set_size(set));
    ObjectPtr copy = nullptr;
    // Takes the first member in set order, without comparing sequences here; the choice rests on
    // the filter above. With two members left, the one at index 0 is copied and the other ignored.
    // The caller owns the copy.
    G0_CALL(label, "objCopy", objCopy(member(set, 0), &copy));
    *IndepBin = copy;
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// These lines match the functions declared at the top one for one, so a new message function needs
// an entry here too.
METHOD_ENTRY(fepg0GenBing3FilterDataWithSeq)
METHOD_ENTRY(fepg0GenPrdg3FilterPrdDataWithSeq)
METHOD_ENTRY(fepg0GenPrcg3FilterPrcDataWithSeq)
METHOD_ENTRY(fepg0GenClgg3FilterClgDataWithSeq)
METHOD_ENTRY(fepIndepBing3FilterHighestSeq)
