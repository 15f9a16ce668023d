// Each thread's state, held under a key of the thread library rather than as a C++
// thread-local: a thread-local object is destroyed when its thread calls exit(), before the
// atexit handlers and static destructors that may still call a file service on that thread,
// and with the thread-locals of the program's that may too. A key's destructor runs only at
// the thread's very end, after them, and never at exit().
#include "threadstate.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>

namespace plt {

__thread ThreadState* tThreadState = nullptr;

namespace {

pthread_key_t gKey;
bool gHaveKey = false;  // whether the key was made: where none could be, a state is never freed
pthread_once_t gKeyOnce = PTHREAD_ONCE_INIT;

// The thread's last state: its kept descriptors closed. A call from another key's destructor
// after it gets a new state, which the thread library destroys in a later round.
void release(void* p) {
  auto* s = static_cast<ThreadState*>(p);
  if (tThreadState == s) tThreadState = nullptr;
  for (const auto& [root, kept] : s->run.rootFds) close(kept.fd);
  delete s;
}

void makeKey() {
  gHaveKey = pthread_key_create(&gKey, release) == 0;
}

// The process's first thread: the one whose id is the process's, whichever thread loaded the
// library. A forked child's only thread has the child's id too.
bool isFirstThread() { return syscall(SYS_gettid) == getpid(); }

// The first thread's state: never destroyed, since the end-of-message hook and the exit of
// the process may call on it.
ThreadState* gFirst = nullptr;

// In a forked child the thread that forked is the first: its state, as it was, is the
// child's first state, no longer the key's to destroy; a thread that had none makes one of
// its own, never the copy of the parent's first thread's.
void becomeFirst() {
  gFirst = tThreadState;
  if (gFirst && gHaveKey) pthread_setspecific(gKey, nullptr);
}
[[maybe_unused]] const int kAtFork = pthread_atfork(nullptr, nullptr, becomeFirst);

}  // namespace

ThreadState& makeThreadState() {
  if (isFirstThread()) {
    if (!gFirst) gFirst = new ThreadState;
    tThreadState = gFirst;
    return *gFirst;
  }
  pthread_once(&gKeyOnce, makeKey);
  auto* s = new ThreadState;
  // Where no key could be had the state lives as long as the process: kept, never freed under
  // a call.
  if (gHaveKey) pthread_setspecific(gKey, s);
  tThreadState = s;
  return *s;
}

}  // namespace plt
