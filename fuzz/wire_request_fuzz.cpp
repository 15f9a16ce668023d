/* Fuzz target: the method server's decoder of a request body (after its op byte), as a
 * client's bytes reach it. A request that decodes must encode again, and its encoding
 * decode to the same encoding; the answer built for it must decode on the sender's side
 * into the vector the request came from. */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/src/wire.h"
#include "plt/nls.h"

namespace {

using plt::wire::Reader;
using plt::wire::Request;
using plt::wire::Writer;

/* The bytes a request encodes to; false when it cannot be sent. */
bool encode(Request& req, std::string* out) {
  Writer w;
  PLTstatus st = plt::wire::putRequest(w, req.msg.c_str(), req.hasCls ? req.cls.c_str() : nullptr, req.getParent,
                                       req.obj, req.args.data(), req.types.data(), static_cast<int>(req.args.size()));
  *out = std::move(w.buf);
  return st == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Request req;
  Reader r(reinterpret_cast<const char*>(data), size);
  r.budget = 64u << 20;  // as the server bounds it, so that a short input cannot ask for gigabytes
  if (!plt::wire::getRequest(r, req)) return 0;
  std::string once, twice;
  fuzz::check(encode(req, &once), "a decoded request encodes");
  fuzz::check(!once.empty() && static_cast<uint8_t>(once[0]) == plt::wire::OpMessage, "as a message");
  Request again;
  Reader r2(once.data() + 1, once.size() - 1);
  fuzz::check(plt::wire::getRequest(r2, again), "its encoding decodes");
  fuzz::check(encode(again, &twice) && twice == once, "and encodes to the same bytes");
  Writer answer;
  plt::wire::putAnswer(answer, 0, 0, &req);
  Reader back(answer.buf);
  PLTstatus status = -1, mstat = -1;
  // A returned text replaces the sender's variable; the sender still owns the text it sent
  // and frees it itself, as this one does once the answer is in.
  std::vector<char*> sent;
  for (const plt::wire::Slot& s : again.slots) sent.push_back(s.s);
  fuzz::check(plt::wire::getAnswer(back, again.args.data(), again.types.data(), static_cast<int>(again.args.size()),
                                   &status, &mstat),
              "the answer decodes into the sender's vector");
  for (size_t k = 0; k < sent.size(); ++k)
    if (sent[k] != again.slots[k].s) nlsStrFree(sent[k]);
  fuzz::check(status == 0 && mstat == 0, "with the statuses it was built with");
  return 0;
}
