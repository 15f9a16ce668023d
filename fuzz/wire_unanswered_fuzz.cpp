/* Fuzz target: the client's decoder of the answer to the question which sends found no
 * method on the server, as a server's bytes reach it after the answer's status. A body
 * that decodes encodes again to its own bytes, so that nothing of it was read twice,
 * skipped or changed on the way. */
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/src/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plt::wire::Reader r(reinterpret_cast<const char*>(data), size);
  plt::wire::UnansweredReport report;
  if (!plt::wire::getUnanswered(r, report)) return 0;
  plt::wire::Writer w;
  plt::wire::putUnanswered(w, report.own, report.libraries, report.siteLibraries, report.sends, report.more);
  fuzz::check(w.buf.size() == size && std::memcmp(w.buf.data(), data, size) == 0,
              "a decoded report encodes to the bytes it came from");
  return 0;
}
