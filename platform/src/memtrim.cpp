// Memory given back after a large message: the allocator keeps what a message freed for
// the process's later use, so a server that once read a large exchange file would hold its
// peak for as long as it runs. A message that ran long and left much memory free in the
// allocator has it trimmed back to the system; a short message costs one clock read.
#include <malloc.h>
#include <time.h>

#include "internal.h"

namespace {

// A message shorter than this cannot have freed much: it is not looked at.
constexpr long long kLongMessageNs = 20'000'000;
// Free memory kept by the allocator past this is given back.
constexpr size_t kKeepFree = size_t{32} << 20;

long long nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

namespace plt {

FreedMemoryGiveBack::FreedMemoryGiveBack(bool active) : start_(active ? nowNs() : -1) {}

FreedMemoryGiveBack::~FreedMemoryGiveBack() {
  if (start_ < 0 || nowNs() - start_ < kLongMessageNs) return;
  const struct mallinfo2 m = mallinfo2();
  if (m.fordblks > kKeepFree) malloc_trim(0);
}

}  // namespace plt
