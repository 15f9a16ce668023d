/* Fuzz target: the client's decoder of an answer, written into the sender's variables.
 * The first input byte gives the number of entries of the sender's vector, one byte each
 * picks an entry's type code (null or holding a value); the rest is the answer body as a
 * server's bytes reach the client. Whatever the body, the variables end up holding values
 * the sender can free, which the sanitizers see. */
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/src/wire.h"
#include "plt/plt.h"

namespace {

/* The codes a stub passes: every kind in each direction it can travel. */
constexpr int kCodes[] = {
    0x101, 0x103, 0x105, 0x108, 0x109, 0x10A, 0x10B,         // in by value
    0x208, 0x209, 0x20A, 0x20B,                               // inout by value
    0x281, 0x283, 0x288, 0x289, 0x28A, 0x28B,                 // inout by address
    0x481, 0x483, 0x485, 0x488, 0x489, 0x48A, 0x48B,          // out by address
};
constexpr size_t kMaxEntries = 8;

struct Var {
  int code = 0;
  int32_t i = 0;
  char* s = nullptr;
  SetPtr set = nullptr;
  NVSET nvs = nullptr;
  ObjectPtr o = nullptr;
  void* address = nullptr;  // by address: points at the value above
  void* value() {
    switch (code & PLT_T_MASK) {
      case PLT_T_STRING: return &s;
      case PLT_T_NVSET: return &nvs;
      case PLT_T_SETOFOBJECTS: case PLT_T_SETOFSTRINGS: return &set;
      case PLT_T_OBJECTPTR: return &o;
      default: return &i;
    }
  }
  /* A value held before the answer comes, for an inout entry whose pick asks for one. */
  void fill() {
    switch (code & PLT_T_MASK) {
      case PLT_T_NVSET: dlow_nvs_set(&nvs, "k", "v"); break;
      case PLT_T_SETOFOBJECTS: set = low_set_create(1); break;
      case PLT_T_SETOFSTRINGS: set = low_set_create_str(1), low_set_add_str(set, "x"); break;
      case PLT_T_OBJECTPTR: objNew("PltRoot", &o); break;
    }
  }
  ~Var() {
    nlsStrFree(s);
    if ((code & PLT_T_MASK) == PLT_T_SETOFOBJECTS) objDisposeAll(set);
    else low_set_destroy(&set);
    dlow_nvs_destroy(&nvs);
    objDispose(o);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t n = data[0] % (kMaxEntries + 1);
  if (size < 1 + n) return 0;
  std::vector<Var> vars(n);
  std::vector<void*> args(n);
  std::vector<int> types(n);
  for (size_t k = 0; k < n; ++k) {
    const uint8_t pick = data[1 + k];
    Var& v = vars[k];
    v.code = kCodes[pick % (sizeof kCodes / sizeof kCodes[0])];
    types[k] = v.code;
    const bool held = (pick & 0x80) != 0;  // an inout value there before; else a null
    if (held && (v.code & PLT_INOUT)) v.fill();
    if (v.code & PLT_BYADDR) {
      v.address = held || !(v.code & PLT_INOUT) ? v.value() : nullptr;
      args[k] = &v.address;
    } else {
      args[k] = v.value();
    }
  }
  plt::wire::Reader r(reinterpret_cast<const char*>(data + 1 + n), size - 1 - n);
  PLTstatus status = -1, mstat = -1;
  (void)plt::wire::getAnswer(r, args.data(), types.data(), static_cast<int>(n), &status, &mstat);
  return 0;
}
