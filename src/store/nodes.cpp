// nodes.cpp - the node store: blocks of nodes handed out from a scan cursor.
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "store/store.h"

namespace vosas {

std::uint8_t live_mark = 1;
block* firstblock = nullptr;
block* freeblock = nullptr;
std::int32_t nodetally = 0;
std::int32_t totalnodes = 0;
std::int32_t totalused = 0;
std::int32_t gcsize = DEFAULT_GCSIZE;

namespace {
// Blocks are carved from 2 MiB chunks of memory mapped with their pages
// already present: one system call per chunk instead of a page fault per
// 4 KiB.  (Asking for transparent huge pages instead was faster on an idle
// machine but stalled for up to twice as long when the kernel had to compact
// memory first.)
constexpr std::size_t CHUNK_BYTES = std::size_t{2} << 20;
constexpr std::size_t BLOCKS_PER_CHUNK = CHUNK_BYTES / sizeof(block);
std::vector<void*> chunks;  // in the order they were mapped
std::vector<std::uintptr_t> chunks_by_address;
std::size_t blocks_left = 0;
block* next_block = nullptr;
std::vector<std::uint64_t> open_bits;  // bit p % 64 of word p / 64: the block at position p is open

block* allocate_block() {
  if (blocks_left == 0) {
    void* chunk = mmap(nullptr, CHUNK_BYTES, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (chunk == MAP_FAILED) return nullptr;
    chunks.push_back(chunk);
    auto address = reinterpret_cast<std::uintptr_t>(chunk);
    chunks_by_address.insert(std::upper_bound(chunks_by_address.begin(), chunks_by_address.end(), address), address);
    next_block = static_cast<block*>(chunk);
    blocks_left = BLOCKS_PER_CHUNK;
  }
  --blocks_left;
  return new (next_block++) block;
}
}  // namespace

// Blocks are carved one after another from the start of each chunk; only
// the newest chunk has blocks not yet carved.  The chunks are searched in
// order of address, since the scan of the machine stack asks for every word.
Node* node_at(std::uintptr_t address) {
  auto after = std::upper_bound(chunks_by_address.begin(), chunks_by_address.end(), address);
  if (after == chunks_by_address.begin()) return nil;
  std::uintptr_t start = *(after - 1);
  std::uintptr_t offset = address - start;
  if (offset >= CHUNK_BYTES) return nil;
  std::size_t index = offset / sizeof(block);
  std::size_t carved = start == reinterpret_cast<std::uintptr_t>(chunks.back()) ? BLOCKS_PER_CHUNK - blocks_left
                                                                              : BLOCKS_PER_CHUNK;
  if (index >= carved) return nil;
  std::size_t within = offset % sizeof(block);
  if (within < offsetof(block, nodes) || within >= offsetof(block, nodes) + sizeof(block::nodes)) return nil;
  block* b = reinterpret_cast<block*>(start) + index;
  return &b->nodes[(within - offsetof(block, nodes)) / sizeof(Node)];
}

// Blocks are never given back: the chain only grows, at its end.
void new_block() {
  block* b = allocate_block();
  if (b == nullptr) fatal("Error: new_block(): failure to allocate enough memory\n");
  // One copy of a prepared block of free nodes, each knowing its slot,
  // instead of setting the nodes one by one.
  static const auto fresh_nodes = [] {
    std::array<Node, NODES_PER_BLOCK> nodes{};
    for (int i = 0; i < NODES_PER_BLOCK; ++i) {
      nodes[i].slot = static_cast<std::uint8_t>(i);
      nodes[i].type = LIST_NODE;
      nodes[i].mark = 0;  // free; the fields are set when the node is handed out
    }
    return nodes;
  }();
  std::memcpy(b->nodes, fresh_nodes.data(), sizeof b->nodes);
  b->cursor = b->nodes;
  b->used = 0;
  if (freeblock == nullptr) {  // the first block of a new chain
    blocks_in_order.clear();
    open_bits.clear();
    entered_blocks.assign(1, b);
  }
  b->position = static_cast<std::uint32_t>(blocks_in_order.size());
  blocks_in_order.push_back(b);
  if (b->position % 64 == 0) open_bits.push_back(0);
  set_block_open(b, true);
  if (freeblock == nullptr) {
    firstblock = b;
    freeblock = b;
    b->next = nullptr;
  } else {
    b->next = freeblock->next;
    freeblock->next = b;
  }
}

// The cursor only moves forward between collections, so a node that became
// garbage is not handed out again until a collection has cleared its mark.
Node* new_node_scan() {
  nodetally = static_cast<std::int32_t>(static_cast<std::uint32_t>(nodetally) + 1u);
  if (freeblock == nullptr) {
    freeblock = firstblock;
    if (freeblock == nullptr) return nullptr;
  }
  for (;;) {
    for (Node* slot = freeblock->cursor; slot != freeblock->end(); ++slot) {
      Node& n = *slot;
      if (n.mark != live_mark) {
        freeblock->cursor = slot + 1;
        return fresh_node(n);
      }
    }
    freeblock->cursor = freeblock->end();
    set_block_open(freeblock, false);
    block* next = first_open_block(freeblock->position + 1);
    if (next == nullptr) {
      freeblock = blocks_in_order.back();  // every block after it is full
      if (reclaim_due()) {
        reclaim_garbage();  // starts the scan again at the first open block
        continue;
      }
      new_block();
      next = freeblock->next;
    }
    freeblock = next;
    entered_blocks.push_back(next);
  }
}

std::vector<block*> blocks_in_order;
std::vector<block*> entered_blocks;

void set_block_open(const block* b, bool open) {
  std::uint64_t bit = std::uint64_t{1} << (b->position % 64);
  if (open) open_bits[b->position / 64] |= bit;
  else open_bits[b->position / 64] &= ~bit;
}

block* first_open_block(std::uint32_t from) {
  std::size_t word = from / 64;
  if (word >= open_bits.size()) return nullptr;
  std::uint64_t bits = open_bits[word] & (~std::uint64_t{0} << (from % 64));
  for (;;) {
    if (bits != 0) return blocks_in_order[word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))];
    if (++word == open_bits.size()) return nullptr;
    bits = open_bits[word];
  }
}

std::uint32_t arity_epoch = 1;

// Each relink of a form's link starts a new epoch; before the epoch would
// wrap around, every stamp is cleared and the count starts again.
void forget_arities() {
  if (++arity_epoch < ARITY_EPOCH_LIMIT) return;
  for (block* b = firstblock; b != nullptr; b = b->next)
    for (Node& n : b->nodes)
      if (n.flags & FORM_LINK) n.tag = 0;
  arity_epoch = 1;
}

std::uint64_t record_lists_version = 1;

// Stops at a link already flagged: every link after it is flagged too.
void flag_record_list(Node* list) {
  for (Node* cell = list; is_list(cell) && (cell->flags & RECORD_LINK) == 0; cell = cell->next)
    cell->flags |= RECORD_LINK;
}

void relink_flagged(Node* cell, Node* next) {
  if (cell->flags & FORM_LINK) forget_arities();
  cell->next = next;
  if (cell->flags & RECORD_LINK) {
    forget_lookups();
    flag_record_list(next);
  }
}

Node* new_stringnode(idnode* id) {
  Node* n = new_node();
  n->type = STRING_NODE;
  n->value.id = id;
  return n;
}

Node* new_funcnode(int index) {
  Node* n = new_node();
  n->type = FUNC_NODE;
  n->value.func = index;
  return n;
}

Node* new_objnode(object* o) {
  Node* n = new_node();
  n->type = OBJECT_NODE;
  n->value.obj = o;
  return n;
}

Node* new_classnode(object* c) {
  Node* n = new_node();
  n->type = CLASS_NODE;
  n->value.obj = c;
  return n;
}

void release_blocks() {
  for (void* chunk : chunks) munmap(chunk, CHUNK_BYTES);
  chunks.clear();
  chunks_by_address.clear();
  blocks_left = 0;
  next_block = nullptr;
  firstblock = freeblock = nullptr;
  blocks_in_order.clear();
  open_bits.clear();
  entered_blocks.clear();
  live_mark = 1;
  arity_epoch = 1;
  forget_lookups();
  nodes_rewritten = true;
  totalnodes = nodetally = totalused = 0;
  reset_store_counts();
  gcsize = DEFAULT_GCSIZE;
}

}  // namespace vosas
