/* The blocks a table's entries, values and objects are cut from when a set owns them. A
 * large object manager (an exchange file of a million objects) would otherwise cost a
 * heap chunk, with its header and rounding, for every table, entry and value. The blocks
 * go back all at once, when the last table cut from them is gone. */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sysutil/sys_hash.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_string.h"

namespace {

constexpr size_t kFirstBlock = size_t{16} << 10;
constexpr size_t kLargestBlock = size_t{1} << 20;

struct Block {
  char* start;
  size_t size;
};

}  // namespace

struct sysHTabBlocks {
  int tables = 0;  // tables whose record was cut from the blocks
  char* next = nullptr;
  char* end = nullptr;
  size_t nextSize = kFirstBlock;
  std::vector<Block> blocks;  // by address, for the question whether a value is cut from them
};

namespace {

char* add_block(sysHTabBlocks* pool, size_t size) {
  auto* start = static_cast<char*>(sys_malloc(size));
  const Block block{start, size};
  auto at = std::upper_bound(pool->blocks.begin(), pool->blocks.end(), block, [](const Block& a, const Block& b) {
    return reinterpret_cast<uintptr_t>(a.start) < reinterpret_cast<uintptr_t>(b.start);
  });
  pool->blocks.insert(at, block);
  return start;
}

}  // namespace

extern "C" {

sysHTabBlocks* sys_blocks_create(void) { return new sysHTabBlocks(); }

void sys_blocks_retain(sysHTabBlocks* pool) { ++pool->tables; }

void sys_blocks_release(sysHTabBlocks* pool) {
  if (!pool || --pool->tables > 0) return;
  for (Block& block : pool->blocks) {
    void* gone = block.start;
    sys_malloc_free(&gone);
  }
  delete pool;
}

void* sys_blocks_alloc(sysHTabBlocks* pool, size_t size, size_t align) {
  const auto at = reinterpret_cast<uintptr_t>(pool->next);
  const size_t pad = (align - at % align) % align;
  if (pool->next && pad + size <= static_cast<size_t>(pool->end - pool->next)) {
    char* p = pool->next + pad;
    pool->next = p + size;
    return p;
  }
  // A request of more than an eighth of a block gets one of its own, so that the rest of
  // the current block is not given up for it.
  if (size > pool->nextSize / 8) return add_block(pool, size);
  char* start = add_block(pool, pool->nextSize);
  pool->next = start + size;
  pool->end = start + pool->nextSize;
  pool->nextSize = std::min(pool->nextSize * 2, kLargestBlock);
  return start;
}

char* sys_blocks_strdup(sysHTabBlocks* pool, const char* s) {
  const char* text = s ? s : "";
  const size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(sys_blocks_alloc(pool, n, 1));
  std::memcpy(copy, text, n);
  return copy;
}

int sys_blocks_owns(const sysHTabBlocks* pool, const void* p) {
  if (!pool || !p) return 0;
  const auto c = reinterpret_cast<uintptr_t>(p);
  auto after = std::upper_bound(pool->blocks.begin(), pool->blocks.end(), c,
                                [](uintptr_t q, const Block& b) { return q < reinterpret_cast<uintptr_t>(b.start); });
  if (after == pool->blocks.begin()) return 0;
  --after;
  return c < reinterpret_cast<uintptr_t>(after->start) + after->size ? 1 : 0;
}

}  // extern "C"
