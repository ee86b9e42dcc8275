// idtable.cpp - the identifier table: every identifier and string text,
// interned once, in an unbalanced tree whose shape dumpids shows.
#include <cstring>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <new>
#include <set>
#include <vector>

#include "store/store.h"

namespace vosas {

idnode* idtree = nullptr;

std::uint64_t text_hash(const char* text, std::size_t length) {
  std::uint64_t h = TEXT_HASH_START;
  for (std::size_t i = 0; i < length; ++i) h = text_hash_step(h, static_cast<unsigned char>(text[i]));
  return h;
}

namespace {
// Hash index beside the tree: look-ups of known texts skip the tree walk.
// New texts still walk the tree, so its shape is the same as without the index.
// Open addressing over a power-of-two table, at most half full; each entry
// keeps its text's hash, so a probe compares texts only on a hash match.
struct IdIndex {
  std::vector<idnode*> slots = std::vector<idnode*>(1024, nullptr);
  std::size_t count = 0;

  idnode* find(const char* text, std::size_t length, std::uint64_t hash) const {
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      idnode* e = slots[i];
      if (e == nullptr) return nullptr;
      if (e->hash == hash && e->length == length && same_bytes(e->text, text, length)) return e;
    }
  }

  void place(idnode* e) {
    std::size_t mask = slots.size() - 1;
    std::size_t i = e->hash & mask;
    while (slots[i] != nullptr) i = (i + 1) & mask;
    slots[i] = e;
  }

  void add(idnode* e) {
    if (2 * (count + 1) > slots.size()) {
      std::vector<idnode*> old(slots.size() * 2, nullptr);
      old.swap(slots);
      for (idnode* x : old)
        if (x != nullptr) place(x);
    }
    place(e);
    ++count;
  }

  void clear() {
    slots.assign(1024, nullptr);
    count = 0;
  }
};

// At namespace scope, so that a look-up pays no test of a local static's
// construction; nothing reads the table before main.
IdIndex id_index_table;
IdIndex& id_index() { return id_index_table; }

// Entries and their texts are carved from chunks that live until the table
// is released: one allocation per chunk instead of two per entry.  A long
// text gets a chunk of its own.
constexpr std::size_t ENTRY_CHUNK = 256;
constexpr std::size_t TEXT_CHUNK = std::size_t{1} << 14;
struct IdStore {
  std::vector<std::unique_ptr<idnode[]>> entry_chunks;
  idnode* next_entry = nullptr;
  std::size_t entries_left = 0;
  std::vector<std::unique_ptr<char[]>> text_chunks;
  char* next_char = nullptr;
  std::size_t chars_left = 0;
};
IdStore id_store;

char* new_text_chunk(std::size_t size) {
  char* chunk = new (std::nothrow) char[size];
  if (chunk == nullptr) fatal("Error: new_string(): failure to allocate enough memory\n");
  id_store.text_chunks.emplace_back(chunk);
  return chunk;
}

char* text_space(std::size_t size) {
  if (size > TEXT_CHUNK / 4) return new_text_chunk(size);
  if (id_store.chars_left < size) {
    id_store.next_char = new_text_chunk(TEXT_CHUNK);
    id_store.chars_left = TEXT_CHUNK;
  }
  char* space = id_store.next_char;
  id_store.next_char += size;
  id_store.chars_left -= size;
  return space;
}

// The first 8 bytes of a text as one number, so that most comparisons of
// two texts are one comparison of numbers.
std::uint64_t order_key_of(const char* text, std::size_t length) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < length ? static_cast<unsigned char>(text[i]) : 0u);
  return key;
}

idnode* make_entry(const char* text, std::size_t length, std::uint64_t hash, std::uint64_t order_key) {
  idnode* e = new_idnode();
  char* copy = text_space(length + 1);
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  e->text = copy;
  e->length = length;
  e->hash = hash;
  e->order_key = order_key;
  id_index().add(e);
  return e;
}

// strcmp order over texts that may hold any byte: unsigned bytes, a shorter
// text before a longer one that begins with it.  Zero-padded big-endian
// keys of the first 8 bytes order two texts as their first 8 bytes do,
// a text that ends within them before a longer one; only texts that agree
// there are compared further.
struct TextKey {
  const char* text;
  std::size_t length;
  std::uint64_t order_key;
};
int compare_text(TextKey a, TextKey b) {
  if (a.order_key != b.order_key) return a.order_key < b.order_key ? -1 : 1;
  if (a.length > 8 && b.length > 8) {
    std::size_t n = a.length < b.length ? a.length : b.length;
    int c = std::memcmp(a.text + 8, b.text + 8, n - 8);
    if (c != 0) return c;
  }
  if (a.length == b.length) return 0;
  return a.length < b.length ? -1 : 1;
}
TextKey key_of(const idnode* e) { return {e->text, e->length, e->order_key}; }
struct TextOrder {
  using is_transparent = void;
  bool operator()(const idnode* a, const idnode* b) const { return compare_text(key_of(a), key_of(b)) < 0; }
  bool operator()(TextKey a, const idnode* b) const { return compare_text(a, key_of(b)) < 0; }
  bool operator()(const idnode* a, TextKey b) const { return compare_text(key_of(a), b) < 0; }
};

// The entries in text order, balanced, beside the tree.  A new text's place
// in the tree is found from its neighbours here instead of by walking the
// tree, which texts entered in sorted order make a chain as long as the
// table.  The walk would end below one of the two neighbours: one of them
// is an ancestor of the other, the walk passes both, and it ends at the
// lower one, the one entered later, whose link on the new text's side is
// then empty.
// Its cells come from a buffer that only grows until the table is
// released, and it is never destroyed: the program's exit does not walk it.
struct IdOrder {
  std::pmr::monotonic_buffer_resource cells;
  std::pmr::set<idnode*, TextOrder> order{&cells};
};
IdOrder& id_order_store() {
  static IdOrder* store = new IdOrder;
  return *store;
}
std::pmr::set<idnode*, TextOrder>& id_order() { return id_order_store().order; }

}  // namespace

idnode* find_idstring(const char* text, std::size_t length, std::uint64_t hash) {
  if (idnode* known = id_index().find(text, length, hash)) return known;
  auto& order = id_order();
  std::uint64_t order_key = order_key_of(text, length);
  auto after = order.lower_bound(TextKey{text, length, order_key});
  idnode* above = after == order.end() ? nullptr : *after;
  idnode* below = after == order.begin() ? nullptr : *std::prev(after);
  idnode* e = make_entry(text, length, hash, order_key);
  if (idtree == nullptr)
    idtree = e;
  else if (below != nullptr && (above == nullptr || below->serial > above->serial))
    below->right = e;
  else
    above->left = e;
  order.insert(after, e);
  return e;
}

namespace {
idnode* intern(const char* text, std::size_t length) {
  return find_idstring(text, length, text_hash(text, length));
}
}  // namespace

// Texts are NUL-terminated, so a text never holds a NUL byte itself.
idnode* find_idstring(const char* text) { return intern(text, std::strlen(text)); }

idnode* find_idstring(const std::string& text) {
  std::size_t nul = text.find('\0');
  return intern(text.data(), nul == std::string::npos ? text.size() : nul);
}

// Entries of an earlier table are left alone: nothing may point into them
// once the environment is rebuilt, but nothing is freed under a caller.
void clear_idtable() {
  id_index().clear();
  id_order().clear();
  idtree = nullptr;
}

void mark_id_bindings() {
  for (idnode* e : id_index().slots) {
    if (e == nullptr) continue;
    mark_list(e->global_binding);
    mark_list(e->function_binding);
  }
}

void release_idtable() {
  clear_idtable();
  id_order_store().cells.release();
  id_store = IdStore{};
}

idnode* new_idnode() {
  static std::uint32_t serials = 0;
  if (id_store.entries_left == 0) {
    idnode* chunk = new (std::nothrow) idnode[ENTRY_CHUNK]();
    if (chunk == nullptr) fatal("Error: new_idnode(): failure to allocate enough memory\n");
    id_store.entry_chunks.emplace_back(chunk);
    id_store.next_entry = chunk;
    id_store.entries_left = ENTRY_CHUNK;
  }
  --id_store.entries_left;
  idnode* e = id_store.next_entry++;
  e->serial = ++serials;
  return e;
}

// In-order walk with the depth as indentation.  Iterative, since a tree
// built from sorted input is a chain as long as the table.
void dump_id_recurse(idnode* entry, long depth) {
  struct Item { idnode* e; long depth; };
  std::vector<Item> stack;
  idnode* e = entry;
  long d = depth;
  while (e != nullptr || !stack.empty()) {
    while (e != nullptr) {
      stack.push_back({e, d});
      e = e->left;
      ++d;
    }
    Item top = stack.back();
    stack.pop_back();
    for (long i = 0; i < top.depth; ++i) outc(' ');
    std::fwrite(top.e->text, 1, top.e->length, stdout);
    outc('\n');
    e = top.e->right;
    d = top.depth + 1;
  }
}

void dump_idnodes() { dump_id_recurse(idtree, 1); }

}  // namespace vosas
