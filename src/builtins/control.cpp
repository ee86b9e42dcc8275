// control.cpp - conditionals, sequences, loops, local variables, assignment,
// eval and quote, definitions, and the forms that set the escape flag.
#include "builtins/builtins.h"
#include "interpreter/interpreter.h"

namespace vosas {

int maindone = 0;

// An empty (and) yields t. Otherwise the value is that of the last expression evaluated, stopping
// at the first nil or escape: (and 1 nil 2) gives nil and never evaluates 2.
Node* and_function(Node* form, int* escape) {
  Node* value = true_value();
  for (Node* args = form->next; is_list(args); args = args->next) {
    value = eval_fast(args->value.list, escape);
    if (value == nil || *escape) break;
  }
  return value;
}

// Gives the first non-nil value; an escape ends the search and passes on whatever value it
// produced, even nil.
Node* or_function(Node* form, int* escape) {
  for (Node* args = form->next; is_list(args); args = args->next) {
    Node* value = eval_fast(args->value.list, escape);
    if (value != nil || *escape) return value;
  }
  return nil;
}

Node* if_function(Node* form, int* escape) {
  Node* test_cell = form->next;  // at least two arguments: checked before the call
  Node* test = eval_fast(test_cell->value.list, escape);
  // The test may have cut the rest of the form (its cells can be an object's
  // property list): a missing branch is nil.
  Node* then_cell = test_cell->next;
  // With the test true but no then-branch left, nil is evaluated as the result.
  if (test != nil) return eval_fast(is_list(then_cell) ? then_cell->value.list : nil, escape);
  if (!is_list(then_cell)) return test;
  Node* else_cell = then_cell->next;
  // A missing or literal nil else-branch is not evaluated; the false test's value is returned
  // instead.
  if (is_list(else_cell) && else_cell->value.list != nil) return eval_fast(else_cell->value.list, escape);
  return test;
}

Node* cond_function(Node* form, int* escape) {
  for (Node* clauses = form->next; is_list(clauses); clauses = clauses->next) {
    Node* clause = clauses->value.list;
    if (!is_list(clause)) {
      func_warning("(cond ...): badly-formed conditional expression", nullptr, form);
      continue;
    }
    // The first element of a clause is its test; an escape raised by the test ends the whole cond
    // with that value.
    Node* value = eval_fast(clause->value.list, escape);
    if (*escape) return value;
    if (value == nil) continue;
    // A clause that has only a test gives the test's value; otherwise the value is that of the
    // last body expression evaluated.
    for (Node* body = clause->next; is_list(body); body = body->next) {
      value = eval_fast(body->value.list, escape);
      if (*escape) break;
    }
    return value;
  }
  return nil;
}

// The escape is cleared here, so a return or exit inside a begin ends only the begin, and its
// value becomes the begin's value.
Node* begin_function(Node* form, int* escape) {
  Node* value = nil;
  for (Node* args = form->next; is_list(args); args = args->next) {
    value = eval_fast(args->value.list, escape);
    if (*escape) {
      *escape = 0;
      break;
    }
  }
  return value;
}

// Only an escape from a body expression ends the loop; that escape is consumed, so the enclosing
// forms carry on.
Node* loop_function(Node* form, int* escape) {
  *escape = 0;
  for (;;) {
    for (Node* args = form->next; is_list(args); args = args->next) {
      Node* value = eval_fast(args->value.list, escape);
      if (*escape) {
        *escape = 0;
        return value;
      }
    }
  }
}

// The escape is raised after the value is computed, so every enclosing form that stops on escape
// passes this value outward.
Node* return_function(Node* form, int* escape) {
  Node* value = eval_fast(first_arg(form), escape);
  *escape = 1;
  return value;
}

namespace {
// Takes the let's bindings off the frame however the body ends.
struct LetScope {
  // frame is the locals head, and after is its successor before the splice; the destructor puts
  // that link back even when an exception unwinds the body.
  Node* frame;
  Node* after;
  bool spliced = false;
  ~LetScope() {
    if (spliced) {
      note_rewrite();
      frame->next = after;
    }
  }
};
}  // namespace

Node* let_function(Node* form, int* escape) {
  *escape = 0;
  // made stays off the frame until the loop ends, so an initializer sees the bindings outside the
  // let, not earlier ones of the same let.
  Node* made = nil;       // new bindings, the last made first
  Node* last_made = nil;  // the first made: the cell that links to the frame
  Node* vars = first_arg(form);
  Node* cell = vars;
  for (; is_list(cell); cell = cell->next) {
    Node* element = cell->value.list;
    if (element == nil) continue;
    if (!is_list(element)) {
      func_warning("(let ...): invalid variable declaration", nullptr, form);
      continue;
    }
    Node* name = element->value.list;
    if (!is_type(name, IDNAME_NODE)) {
      func_warning("(let ...): invalid variable name", nullptr, form);
      continue;
    }
    Node* rest = element->next;
    if (rest != nil && !is_list(rest)) {
      func_warning("(let ...): invalid variable binding", nullptr, form);
      continue;
    }
    Node* value = rest == nil ? nil : eval_fast(rest->value.list, escape);
    made = assign_binding(name->value.id, value, made);
    if (last_made == nil) last_made = made;
  }
  // A non-nil cell here is a dotted tail at the end of the variable list; the bindings made before
  // it are still used.
  if (cell != nil) func_warning("(let ...): invalid list of variables", nullptr, form);
  // The scope is created before the splice and marked spliced only after it, so its destructor
  // never restores a link that was never changed.
  LetScope scope{locals, locals->next};
  if (made != nil) {
    note_rewrite();
    // For (let ((a 1) (b 2)) ...) made is b then a, and last_made is a. Cell a is linked to the
    // old first binding and b becomes the first, so the new bindings are found ahead of the outer
    // ones.
    last_made->next = locals->next;
    locals->next = made;
    scope.spliced = true;
  }
  Node* value = nil;
  // An escape raised by an initializer skips the body; the bindings are still spliced and then
  // removed.
  if (!*escape) {
    for (Node* body = form->next->next; is_list(body); body = body->next) {
      value = eval_fast(body->value.list, escape);
      if (*escape) break;
    }
  }
  *escape = 0;
  return value;
}

Node* set_function(Node* form, int* escape) {
  // The name is not evaluated; the result is this symbol, not the assigned value.
  Node* name = first_arg(form);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(set ...): first argument must be an identifier", nullptr, form);
    return nil;
  }
  Node* value = eval_fast(second_arg(form), escape);
  // A local binding is changed in place; with none, the global binding is set.
  Node* binding = find_binding(name->value.id);
  if (binding != nil) {
    note_rewrite();
    relink(binding, value);
  } else {
    assign_global(name->value.id, value);
  }
  return name;
}

Node* eval_function(Node* form, int* escape) {
  // The argument is evaluated, and then its value is evaluated a second time as code.
  Node* value = eval_fast(first_arg(form), escape);
  return eval_fast(value, escape);
}

Node* quote_function(Node* form, int*) { return first_arg(form); }

Node* function_function(Node* form, int*) {
  Node* name = nth_arg(form, 1);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(function ...): first argument must be symbol", nullptr, form);
    return nil;
  }
  Node* params = nth_arg(form, 2);
  if (params != nil && !is_list(params)) {
    func_warning("(function ...): second argument must be list", nullptr, form);
    return nil;
  }
  // The stored definition shares the form's own cells from the parameter list onward; no copy is
  // made.
  Node* definition = form->next->next;  // the parameter list and the body
  Node* existing = find_function(name->value.id);
  if (existing != nil) {
    // Redefined in place: the binding may also serve as an object's
    // property entry (the list showfunc gives), whose words then change.
    note_rewrite();
    world_changed();
    relink(existing, definition);
  } else {
    functions = assign_binding(name->value.id, definition, functions);
    // The symbol's function_binding points at the definition list held in the new binding cell.
    name->value.id->function_binding = functions->value.list;
  }
  return name;
}

Node* exit_function(Node*, int* escape) {
  *escape = 1;
  return nil;
}

// Both this and exit raise the escape; only terminate also sets maindone.
Node* terminate_function(Node*, int* escape) {
  maindone = 1;
  *escape = 1;
  return nil;
}

}  // namespace vosas
