// matcher.cpp - the choice of an action by its sentence patterns and the
// binding of the pattern's slots to the words they cover.
#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "story/story.h"

namespace vosas {

// Picks the action whose sentence pattern best fits a list of word cells, binds that pattern's
// slot names to the words they cover, and passes the action and actor on to resolve_and_run.
// walk_pattern checks and measures one pattern. matcher keeps the longest match, and on a tie the
// one with fewer slots. bind_slots then repeats the same walk, writing each slot into its local
// binding or, if it has none, a global. parser saves and restores the parser state around a nested
// call.
action* matchedaction = nullptr;
parsy* matchedparsy = nullptr;

namespace {
bool same_word(const Node* pattern_string, const Node* cell) {
  return vosas::same_word(pattern_string->value.id, cell->value.list->value.id);
}

// The first word from `from` on that equals the pattern's string, or nil.
Node* find_word(Node* from, const Node* pattern_string) {
  while (from != nil && !same_word(pattern_string, from)) from = from->next;
  return from;
}

// Walks one pattern against the sentence; true for a complete match, with
// the number of elements passed and of slots.
bool walk_pattern(Node* pattern, Node* sentence, int* length, int* slots) {
  Node* p = pattern;
  Node* s = sentence;
  *length = 0;
  *slots = 0;
  for (;;) {
    if (p != nil && p->type != LIST_NODE) {
      out("Error: invalid sentence pattern: ");
      print_tree(pattern, stdout);
      out("\n");
      return false;
    }
    // A slot needs at least one word, so a pattern still holding a slot when the sentence runs out
    // fails.
    if (s == nil) return p == nil;
    if (p == nil) return false;
    Node* e = p->value.list;
    if (e == nil) {
      out("Error: nil value in pattern\n");
      return false;
    }
    if (e->type == STRING_NODE) {
      if (!same_word(e, s)) return false;
      p = p->next;
      s = s->next;
      ++*length;
      continue;
    }
    if (e->type != IDNAME_NODE) {
      out("Error: bad symbol in pattern.\n");
      return false;
    }
    // For (put X in Y) against "put red box in bag", the walk counts put, X, in and Y, giving
    // length 4 with 2 slots.
    ++*length;
    ++*slots;
    if (p->next == nil) return true;
    if (p->next->type != LIST_NODE) {
      out("Error: dotted pair in pattern\n");
      return false;
    }
    Node* terminator = p->next->value.list;
    if (!is_type(terminator, STRING_NODE)) {
      out("Error: invalid pattern\n");
      return false;
    }
    // The search starts one word past the slot's start, so the slot covers at least one word and
    // ends at the terminator's first later occurrence.
    Node* w = find_word(s->next, terminator);
    if (w == nil) return false;
    s = w->next;
    p = p->next->next;
    ++*length;
  }
}

void set_slot(Node* name, Node* words) {
  Node* binding = find_binding(name->value.id);
  if (binding != nil) binding->next = words;
  else assign_global(name->value.id, words);
}

void bind_slots(Node* pattern, Node* sentence) {
  Node* p = pattern;
  Node* s = sentence;
  while (is_list(p) && s != nil) {
    Node* e = p->value.list;
    if (is_type(e, STRING_NODE)) {
      p = p->next;
      s = s->next;
      continue;
    }
    // A final slot takes the rest of the sentence's own cells; earlier slots get copies, because
    // their span has to end before the terminator.
    if (p->next == nil) {
      set_slot(e, s);
      return;
    }
    Node* terminator = p->next->value.list;
    Node* w = find_word(s->next, terminator);
    Node* head = nil;
    Node* last = nil;
    for (Node* c = s; c != w; c = c->next) {
      Node* copy = new_list(c->value.list, nil);
      if (head == nil) head = copy;
      else last->next = copy;
      last = copy;
    }
    set_slot(e, head);
    // This assumes walk_pattern has already accepted the pattern, so w is the terminator and the
    // next element consumes it.
    s = w;
    p = p->next;
  }
}
}  // namespace

Node* matcher(object* actor, Node* sentence) {
  note_rewrite();  // the parser's variables are set here and by the search it starts
  for (Node* binding : parserbindlist) binding->next = nil;
  matchedaction = nullptr;
  for (Node* c = sentence; c != nil; c = c->next) {
    if (c->type != LIST_NODE || !is_type(c->value.list, STRING_NODE)) {
      out("Error: bad sentence list\n");
      return nil;
    }
  }
  int best_length = -1;
  int best_slots = 0;
  Node* best_pattern = nil;
  action* chosen = nullptr;
  for (action* a = actionlist; a != nullptr; a = a->next) {
    for (Node* cell = a->patterns; cell != nil; cell = cell->next) {
      // A malformed list ends the checks for this action only; later actions are still tried.
      if (cell->type != LIST_NODE) {
        out("Error: invalid list of word lists: ");
        print_tree(a->patterns, stdout);
        out("\n");
        break;
      }
      int length;
      int slots;
      if (!walk_pattern(cell->value.list, sentence, &length, &slots)) continue;
      // Strict comparisons mean that, on a full tie, the action and pattern met first keep the
      // match.
      if (length > best_length || (length == best_length && slots < best_slots)) {
        best_length = length;
        best_slots = slots;
        best_pattern = cell->value.list;
        chosen = a;
        matchedaction = a;
      }
    }
  }
  if (chosen == nullptr) {
    out("no matching pattern found\n");
    return nil;
  }
  bind_slots(best_pattern, sentence);
  // Index 1 is the first role's pointer variable, so it holds the actor when resolution begins.
  parserbindlist[1]->next = obj_to_node(actor);
  return resolve_and_run(chosen, actor);
}

int resolution_depth = 0;

namespace {
// The restore runs in the destructor, so it also happens when matcher exits through an exception.
struct SavedMatch {
  Node* variables[12];
  action* chosen = matchedaction;
  parsy* candidates = matchedparsy;
  SavedMatch() {
    for (int i = 0; i < 12; ++i) variables[i] = parserbindlist[i]->next;
  }
  ~SavedMatch() {
    for (int i = 0; i < 12; ++i) parserbindlist[i]->next = variables[i];
    matchedaction = chosen;
    matchedparsy = candidates;
  }
};
}  // namespace

Node* parser(object* actor, Node* sentence) {
  new_line();
  // At depth zero no outer resolution holds state, so nothing needs saving.
  if (resolution_depth == 0) return matcher(actor, sentence);
  SavedMatch saved;
  return matcher(actor, sentence);
}

}  // namespace vosas
