// A program that does not link the platform's library but loads it from a worker thread, as
// a host program's plug-in loader may: plt_dlopen_probe LIBRARY HOME SCHEMA_DIR. It opens the
// home, asks osAccess of host "s"'s root on the first thread, and asks it again in an atexit
// handler once main has returned; each answer is printed as "<when>: <status> code <code>".
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "plt/types.h"

namespace {

using OpenFn = PLTstatus (*)(const char*, const char*);
using AccessFn = PLTstatus (*)(const char*, const char*, const char*, integer, integer*);
AccessFn gAccess = nullptr;

void ask(const char* when) {
  integer code = -1;
  const PLTstatus s = gAccess("s", nullptr, "/", 0, &code);
  std::printf("%s: %d code %d\n", when, s, code);
  std::fflush(stdout);
}

// The process's last handler: it ends there, as the library's state is the process's to the end.
void afterMain() {
  ask("after main");
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: plt_dlopen_probe LIBRARY HOME SCHEMA_DIR\n");
    return 2;
  }
  void* lib = nullptr;
  std::thread([&] { lib = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL); }).join();
  if (!lib) {
    std::fprintf(stderr, "plt_dlopen_probe: %s\n", dlerror());
    return 2;
  }
  auto open = reinterpret_cast<OpenFn>(dlsym(lib, "pltHomeOpen"));
  gAccess = reinterpret_cast<AccessFn>(dlsym(lib, "osAccess"));
  if (!open || !gAccess || open(argv[2], argv[3]) != 0) {
    std::fprintf(stderr, "plt_dlopen_probe: the home %s could not be opened\n", argv[2]);
    return 3;
  }
  ask("in main");
  std::atexit(afterMain);
  return 0;
}
