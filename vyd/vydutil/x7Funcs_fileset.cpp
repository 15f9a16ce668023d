/* The pairwise copy of a CATIA file set between hosts, shared by the workbench and the
 * add-on's workbench class: the known transfer failures become collected lines and the
 * copy goes on, any other failure stops it. */
#include <initializer_list>

#include "fep/feputil/g7shown.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

constexpr integer kSourceMissing = 31100;
constexpr integer kSourceDenied = 31101;
constexpr integer kCopyFailed = 31102;

// The message of a known copy failure, none for any other.
const char* copyFailureText(integer failure) {
  switch (failure) {
    case kSourceMissing:
      return "99x0WkBnch002";
    case kSourceDenied:
      return "99x0WkBnch003";
    case kCopyFailed:
      return "99x0WkBnch001";
    default:
      return nullptr;
  }
}

// The known failure of one file shown once more to collect its text, trimmed, into the lines.
PLTstatus collectFailure(const char* func, const char* unit, const char* id, const char* source, const char* target,
                         const char* host, SetOfStrings lines) {
  g7shown::Since shown;
  PLTstatus dstat = uiShowText3(id, "SOURCE", source ? source : "", "TARGET", target ? target : "", "HOST",
                                host ? host : "", 8, 0, unit, func, __LINE__);
  return dstat ? dstat : shown.append(lines);
}

// The copy run of one file set: its accounts and host roots are looked up once, and the
// run ends on every way out.
struct CopyRun {
  CopyRun() { ftBeginCopyRun(); }
  ~CopyRun() { ftEndCopyRun(); }
  CopyRun(const CopyRun&) = delete;
  CopyRun& operator=(const CopyRun&) = delete;
};

}  // namespace

namespace x7 {

PLTstatus x7CheckFileSetSizes(const FileSet& f, const char* func) {
  // The targets count the copies: every other set must reach as far, and what a longer one
  // holds beyond them is not copied.
  const int n = f.dFullPaths ? low_set_size(f.dFullPaths) : 0;
  for (SetOfStrings s : {f.sHosts, f.sUsers, f.sFullPaths, f.dHosts, f.dUsers})
    if (s && low_set_size(s) < n) return uiShowFatalError(PLT_ERR_ARG, "file sets shorter than the targets", func, __LINE__);
  return 0;
}

PLTstatus x7CopyFileSet(const char* func, const char* label, const char* unit, const FileSet& f, int* bReadOk,
                        SetOfStrings lines, integer* mfail) {
  const CopyRun run;
  for (int i = 0, n = low_set_size(f.dFullPaths); i < n; ++i) {
    const char* source = low_set_get_str(f.sFullPaths, i);
    const char* target = low_set_get_str(f.dFullPaths, i);
    const char* host = low_set_get_str(f.sHosts, i);
    PLTstatus dstat = x7CopyWorklocDir(host, low_set_get_str(f.sUsers, i), low_set_get_str(f.dHosts, i),
                                       low_set_get_str(f.dUsers, i), source, target, nullptr, 0, mfail);
    if (dstat != 0) {
      feput_trace_failed(label, "x7CopyWorklocDir");
      return dstat;
    }
    if (*mfail == 0) continue;
    const char* id = copyFailureText(*mfail);
    if (!id) {
      feput_trace_mfailed(label, "x7CopyWorklocDir");
      return 0;
    }
    if ((dstat = collectFailure(func, unit, id, source, target, host, lines)) != 0) return dstat;
    *bReadOk = 0;
    *mfail = 0;
  }
  return 0;
}

}  // namespace x7
