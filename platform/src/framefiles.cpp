// Files kept for frames: a file replaced or placed under a frame follows the frame's
// outcome as the store's rows do. A save may run inside a caller's frame, and the caller
// may still clear that frame after the save has ended its own, so a kept file is tied to
// every frame that contains the write and not only to the one that made it.
#include "plt/db.h"

#include <optional>

#include "hosts.h"
#include "identity.h"
#include "internal.h"
#include "plt/os.h"

namespace {

std::string orEmpty(const char* s) { return s ? s : ""; }

const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// The write undone: the kept file back under the path's name, a new file removed.
void undo(const plt::FrameFile& f) {
  if (f.kept.empty()) osRemove(orNull(f.host), orNull(f.account), f.path.c_str());
  else osRename(orNull(f.host), orNull(f.account), f.kept.c_str(), f.name.c_str());
}

// The write applied for good: its kept copy goes unless it is the user's backup.
PLTstatus apply(const plt::FrameFile& f) {
  if (f.kept.empty() || f.keepAfter) return 0;
  return osRemove(orNull(f.host), orNull(f.account), f.kept.c_str());
}

}  // namespace

namespace plt {

void closeFrameFiles(Home& h, size_t pos, bool cleared) {
  std::vector<FrameFile>& files = h.frameFiles;
  // The writes inside the closed frame are the latest ones: undone last first, so that a
  // file replaced twice gets its first content back.
  for (size_t i = files.size(); i-- > 0;) {
    FrameFile& f = files[i];
    if (f.depth <= pos) continue;
    if (!cleared && pos > 0) {
      f.depth = pos;  // now the enclosing frame's
      continue;
    }
    if (cleared) undo(f);
    else apply(f);
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace plt

extern "C" {

PLTstatus dbKeepFile(PLTconstString host, PLTconstString account, PLTconstString path, PLTconstString kept,
                     int keepAfter) {
  plt::Home* h = plt::home();
  if (!h) return PLT_ERR_NOTFOUND;
  plt::HostInfo info;
  plt::Account a;
  std::string local, keptLocal;
  if (!plt::resolveHost(host, &info)) return PLT_ERR_ARG;
  // Mapped as the account, as the calls that undo or apply the write map them: a name in a
  // directory the account may not search is told as an absent one. An account that could not
  // be looked up for want of descriptors is no less known, and its write must still follow
  // the frames: no walk could be made for it now either, so its paths are taken as written.
  const bool starved = !plt::resolveAccount(account, &a);
  if (starved && !plt::outOfDescriptors()) return PLT_ERR_ARG;
  std::optional<plt::AsAccount> as;
  if (!starved && !as.emplace(a).ok()) return PLT_ERR_IO;
  const auto map = [&](const char* p, std::string* out) {
    return as ? plt::mapPath(info, *as, p, out) : plt::mapPathAsWritten(info, p, out);
  };
  if (!map(path, &local)) return PLT_ERR_ARG;
  // The kept file comes back by a rename within the directory, as osRename makes one.
  if (kept && (!map(kept, &keptLocal) || plt::localDir(keptLocal) != plt::localDir(local) || keptLocal == local))
    return PLT_ERR_ARG;
  plt::FrameFile f{orEmpty(host), orEmpty(account), path, orEmpty(kept), local, plt::localName(local),
                   keepAfter != 0, h->frames.size()};
  // Outside any frame a write is applied at once, as the store's writes are.
  if (h->frames.empty()) return apply(f);
  h->frameFiles.push_back(f);
  return 0;
}

int dbFileKept(PLTconstString host, PLTconstString path) {
  plt::Home* h = plt::home();
  plt::HostInfo info;
  std::string local;
  const plt::AsServer server;  // a frame's files are the server's to tell, whatever account kept them
  if (!h || !server.ok() || !plt::resolveHost(host, &info) || !plt::mapPath(info, server, path, &local)) return 0;
  for (const plt::FrameFile& f : h->frameFiles)
    if (f.local == local) return 1;
  return 0;
}

}  // extern "C"
