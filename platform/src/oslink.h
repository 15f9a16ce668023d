// The making of symbolic links on a host (osCreateSymLink), as far as tests reach into it.
// Private to the platform library and its tests.
#ifndef PLT_SRC_OSLINK_H
#define PLT_SRC_OSLINK_H

namespace plt {

// For tests: called with the link's path as the host names it once the walk has reached
// its directory and before the link is made, so that a test may change the directories on
// the way in between. Null (the default): nothing is called.
using LinkHook = void (*)(const char* path, void* data);
void setLinkHook(LinkHook hook, void* data);

}  // namespace plt

#endif
