// store.h - the runtime store: nodes, the identifier table, the record pools,
// the collector, the start-up environment, the fatal path and the recursion
// guard.  Every other subsystem builds on this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vosas_limits.h"

namespace vosas {

// ---------------------------------------------------------------------------
// Nodes

enum NodeType : std::uint8_t {
  LIST_NODE = 1,
  FUNC_NODE = 2,
  IDNAME_NODE = 3,
  NUMBER_NODE = 4,
  STRING_NODE = 5,
  OBJECT_NODE = 6,
  CLASS_NODE = 7,
};

struct idnode;
struct object;
struct Node;

// The payload of a node; which member is live follows the node's type.
union NodeValue {
  Node* list;          // LIST_NODE: the element
  std::int32_t func;   // FUNC_NODE: row of funclist
  idnode* id;          // IDNAME_NODE, STRING_NODE: the interned text
  std::int32_t number; // NUMBER_NODE
  object* obj;         // OBJECT_NODE, CLASS_NODE
  void* raw;
};

// A node is in use when its mark equals `live_mark`, the mark of the current
// collection cycle, and free otherwise.  Each collection moves to a new mark
// value, so it never has to clear the marks of every node first (except
// when the values wrap around, once every 255 collections).
//
// Facts kept for speed live in what would otherwise be padding, in `flags`
// and `tag`:
// - A call of a built-in whose argument count was found right is not counted
//   again on every call: the call form keeps the epoch in which it passed,
//   and every link of the form is flagged FORM_LINK.  Changing the `next` of
//   such a node (relink) starts a new epoch, which forgets every form that
//   passed.  (A form's head is never changed after it is built.)
// - Every link of a property or method list of an object or class is
//   flagged RECORD_LINK, and so is every link after a flagged one; changing
//   the `next` of a flagged link forgets the remembered look-ups of
//   inherited properties and methods (see find_property).
// - A link of a list of bindings (made only by assign_binding, and never seen
//   by author code) keeps the serial of the identifier its binding names, so
//   that a search of the bindings compares one number per link.
inline constexpr std::uint8_t FORM_LINK = 1;
inline constexpr std::uint8_t RECORD_LINK = 2;

struct Node {
  std::uint8_t type;
  std::uint8_t slot;  // index in its block, to find the block
  std::uint8_t mark;
  std::uint8_t flags;  // FORM_LINK, RECORD_LINK
  std::uint32_t tag;   // a call form: the epoch in which it passed (0: never);
                       // a link of bindings: the serial of the bound identifier
  NodeValue value;
  Node* next;  // LIST_NODE only: the rest of the list
};

// nil is the null node pointer.
inline constexpr Node* nil = nullptr;

struct block {
  Node* cursor;       // the next slot the allocator tries; the end of nodes when none is left
  std::int32_t used;  // nodes the running collection has marked in this block
  std::uint32_t position;  // in the chain, from 0
  Node nodes[NODES_PER_BLOCK];
  block* next;
  Node* end() { return nodes + NODES_PER_BLOCK; }
};

inline block* block_of(Node* n) {
  return reinterpret_cast<block*>(reinterpret_cast<char*>(n - n->slot) - offsetof(block, nodes));
}

// Nodes handed out since the last collection carry FRESH_MARK, a value that
// is never a collection's mark: a fresh node is in use because the scan
// cursor has passed it, and it stays free after the next collection unless
// that collection reaches it.
extern std::uint8_t live_mark;
inline constexpr std::uint8_t FRESH_MARK = 255;
inline bool in_use(const Node* n) {
  return n->mark == live_mark ||
         (n->mark == FRESH_MARK && n < block_of(const_cast<Node*>(n))->cursor);
}

extern block* firstblock;
extern block* freeblock;
extern std::int32_t nodetally;
extern std::int32_t totalnodes;  // as the last collection reported it
extern std::int32_t totalused;
extern std::int32_t gcsize;

Node* new_node_scan();  // the allocator's scan past the current slot
void new_block();

// Beside the chain, for the allocator and the collector: the blocks by
// position, a bit per block that is set while the block may have a free slot
// at or after its cursor (clear only when its cursor is at its end), and
// the blocks the allocator entered since the last collection, the only ones
// where fresh nodes can be.  The allocator passes over full blocks by the
// bits instead of visiting each.
extern std::vector<block*> blocks_in_order;
extern std::vector<block*> entered_blocks;
void set_block_open(const block* b, bool open);
block* first_open_block(std::uint32_t from);  // at or after position from, or null

// The size of the store as the collector's statistics report it: the blocks
// the store would hold had no node been handed out twice between two
// collections, which is what reclaim_garbage (below) does.  After a
// collection the store hands out its F free slots before it grows, one block
// of 64 at a time, so after H more nodes it holds 64 * ceil((H - F) / 64)
// more.
std::int32_t count_total_nodes();
// The built-in collect: the next safe point collects.  The jump of nodetally
// is not counted as nodes handed out.
void request_collection();

// The node that contains an address, if the address lies in a block's nodes.
Node* node_at(std::uintptr_t address);

// A free slot made a fresh, empty node.
[[gnu::always_inline]] inline Node* fresh_node(Node& n) {
  n.mark = FRESH_MARK;
  n.flags = 0;
  n.tag = 0;
  n.value.raw = nullptr;
  n.next = nullptr;
  return &n;
}

// Hands out a node: the next free slot of the current block, else the scan.
[[gnu::always_inline]] inline Node* new_node() {
  block* b = freeblock;
  if (b != nullptr && b->cursor != b->end()) {
    Node& n = *b->cursor;
    if (n.mark != live_mark) {
      nodetally = static_cast<std::int32_t>(static_cast<std::uint32_t>(nodetally) + 1u);
      ++b->cursor;
      return fresh_node(n);
    }
  }
  return new_node_scan();
}

// Hands out `count` nodes at once when the current block's next `count`
// slots are all free: the same nodes, in the same order, that as many calls
// of new_node would hand out.  Null otherwise, and nothing is handed out.
// The caller fills each node with fill_node.
template <int count>
[[gnu::always_inline]] inline Node* new_node_run() {
  block* b = freeblock;
  if (b == nullptr || b->cursor > b->end() - count) return nullptr;
  Node* run = b->cursor;
  for (int i = 0; i < count; ++i)
    if (run[i].mark == live_mark) return nullptr;
  b->cursor += count;
  nodetally = static_cast<std::int32_t>(static_cast<std::uint32_t>(nodetally) + static_cast<std::uint32_t>(count));
  return run;
}

// Sets every field of a node of a run in one store, as new_node and a
// constructor would.
[[gnu::always_inline]] inline void fill_node(Node& n, std::uint8_t type, NodeValue value, Node* next,
                                              std::uint32_t tag = 0) {
  n = Node{type, n.slot, FRESH_MARK, 0, tag, value, next};
}

// Small constructors over new_node.
inline Node* new_list(Node* element, Node* rest) {
  Node* n = new_node();
  n->type = LIST_NODE;
  n->value.list = element;
  n->next = rest;
  return n;
}

inline Node* new_number(std::int32_t value) {
  Node* n = new_node();
  n->type = NUMBER_NODE;
  n->value.number = value;
  return n;
}

inline Node* new_idname(idnode* id) {
  Node* n = new_node();
  n->type = IDNAME_NODE;
  n->value.id = id;
  return n;
}
Node* new_stringnode(idnode* id);
Node* new_funcnode(int index);
Node* new_objnode(object* o);
Node* new_classnode(object* c);

inline bool is_list(const Node* n) { return n != nil && n->type == LIST_NODE; }
inline bool is_type(const Node* n, NodeType t) { return n != nil && n->type == t; }
inline Node* car_of(const Node* n) { return n->value.list; }

// ---------------------------------------------------------------------------
// Identifier table: an unbalanced binary tree of texts in strcmp order, with a
// hash index beside it for fast look-ups.  The tree's shape is what dumpids
// prints, so it grows exactly as the texts first appear.

struct idnode {
  idnode* left;
  idnode* right;
  char* text;
  std::size_t length;
  // Indexes beside the linear lists `global` and `functions`: the binding a
  // front-to-back search of the list would find first, or nil.  Both lists
  // only grow at their fronts, so the newest binding is always that one.
  Node* global_binding;
  Node* function_binding;
  // Objects of the world (not classes) that bear this name and are not
  // destroyed, and the one most recently named so; find_object answers from
  // these when the name is unique instead of searching the whole tree.
  std::uint32_t object_count;
  object* named_object;
  // The class of this name, or null: the one a search of the class list
  // would find, since a class is defined once and redefined in place.
  object* class_record;
  // Word-matching facts about the text, worked out on first use by the word
  // matching: the identity of the text with its letters folded to lower
  // case (0 until known), the same for each plural form a noun of this text
  // has (0 where it has none), and what kind of phrase word it is.
  std::uint32_t fold;
  std::uint32_t plural_folds[5];
  std::uint8_t word_kind;
  std::uint32_t serial;  // unique to this entry, never 0
  std::uint64_t hash;    // text_hash of the text
  std::uint64_t order_key;  // the text's first 8 bytes, big-endian, zero-padded
};

extern idnode* idtree;

// The entry of a text, made if it is new.  Texts end at their first NUL.
idnode* find_idstring(const char* text);
idnode* find_idstring(const std::string& text);
// The same for a text of known length (no NUL inside) and its text_hash.
idnode* find_idstring(const char* text, std::size_t length, std::uint64_t hash);
std::uint64_t text_hash(const char* text, std::size_t length);
// text_hash is FNV-1a: this start and one step per byte, so that a reader can
// hash a text while it takes it.
inline constexpr std::uint64_t TEXT_HASH_START = 0xcbf29ce484222325u;
inline std::uint64_t text_hash_step(std::uint64_t hash, unsigned char byte) { return (hash ^ byte) * 0x100000001b3u; }
// Whether two texts of the same length are the same: the check behind a
// hash match, byte by byte, since the texts are mostly a few bytes long.
inline bool same_bytes(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
idnode* new_idnode();
void clear_idtable();  // empties the table (start-up)
void dump_idnodes();
void dump_id_recurse(idnode* entry, long depth);

// ---------------------------------------------------------------------------
// Record pools

struct daemon;

struct object {
  idnode* name;
  Node* properties;
  Node* classes;
  Node* methods;
  object* parent;
  object* sibling;
  object* child;
  // The sibling before this one among its parent's children (null for the
  // first), so that taking an object out of a long list of children does
  // not walk the list up to it.
  object* prev_sibling;
  bool is_free;  // on the free list (destroyed)
  // How many daemons on daemonlist name this record as their owner; it
  // stays with the record when the record is handed out again, since a
  // daemon may still name it.  Destroying or saving an object that owns
  // none skips the search of the daemon list.
  std::uint32_t owned_daemons;
  bool changed;  // on changed_records
  // The folded identities of the words that match this object, kept in the
  // word matcher's table from folds_at: noun_folds of its nouns and their
  // plural forms, then those of its adjectives, word_folds in all.  Good
  // while folds_version equals record_lists_version (see match_word).
  std::uint64_t folds_version;
  std::uint32_t folds_at;
  std::uint32_t noun_folds;
  std::uint32_t word_folds;
  // The entries of the properties that hold its words (nouns, adjectives),
  // its own or inherited, as search_property found them: good while
  // word_versions[i] equals record_lists_version and the name is the same.
  Node* word_entries[2];
  idnode* word_names[2];
  std::uint64_t word_versions[2];
};

// Counts the changes that can alter how a word matches an object or what a
// walk of the world tree meets: a property set or removed, an object or
// class defined, an object moved or destroyed.  Starts at 1, so a fresh
// record's cached answers are never taken as good.
extern std::uint64_t world_version;
inline void world_changed() { ++world_version; }

struct action {
  idnode* name;
  Node* patterns;
  Node* condition;
  Node* code;
  action* next;
};

struct daemon {
  idnode* name;
  Node* bindings;
  object* owner;
  daemon* next;
  std::uint64_t serial;  // order of creation, to find the next daemon to run
  bool linked;           // on daemonlist
};

struct parsy {
  Node* objects[4];
  parsy* next;
};

extern object* freeobjects;
extern daemon* freedaemons;
extern parsy* freeparsy;
extern action* actionlist;
extern action* lastaction;
extern daemon* daemonlist;
extern object* classlist;
extern object* lastclass;

object* new_object();
// The objects and classes made, or given a new list, since the last
// collection.  A collection that marks only fresh nodes looks at the lists
// of these records alone: the lists of every other record were marked by
// the last collection and cannot have changed without a rewrite.
extern std::vector<object*> changed_records;
inline void note_record_change(object* o) {
  if (o->changed) return;
  o->changed = true;
  changed_records.push_back(o);
}
void forget_record_changes();
void name_object(object* o, idnode* name);  // names a new object of the world
void free_object(object* o);
// A destroyed object keeps its lists until the next collection, which frees
// their nodes since nothing in the world reaches them; the collection then
// clears them from the record too (drop_destroyed_lists), so a pointer kept
// to the object finds no properties instead of reused nodes.  Set when a
// destroyed record may hold lists.
extern bool destroyed_hold_lists;
void drop_destroyed_lists();
action* new_action();
action* find_action(idnode* name);
daemon* new_daemon();
void free_daemon(daemon* d);
parsy* new_parsy();
void free_parsy(parsy* p);

// While a daemon cycle runs, released daemon records are held back from the
// free list so that the cycle never meets a record reused under it.
void hold_daemon_releases(bool hold);

// ---------------------------------------------------------------------------
// Collector

void collect_garbage(int verbose);
// Whether a node that the last collection found in use may have been
// rewritten, or a root may have let go of one, since that collection.  While
// nothing was, everything in use then is in use still, and the next
// collection need only mark the fresh nodes that the roots reach.  Every
// change of a node after it was built, and every change of a root other than
// adding in front of it, calls note_rewrite.
extern bool nodes_rewritten;
inline void note_rewrite() { nodes_rewritten = true; }

// The epoch of remembered argument counts (see Node); it starts at 1, so a
// stamp of 0 never matches.
extern std::uint32_t arity_epoch;
inline constexpr std::uint32_t ARITY_EPOCH_LIMIT = 0xffffffffu;
void forget_arities();

// The version of the property and method lists of all objects and classes:
// a remembered inherited look-up is good while it is unchanged.
extern std::uint64_t record_lists_version;
inline void forget_lookups() { ++record_lists_version; }
// Flags the links of a list that has become an object's or class's property
// or method list (see Node).
void flag_record_list(Node* list);

void relink_flagged(Node* cell, Node* next);
// A change of the `next` of a node that author code can reach goes through
// here; the evaluator's own frames are relinked directly.
inline void relink(Node* cell, Node* next) {
  if (cell->flags != 0) relink_flagged(cell, next);
  else cell->next = next;
}
void mark_list(Node* n);
void mark_object(object* o);
void mark_action(action* a);
void mark_daemon(daemon* d);

// Reclaiming inside an evaluation.  A long evaluation (a deep recursion, a
// big loop) would otherwise make the store grow by every node it hands out,
// since collections run only between top-level forms.  When the store is
// about to grow and enough nodes were handed out since the last collection
// or reclaim, reclaim_garbage finds the nodes that nothing can reach any
// more (from the roots, from every record, from the nodes held below, and
// from any word on the machine stack that points into a block) and lets the
// allocator hand them out again.  It writes nothing, and leaves nodetally,
// totalused and the reported size of the store (count_total_nodes) as they
// were: only the memory the process uses shows it.
//
// stack_top is the highest stack address of the code that runs the system
// (0: reclaiming is off); everything from the running frame up to it is
// scanned.
extern std::uintptr_t stack_top;
// Nodes handed out since the last collection or reclaim before the store
// grows instead of reclaiming: at least this many, and at least as many as
// the last one found in use.
#ifdef VOSAS_CHECK_COLLECTOR
// Builds made for testing reclaim as often as they can.
inline constexpr std::uint32_t RECLAIM_MINIMUM = NODES_PER_BLOCK;
#else
inline constexpr std::uint32_t RECLAIM_MINIMUM = 1u << 16;
#endif
void reclaim_garbage();
bool reclaim_due();  // the allocator is about to grow the store: reclaim first?
// The counts behind count_total_nodes and reclaim_due, for a store of one
// block (start-up).
void reset_store_counts();
// Marks every list held by a record of the pools, live or given back.
void mark_records();
// Marks the bindings the identifier table points at.
void mark_id_bindings();

// Nodes that running code keeps in a container on the heap, where the scan
// of the machine stack cannot see them.  A HoldNodes lives on the stack for
// as long as the container holds them; `mark` calls mark_list on each.
struct held_nodes {
  void (*mark)(const void* owner);
  const void* owner;
  held_nodes* below;
};
extern held_nodes* held_nodes_top;
class HoldNodes {
 public:
  HoldNodes(void (*mark)(const void*), const void* owner) : held_{mark, owner, held_nodes_top} {
    held_nodes_top = &held_;
  }
  ~HoldNodes() { held_nodes_top = held_.below; }
  HoldNodes(const HoldNodes&) = delete;
  HoldNodes& operator=(const HoldNodes&) = delete;

 private:
  held_nodes held_;
};
void mark_node_vector(const void* nodes);  // for a std::vector<Node*>

// ---------------------------------------------------------------------------
// Start-up environment

extern idnode* initialid;
extern idnode* objnameid;
extern idnode* nounid;
extern idnode* adjid;
extern idnode* trueid;
extern idnode* selfid;
extern idnode* garbmesgid;
extern idnode* warningid;
extern idnode* debugid;

extern Node* warningbind;
extern Node* debugbind;
extern Node* garbmesgbind;
extern Node* selfbind;
extern Node* truebind;
extern Node* parserbindlist[12];

extern Node* global;
extern Node* locals;
extern Node* functions;
extern object* objectroot;
extern object* obspecroot;

void initialize_memory();

// Gives every block, entry and record back to the system, for a harness that
// runs the whole system many times in one process.  Nothing may be used
// afterwards until initialize_memory has built a fresh environment.
void release_blocks();
void release_idtable();
void release_pools();

// The value of a binding cell.
inline Node* binding_value(const Node* binding) { return binding->next; }
// The current value of t, which every true answer returns.
inline Node* true_value() { return truebind->next; }

// ---------------------------------------------------------------------------
// Fatal path: every condition that ends the program writes its line, flushes,
// and unwinds to the entry point with this, which becomes the exit status.

struct Exit {
  int status;
};

[[noreturn]] void fatal(const char* message);       // writes message as is, exit 1
[[noreturn]] void end_program(int status);          // flushes, unwinds with status

// ---------------------------------------------------------------------------
// Recursion guard: one counter and one limit for every recursion that input
// controls.  Entering too deep throws RecursionLimit, which the read loops and
// the daemon cycle catch: the evaluation is abandoned with one error line.

struct RecursionLimit {};

// A harness may bound the work of one run: when the budget is set (non-zero)
// and runs out, WorkLimit unwinds past every read loop to the harness.  Only
// builds made for a harness (VOSAS_WORK_BOUND) count work; in the program
// charge_work costs nothing.
struct WorkLimit {};
extern std::uint64_t work_budget;
[[noreturn]] void work_exhausted();
[[gnu::always_inline]] inline void charge_work() {
#ifdef VOSAS_WORK_BOUND
  if (work_budget != 0 && --work_budget == 0) work_exhausted();
#endif
}

extern int recursion_depth;
extern int recursion_limit;
extern std::uintptr_t stack_floor;  // lowest usable stack address, or 0

[[noreturn]] void recursion_overflow();

[[gnu::always_inline]] inline void check_stack_depth() {
  char here;
  if (++recursion_depth > recursion_limit || reinterpret_cast<std::uintptr_t>(&here) < stack_floor) {
    --recursion_depth;
    recursion_overflow();
  }
}

struct DepthGuard {
  [[gnu::always_inline]] DepthGuard() { check_stack_depth(); }
  [[gnu::always_inline]] ~DepthGuard() { --recursion_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

void report_recursion_limit();  // the one error line

// ---------------------------------------------------------------------------
// Replacing a file: the new content is written to a temporary file beside it
// and renamed into place only when every write succeeded, so a failed or
// interrupted write never destroys the previous file.  Where no temporary
// file can be made, the target is written in place (`temporary` is empty).

struct Replacement {
  std::string target;
  std::string temporary;  // empty: the text is held in memory, then written in place
  std::FILE* stream = nullptr;
  char* held = nullptr;  // the text held in memory
  std::size_t held_size = 0;
  bool created = false;  // the target did not exist before: removed if not committed
  bool committed = false;
  ~Replacement();  // unless committed, removes the temporary file and a target it created
};

bool open_replacement(Replacement& r, const char* target);  // false if it cannot be opened
// False if a write, the close or the rename failed.  A durable replacement
// is on the disk before it takes the old file's place (saves); one that is
// not saves the wait for the disk (the seed file, written at every start).
bool commit_replacement(Replacement& r, bool durable = true);

// ---------------------------------------------------------------------------
// Output: all output goes through stdout's buffer; these write directly,
// bypassing the formatter.

inline void out(const char* s) { std::fputs(s, stdout); }
inline void out(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }
inline void outc(int c) { std::putc(c, stdout); }

}  // namespace vosas
