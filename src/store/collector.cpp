// collector.cpp - mark-and-sweep without a sweep: clear every mark, mark what
// the roots reach, rewind the allocator.  Runs only at safe points, between
// top-level forms and between daemon cycles.
#include <vector>

#include "store/store.h"

namespace vosas {

namespace {
// Pending structures to mark.  Kept as an explicit stack so that lists nested
// as deep as author code likes cannot exhaust the machine stack; the vector
// keeps its capacity from one collection to the next.
std::vector<Node*> mark_stack;

// The mark value and the count are kept in locals: stores through node
// pointers could otherwise alias them and force a reload at every node.
void mark_pending() {
  const std::uint8_t live = live_mark;
  std::uint32_t used = static_cast<std::uint32_t>(totalused);
  while (!mark_stack.empty()) {
    Node* n = mark_stack.back();
    mark_stack.pop_back();
    while (n != nil) {
      if (n->mark != live) {
        n->mark = live;
        ++used;
        ++block_of(n)->used;
      } else if (n->type == LIST_NODE) {
        // A list cell already marked has had its structure walked (or is
        // being walked): stopping here ends cycles and gives the same marks
        // and counts as walking it again.
        break;
      }
      if (n->type != LIST_NODE) break;
      Node* element = n->value.list;
      if (element != nil && element->mark != live) {
        if (element->type == LIST_NODE) {
          mark_stack.push_back(element);
        } else {
          element->mark = live;
          ++used;
          ++block_of(element)->used;
        }
      }
      n = n->next;
    }
  }
  totalused = static_cast<std::int32_t>(used);
}

// Sets the scan cursor of every block that the collection found full to its
// end, where the allocator's scan from slot 0 would arrive: full blocks are
// then passed over at once instead of slot by slot.
void skip_used_slots() {
  for (block* b = firstblock; b != nullptr; b = b->next)
    if (b->used == NODES_PER_BLOCK) b->nextfree = NODES_PER_BLOCK;
}
}  // namespace

void mark_list(Node* n) {
  if (n == nil) return;
  mark_stack.push_back(n);
  mark_pending();
}

void mark_object(object* o) {
  std::vector<object*> chains{o};
  while (!chains.empty()) {
    object* r = chains.back();
    chains.pop_back();
    for (; r != nullptr; r = r->sibling) {
      mark_list(r->classes);
      mark_list(r->properties);
      mark_list(r->methods);
      if (r->child != nullptr) chains.push_back(r->child);
    }
  }
}

void mark_action(action* a) {
  for (; a != nullptr; a = a->next) {
    mark_list(a->patterns);
    mark_list(a->condition);
    mark_list(a->code);
  }
}

void mark_daemon(daemon* d) {
  for (; d != nullptr; d = d->next) mark_list(d->bindings);
}

void collect_garbage(int verbose) {
  nodetally = 0;
  if (verbose) out("Collecting Garbage\n");
  // A new mark value makes every node free at once; when the values wrap
  // around, old marks could equal the new one, so they are cleared.
  live_mark = static_cast<std::uint8_t>(live_mark == 255 ? 1 : live_mark + 1);
  for (block* b = firstblock; b != nullptr; b = b->next) {
    b->nextfree = 0;
    b->used = 0;
    if (live_mark == 1)
      for (Node& n : b->nodes) n.mark = 0;
  }
  totalused = 0;
  mark_list(global);
  mark_list(locals);
  mark_list(functions);
  mark_object(objectroot);
  mark_object(classlist);
  mark_action(actionlist);
  mark_daemon(daemonlist);
  skip_used_slots();
  freeblock = firstblock;
  if (verbose) {
    std::fprintf(stdout, "Total nodes: %d, Used: %d, Free: %d, Usage: %f\n", totalnodes, totalused,
                 totalnodes - totalused,
                 totalnodes == 0 ? 0.0 : static_cast<double>(totalused) / totalnodes);
  }
}

}  // namespace vosas
