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

void mark_pending() {
  while (!mark_stack.empty()) {
    Node* n = mark_stack.back();
    mark_stack.pop_back();
    while (n != nil) {
      if (n->mark == 0) {
        n->mark = 1;
        ++totalused;
      } else if (n->type == LIST_NODE) {
        // A list cell already marked has had its structure walked (or is
        // being walked): stopping here ends cycles and gives the same marks
        // and counts as walking it again.
        break;
      }
      if (n->type != LIST_NODE) break;
      if (n->value.list != nil) mark_stack.push_back(n->value.list);
      n = n->next;
    }
  }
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
  for (block* b = firstblock; b != nullptr; b = b->next) {
    b->nextfree = 0;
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
  freeblock = firstblock;
  if (verbose) {
    std::fprintf(stdout, "Total nodes: %d, Used: %d, Free: %d, Usage: %f\n", totalnodes, totalused,
                 totalnodes - totalused,
                 totalnodes == 0 ? 0.0 : static_cast<double>(totalused) / totalnodes);
  }
}

}  // namespace vosas
