// resolution.cpp - object phrases to objects: every object the phrases can
// describe, every combination the action's condition accepts, and the
// questions that narrow several candidates down to one.
#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "story/story.h"

namespace vosas {

namespace {
Node*& word_variable(int role) { return parserbindlist[3 * role]->next; }
Node*& pointer_variable(int role) { return parserbindlist[3 * role + 1]->next; }
Node*& quantity_variable(int role) { return parserbindlist[3 * role + 2]->next; }

// The entry of a phrase word, or null for an element that is not a string
// (author code may set a word variable to anything).
idnode* entry_of(const Node* word) {
  return (is_type(word, STRING_NODE) || is_type(word, IDNAME_NODE)) ? word->value.id : nullptr;
}

// One resolution: the chosen action and its candidates, newest first.  The
// search works on the parser variables themselves, so a condition sees and
// may change them; the candidate list is held here so that nested parser
// calls cannot lose or release it.
struct Search {
  action* chosen;
  parsy* candidates = nullptr;
  ~Search() { free_parsy(candidates); }
};

void print_sentence(Node* words) {
  for (Node* w = words; is_list(w); w = w->next) {
    idnode* entry = entry_of(w->value.list);
    if (entry != nullptr) print_string(entry->text);
    if (w->next != nil) print_string(" ");
  }
}

void bind_search(Search& s, int k);

void object_search(Search& s, int k, object* start) {
  int role = k / 3;
  if (word_variable(role) == nil) {
    bind_search(s, k + 3);
    return;
  }
  for (object* o = start; o != nullptr; o = o->sibling) {
    DepthGuard guard;
    Node* quantity = nil;
    int nouns = 0;
    bool rejected = false;
    for (Node* w = word_variable(role); is_list(w); w = w->next) {
      Node* word = w->value.list;
      idnode* entry = entry_of(word);
      if (entry == nullptr) {
        rejected = true;
        break;
      }
      if (is_quantity(entry)) {
        if (quantity != nil && quantity->type == NUMBER_NODE) {
          print_string("There are too many numbers in \\\"");
          print_sentence(word_variable(role));
          print_string("\\\".\\n");
        } else {
          quantity = is_integer(entry->text) ? new_number(str2int(entry->text)) : word;
        }
      } else if (!is_article(entry)) {
        int m = match_word(entry, o);
        if (m == 0) {
          rejected = true;
          break;
        }
        if (m == 1) ++nouns;
      }
    }
    if (!rejected && nouns >= 1) {
      pointer_variable(role) = new_objnode(o);
      quantity_variable(role) = quantity;
      bind_search(s, k + 3);
      pointer_variable(role) = nil;
      quantity_variable(role) = nil;
    }
    object_search(s, k, o->child);
  }
}

void bind_search(Search& s, int k) {
  if (k <= 11) {
    object_search(s, k, objectroot);
    return;
  }
  matchedparsy = s.candidates;
  int escape = 0;
  Node* accepted = evaluate(s.chosen->condition, &escape);
  if (accepted == nil) return;
  parsy* p = new_parsy();
  for (int role = 0; role < 4; ++role) p->objects[role] = pointer_variable(role);
  p->next = s.candidates;
  s.candidates = p;
  matchedparsy = p;
}

int count_parsy(parsy* list) {
  int n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

object* object_in(const parsy* p, int role) {
  Node* n = p->objects[role];
  return n == nil ? nullptr : n->value.obj;
}

int is_parsy_seen(Node* node, parsy* list, int role) {
  if (node == nil) return 0;
  for (; list != nullptr; list = list->next)
    if (object_in(list, role) == node->value.obj) return 1;
  return 0;
}

int count_parsy_objs(parsy* list, int role) {
  if (list == nullptr || list->objects[role] == nil) return 0;
  int n = 0;
  for (parsy* k = list; k != nullptr; k = k->next)
    if (!is_parsy_seen(k->objects[role], k->next, role)) ++n;
  return n;
}

parsy* eliminate_parsy(parsy* list, object* o, int role) {
  parsy* head = nullptr;
  parsy* last = nullptr;
  while (list != nullptr) {
    parsy* k = list;
    list = list->next;
    k->next = nullptr;
    if (object_in(k, role) == o) {
      if (head == nullptr) head = k;
      else last->next = k;
      last = k;
    } else {
      free_parsy(k);
    }
  }
  return head;
}

int object_vs_sentence(object* o, Node* words) {
  int nouns = 0;
  for (Node* w = words; is_list(w); w = w->next) {
    idnode* entry = entry_of(w->value.list);
    if (entry == nullptr) return 0;
    if (is_article(entry)) continue;
    int m = match_word(entry, o);
    if (m == 1) ++nouns;
    else if (m == 0 && !is_quantity(entry)) return 0;
  }
  return nouns >= 1;
}

int which_object(Search& s, int role, Node* answer) {
  for (parsy* k = s.candidates; k != nullptr; k = k->next) {
    object* o = object_in(k, role);
    if (o != nullptr && object_vs_sentence(o, answer)) {
      s.candidates = eliminate_parsy(s.candidates, o, role);
      matchedparsy = s.candidates;
      return 1;
    }
  }
  return 0;
}

void ask_which(Search& s, int role, int count) {
  print_string("\\nWhich do you mean, ");
  int remaining = count;
  for (parsy* k = s.candidates; k != nullptr; k = k->next) {
    if (is_parsy_seen(k->objects[role], k->next, role)) continue;
    Node* call = new_list(new_idname(objnameid), new_list(k->objects[role], nil));
    int escape = 0;
    evaluate(call, &escape);
    matchedparsy = s.candidates;
    --remaining;
    if (remaining == 1) print_string(count > 2 ? ", or " : " or ");
    else if (remaining > 1) print_string(", ");
  }
  print_string("?\\n");
}

Node* run_code(Search& s, parsy* chosen) {
  for (int role = 0; role < 4; ++role) pointer_variable(role) = chosen->objects[role];
  int escape = 0;
  return evaluate(s.chosen->code, &escape);
}
}  // namespace

Node* resolve_and_run(action* chosen, object* actor) {
  Search s{};
  s.chosen = chosen;
  matchedparsy = nullptr;
  struct Clear {
    ~Clear() { matchedparsy = nullptr; }
  } clear;
  {
    Resolving resolving;
    bind_search(s, 0);
  }
  int n = count_parsy(s.candidates);
  if (n == 0) {
    out("I'm not sure what you're referring to.\n");
    return nil;
  }
  if (n == 1) return run_code(s, s.candidates);
  for (int role = 0; role < 4; ++role) {
    int count = count_parsy_objs(s.candidates, role);
    if (count < 2) continue;
    {
      Resolving resolving;
      ask_which(s, role, count);
    }
    Node* answer = sentence_to_list();
    if (!which_object(s, role, answer)) {
      free_parsy(s.candidates);
      s.candidates = nullptr;
      matchedparsy = nullptr;
      return matcher(actor, answer);
    }
  }
  if (count_parsy(s.candidates) == 1) return run_code(s, s.candidates);
  out("I'm still not sure what you are referring to.\n");
  return nil;
}

}  // namespace vosas
