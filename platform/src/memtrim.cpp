// Memory given back after a large message: the allocator keeps what a message freed for
// the process's later use, so a server that once read a large exchange file would hold its
// peak for as long as it runs. A request that ran long and left much memory free in the
// allocator has it trimmed back to the system; a short one costs two reads of a clock.
#include <malloc.h>
#include <time.h>

#include "internal.h"

namespace {

// A request shorter than this cannot have freed much: it is not looked at.
constexpr long long kLongMessageNs = 20'000'000;
// Free memory kept by the allocator past this is given back.
constexpr size_t kKeepFree = size_t{32} << 20;

// The coarse clock is read from memory the kernel keeps up to date, without the hardware
// counter that a virtual machine may only reach through a system call; its few
// milliseconds of resolution are enough for the threshold.
long long nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

namespace plt {

FreedMemoryGiveBack::FreedMemoryGiveBack() : start_(nowNs()) {}

FreedMemoryGiveBack::~FreedMemoryGiveBack() {
  if (nowNs() - start_ < kLongMessageNs) return;
  const struct mallinfo2 m = mallinfo2();
  if (m.fordblks > kKeepFree) malloc_trim(0);
}

}  // namespace plt
