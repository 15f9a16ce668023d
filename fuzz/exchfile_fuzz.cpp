/* Fuzz target: the exchange-file reader, the file that the CAD side hands over. The input
 * is the file on a host of a fresh platform home; what it reads is written back as an
 * exchange file and read again, which must give the same object manager. (Writing that
 * again need not give the same bytes: keys that share a bucket come back in the other
 * order, as they do in every round trip of an object manager.) */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "plt/home.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

std::string g_top;   // the temporary directory that holds the home
std::string g_root;  // the host's root directory

sysObjSet* readBack(const char* name) {
  sysObjSet* om = nullptr;
  integer mfail = -1;
  fuzz::check(x7ReadFileToObjMgr("fz", nullptr, name, &om, &mfail) == 0 && mfail == 0, "a written file reads");
  return om;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vydfuzzhome.XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  g_top = dir;
  dir += "/home";
  if (pltHomeCreate(dir.c_str(), "fz") != 0 || pltHomeOpen(dir.c_str(), VYD_TOP "/schema") != 0) std::abort();
  g_root = dir + "/hosts/fz";
  std::atexit([] {
    pltHomeClose();
    std::error_code ec;
    std::filesystem::remove_all(g_top, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(g_root + "/in.vyd", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  sysObjSet* om = nullptr;
  integer mfail = -1;
  if (x7ReadFileToObjMgr("fz", nullptr, "/in.vyd", &om, &mfail) != 0 || mfail != 0 || !om) {
    sys_objset_rm(&om);
    return 0;
  }
  fuzz::check(x7WriteObjMgrToFile("fz", nullptr, "/a.vyd", om, &mfail) == 0 && mfail == 0, "written");
  sysObjSet* back = readBack("/a.vyd");
  fuzz::check(fuzz::objsets_equal(om, back), "what was written reads back the same");
  sys_objset_rm(&back);
  sys_objset_rm(&om);
  return 0;
}
