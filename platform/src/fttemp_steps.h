// The steps of a temporary made beside an entry and exchanged with it, as far as tests
// reach into them. Private to the platform library and its tests.
#ifndef PLT_SRC_FTTEMP_STEPS_H
#define PLT_SRC_FTTEMP_STEPS_H

namespace plt {

enum class TempStep {
  kMade,           // made beside the entry, empty
  kFilled,         // a source copied into it, or failed to be
  kExchanging,     // checked, the exchange next
  kExchanged,      // under the entry's name, the entry under its own
  kSetAside,       // the former entry renamed or removed
  kExchangedBack,  // under its own name again, the entry under its name
};

// For tests: called at each step with the temporary's path as the host names it, so that a
// test may look at the names or change them in between. A non-zero answer at kExchanging
// fails the exchange with that errno, as a file system would (EINVAL: one that offers no
// exchange). Null (the default): nothing is called.
using TempHook = int (*)(TempStep step, const char* path, void* data);
void setTempHook(TempHook hook, void* data);

}  // namespace plt

#endif
