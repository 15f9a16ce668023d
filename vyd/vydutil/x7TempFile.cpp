// Temporaries of the server's own naming, made exclusively (x7TempFile.h).
#include "vyd/vydutil/x7TempFile.h"

#include "plt/nls.h"
#include "plt/os.h"
#include "plt/sys.h"

namespace {

// Tries of a fresh name when the one before was taken: a stray entry under one unique
// name does not fail the write, and someone planting entries cannot keep it going.
constexpr int kTries = 3;

template <typename Name>
PLTstatus makeTemp(const char* host, const char* user, x7::TempFile* temp, PLTstatus* made, ftStatus_t* ftstat,
                   Name name) {
  *made = 0;
  *ftstat = -1;
  for (int tries = 0; tries < kTries; ++tries) {
    std::string path;
    if (const PLTstatus named = name(&path)) return named;
    ftTempFree(temp->get());
    *temp->out() = nullptr;
    *made = ftTempCreate(host, user, path.c_str(), 0, temp->out(), ftstat);
    if (*made != 0 || *ftstat != FT_TEMP_TAKEN) break;
  }
  return 0;
}

}  // namespace

namespace x7 {

PLTstatus tempBeside(const char* host, const char* user, const std::string& target, TempFile* temp,
                     PLTstatus* made, ftStatus_t* ftstat) {
  return makeTemp(host, user, temp, made, ftstat, [&](std::string* path) {
    string unique = nullptr;
    const PLTstatus dstat = sysGetTempName(".~", &unique);
    if (dstat == 0) *path = target + (unique ? unique : "");
    nlsStrFree(unique);
    return dstat;
  });
}

PLTstatus tempInDirectory(const char* host, const char* user, const std::string& dir, TempFile* temp,
                          PLTstatus* made, ftStatus_t* ftstat) {
  return makeTemp(host, user, temp, made, ftstat, [&](std::string* path) {
    string name = nullptr;
    PLTstatus dstat = osGetTempName(host, user, dir.c_str(), &name);
    if (dstat == 0 && !name) dstat = PLT_ERR_IO;
    if (dstat == 0) *path = name;
    nlsStrFree(name);
    return dstat;
  });
}

}  // namespace x7
