// Places where tests reach into the making of entries for an account, to change what
// stands on the way between two steps. Private to the platform library and its tests.
#ifndef PLT_SRC_SEAMS_H
#define PLT_SRC_SEAMS_H

#include <cstddef>

namespace plt {

// Called once the one walk of a call that changes an entry for an account has judged the
// account's rights, before the call acts, with the path as this machine names it.
using WalkHook = void (*)(const char* local, void* data);
void setWalkHook(WalkHook hook, void* data);

// Called once the walk of a call has reached the directory or entry it acts on, before
// anything of it is judged, with the path as this machine names it: what changes on the
// way here is met by a judging that looks at what the walk holds, never by the name.
using ReachHook = void (*)(const char* local, void* data);
void setReachHook(ReachHook hook, void* data);

// Called when a walk lets go a directory it passed (it holds the root and the last few
// open), with the directory's name in the one before it: the walk may come back to it by a
// "..", and finds there what stands then.
using LetGoHook = void (*)(const char* name, void* data);
void setLetGoHook(LetGoHook hook, void* data);

// Called right after a directory or a link was made for an account (mkdirat, symlinkat),
// with the directory held and the name made there, before anything else is done with it.
using MadeHook = void (*)(int dir, const char* name, void* data);
void setMadeHook(MadeHook hook, void* data);

// Called in place of the system's random source for a fresh name: fills `n` bytes and
// answers true, or false for a source that failed.
using DrawHook = bool (*)(unsigned char* bytes, size_t n, void* data);
void setDrawHook(DrawHook hook, void* data);

// Called in place of the system call that sets the thread's file-system group at a switch
// of identity: answers true to have the group set, false to leave it as it is (as a filter
// of system calls may while answering that it did).
using FsgidHook = bool (*)(unsigned gid, void* data);
void setFsgidHook(FsgidHook hook, void* data);
// The same for the system call that sets the thread's file-system user.
using FsuidHook = bool (*)(unsigned uid, void* data);
void setFsuidHook(FsuidHook hook, void* data);
// Null (the default) for any of them: nothing is called.

}  // namespace plt

#endif
