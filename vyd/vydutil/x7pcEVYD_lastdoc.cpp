// x7pcEVYD: which of several documents of one name counts as the latest, by revision and
// then sequence. The order is by length before characters ("Z" before "AA", "9" before
// "10"), so that revisions and sequences count up as the PDM hands them out.
#include "vyd/vydutil/x7pcEVYD.h"

#include "plt/plt.h"

namespace {

integer compareValues(VYDConstString a, VYDConstString b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  const int la = nlsStrLen(a), lb = nlsStrLen(b);
  if (la != lb) return la < lb ? -1 : 1;
  const int c = nlsStrCmp(a, b);
  return c < 0 ? -1 : c;
}

}  // namespace

extern "C" {

integer x7CmpRev(VYDConstString strRev1, VYDConstString strRev2) { return compareValues(strRev1, strRev2); }

integer x7CmpSeq(VYDConstString strSeq1, VYDConstString strSeq2) { return compareValues(strSeq1, strSeq2); }

integer x7CmpRevSeq(VYDConstString strRev1, VYDConstString strSeq1, VYDConstString strRev2, VYDConstString strSeq2) {
  const integer rev = x7CmpRev(strRev1, strRev2);
  return rev != 0 ? rev : x7CmpSeq(strSeq1, strSeq2);
}

PLTstatus x7GetLastDocumentFromSet(SetOfObjects documentObjSet, ObjectPtr* documentObj, integer* mfail) {
  *mfail = 0;
  const int n = low_set_size(documentObjSet);
  if (n == 0) {
    *documentObj = nullptr;
    return 0;
  }
  auto at = [&](int i) { return static_cast<ObjectPtr>(low_set_get(documentObjSet, i)); };
  int latest = 0;
  if (n > 1) {
    string rev = nullptr, seq = nullptr;  // the platform's values
    PLTstatus st = objGetAttribute(at(0), "Revision", &rev);
    if (st == 0) st = objGetAttribute(at(0), "Sequence", &seq);
    for (int i = 1; st == 0 && i < n; ++i) {
      string r = nullptr, s = nullptr;
      st = objGetAttribute(at(i), "Revision", &r);
      if (st == 0) st = objGetAttribute(at(i), "Sequence", &s);
      if (st == 0 && x7CmpRevSeq(rev, seq, r, s) == -1) {
        latest = i;
        rev = r;
        seq = s;
      }
    }
    if (st) return st;
  }
  return objCopy(at(latest), documentObj);
}

}  // extern "C"
