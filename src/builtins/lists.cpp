// lists.cpp - taking lists apart, building and searching them, and the type
// predicates.
#include <vector>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"

namespace vosas {

// Both nil and non-list values are rejected with a warning and give nil.
Node* car_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  if (!is_list(v)) {
    func_warning("(car ...) requires a non-nil argument", nullptr, form);
    return nil;
  }
  return v->value.list;
}

Node* cdr_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  if (!is_list(v)) {
    func_warning("(cdr ...) requires a non-nil argument", nullptr, form);
    return nil;
  }
  return v->next;
}

Node* cons_function(Node* form, int* escape) {
  Node* a = eval_fast(first_arg(form), escape);
  Node* b = eval_fast(checked_arg(form, 2), escape);
  return constructor(a, b);
}

Node* list_function(Node* form, int* escape) {
  Node* head = nil;
  Node* last = nil;
  for (Node* args = form->next; is_list(args); args = args->next) {
    // Each cell is linked at the end before its argument is evaluated, so the result keeps the
    // argument order.
    Node* cell = new_list(nil, nil);
    if (head == nil) head = cell;
    else last->next = cell;
    last = cell;
    cell->value.list = eval_fast(args->value.list, escape);
  }
  return head;
}

// The last non-nil argument is shared with the result, earlier lists are
// copied, nil arguments vanish, and a value that is not a list ends the
// result as its dotted tail.
Node* append_function(Node* form, int* escape) {
  const char* bad = "(append ...): argument is not a proper list";
  std::vector<Node*> lists;  // the non-nil list values, in order
  // The gathered list values stay registered through mark_node_vector while later arguments are
  // evaluated.
  HoldNodes hold(mark_node_vector, &lists);
  Node* tail = nil;
  for (Node* args = form->next; is_list(args); args = args->next) {
    Node* v = eval_fast(args->value.list, escape);
    if (v == nil) continue;
    if (!is_list(v)) {
      func_warning(bad, nullptr, form);
      tail = v;
      break;
    }
    lists.push_back(v);
  }
  if (tail == nil && !lists.empty()) {
    tail = lists.back();
    lists.pop_back();
  }
  // Copy from the last list to the first, each copy ending in what follows.
  for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
    if (tail == nil) {
      tail = *it;
      continue;
    }
    Node* head = nil;
    Node* last = nil;
    Node* cell = *it;
    for (; is_list(cell); cell = cell->next) {
      Node* copy = new_list(cell->value.list, nil);
      if (head == nil) head = copy;
      else last->next = copy;
      last = copy;
    }
    // An improper argument list loses its dotted end, which is replaced by the following part of
    // the result.
    if (cell != nil) func_warning(bad, nullptr, form);
    last->next = tail;
    tail = head;
  }
  return tail;
}

// A dotted end counts as one element: (1 2 . 3) gives 3, a single atom gives 1, and nil gives 0.
// Each step charges work, so a circular list ends at the work budget.
Node* length_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  std::uint32_t count = 0;
  for (Node* n = v; n != nil; n = n->next) {
    charge_work();
    ++count;
    if (n->type != LIST_NODE) break;
  }
  return new_number(static_cast<std::int32_t>(count));
}

Node* nth_function(Node* form, int* escape) {
  Node* index = eval_fast(first_arg(form), escape);
  if (!is_type(index, NUMBER_NODE)) {
    func_warning("(nth ...) takes number as first argument", nullptr, form);
    return nil;
  }
  if (index->value.number < 0) {
    func_warning("(nth ...) given a negative index", nullptr, form);
    return nil;
  }
  Node* list = eval_fast(checked_arg(form, 2), escape);
  if (!is_list(list)) {
    func_warning("(nth ...) takes list as second argument", nullptr, form);
    return nil;
  }
  // The index counts from zero. Once the walk passes a dotted end it yields that atom: (nth 2 '(1
  // 2 . 3)) gives 3, and an index past the end gives nil.
  Node* n = list;
  for (std::int32_t i = 0; i < index->value.number; ++i) {
    if (!is_list(n)) return nil;
    n = n->next;
  }
  if (n == nil) return nil;
  return n->type == LIST_NODE ? n->value.list : n;
}

// The comparison is structural, through is_equal_tree, and the result is the list cell where the
// match starts, not the matched value.
Node* member_function(Node* form, int* escape) {
  Node* value = eval_fast(first_arg(form), escape);
  Node* list = eval_fast(checked_arg(form, 2), escape);
  if (list == nil) return nil;
  if (!is_list(list)) {
    func_warning("(member ...): second argument must be a list", nullptr, form);
    return nil;
  }
  for (Node* cell = list; is_list(cell); cell = cell->next)
    if (is_equal_tree(value, cell->value.list)) return cell;
  return nil;
}

namespace {
Node* answer(bool yes) { return yes ? true_value() : nil; }
}  // namespace

// Every non-list counts as an atom, nil included, and list? is also true of nil.
Node* atomq_function(Node* form, int* escape) { return answer(!is_list(eval_fast(first_arg(form), escape))); }

Node* listq_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  return answer(v == nil || is_list(v));
}

Node* nullq_function(Node* form, int* escape) { return answer(eval_fast(first_arg(form), escape) == nil); }

Node* stringq_function(Node* form, int* escape) {
  return answer(is_type(eval_fast(first_arg(form), escape), STRING_NODE));
}

Node* objectq_function(Node* form, int* escape) {
  return answer(is_type(eval_fast(first_arg(form), escape), OBJECT_NODE));
}

Node* classq_function(Node* form, int* escape) {
  return answer(is_type(eval_fast(first_arg(form), escape), CLASS_NODE));
}

}  // namespace vosas
