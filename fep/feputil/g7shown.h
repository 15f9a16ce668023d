// A step's own text: the session's count of shown texts, taken when a step begins, tells
// afterwards whether the step showed one. A message line taken from the platform's last
// shown text is thus never a text that an earlier step (or an earlier message) showed.
#ifndef FEP_FEPUTIL_G7SHOWN_H
#define FEP_FEPUTIL_G7SHOWN_H

#include "plt/ui.h"

namespace g7shown {

class Since {
 public:
  // Counts from now, the beginning of the next step.
  Since() : mark_(uiShownTextCount()) {}
  // Counts from the beginning of the session: any text it showed is taken.
  static Since session() { return Since(0); }

  // The next step begins now.
  void restart() { mark_ = uiShownTextCount(); }
  // Whether a text was shown since the step began.
  bool shown() const { return uiShownTextCount() > mark_; }
  // The text shown last, when one was shown since the step began: a platform string to
  // free; otherwise null.
  PLTstatus text(string* out) const;
  // That text, trimmed at the right, appended to *lines (made when there is none) when it
  // is not empty; the next step begins then.
  PLTstatus append(SetOfStrings* lines);
  // The same for a set the caller holds (nothing is appended to none).
  PLTstatus append(SetOfStrings lines) { return append(&lines, false); }

 private:
  explicit Since(int mark) : mark_(mark) {}
  PLTstatus append(SetOfStrings* lines, bool make);
  int mark_;
};

}  // namespace g7shown

#endif
