// evaluator.cpp - expressions to values: variables in the current frame and
// the globals, calls of built-ins, methods of self and user functions, and
// the binding of parameters.
#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "objects/objects.h"

namespace vosas {

namespace {
// Puts the caller's frame and self back however the call ends, so that an
// abandoned evaluation leaves the environment as it found it.
struct CallScope {
  Node* saved_locals;
  Node* saved_self;
  bool sets_self;
  // Self is put back only if this call replaced it, while the caller's locals are always restored.
  ~CallScope() {
    if (sets_self) selfbind->next = saved_self;
    locals = saved_locals;
  }
};

// Kept in the caller: a user function call binds its parameters here.
[[gnu::always_inline]] inline Node* bind_arguments(Node* args, Node* params, Node* form) {
  Node* bindings = nil;
  int escape = 0;
  // Each parameter cell takes one argument.
  while (is_list(params)) {
    Node* param = params->value.list;
    // A parameter that is not an identifier is skipped together with its argument, so the later
    // parameters still line up with their arguments.
    if (!is_type(param, IDNAME_NODE)) {
      func_warning("variable name must be an identifier", nullptr, form);
      params = params->next;
      if (is_list(args)) args = args->next;
      continue;
    }
    Node* value;
    // Once the argument list runs out, each remaining parameter gets evaluate(nil), which is nil.
    // If the list ends in a dotted atom, that atom is evaluated once for the next parameter. For
    // example, params (p q) called with (1) bind p to 1 and q to nil.
    if (is_list(args)) {
      value = eval_fast(args->value.list, &escape);
      args = args->next;
    } else {
      value = evaluate(args, &escape);
      args = nil;
    }
    bindings = assign_binding(param->value.id, value, bindings);
    params = params->next;
  }
  if (params == nil) return bindings;
  // A parameter list such as (a . r) binds r to all the remaining arguments, evaluated into a
  // list. For example, (f 1 2 3) binds a to 1 and r to (2 3).
  if (params->type == IDNAME_NODE) return assign_binding(params->value.id, eval_bind_list_rec(args), bindings);
  func_warning("function variable name must be an identifier", nullptr, form);
  return bindings;
}

// A user function's call: the caller's frame gives way to one of the bound
// parameters while the body runs.
[[gnu::always_inline]] inline Node* call_user(Node* form, Node* definition, Node* selfobj) {
  // A definition is laid out as its name, then the parameter list, then the body forms. A
  // definition that has nothing after its name runs no body and returns nil.
  Node* params = nil;
  Node* body = nil;
  Node* rest = definition->next;  // after the name
  if (is_list(rest)) {
    params = rest->value.list;
    body = rest->next;
  }
  // The arguments are bound before locals changes, so they are evaluated in the caller's frame.
  Node* bindings = bind_arguments(form->next, params, form);
  // The scope is built after binding, so the caller's frame is restored on any exit from the body.
  CallScope scope{locals, binding_value(selfbind), selfobj != nil};
  // The frame cell holds the caller's frame in its value and this call's bindings in next.
  // find_binding searches only next, so a function never sees its callers' locals, only its own
  // locals and the globals.
  locals = new_list(locals, bindings);
  // A nil selfobj, as in an ordinary call, leaves self as the caller had it.
  if (selfobj != nil) {
    note_rewrite();
    selfbind->next = selfobj;
  }
  Node* value = nil;
  int escape = 0;
  // An escape ends this body only: the flag is local to the call, and the escaping value becomes
  // the call's result.
  for (; is_list(body); body = body->next) {
    value = eval_fast(body->value.list, &escape);
    if (escape) break;
  }
  return value;
}

// A call whose head names a method of self or a user function.
Node* call_named(Node* expression, idnode* name) {
  // A method of the current self is looked up before a global function, so a method hides a
  // function of the same name. It still runs with the same self, because call_user gets a nil
  // selfobj here.
  Node* definition = nil;
  Node* self = binding_value(selfbind);
  if (is_type(self, OBJECT_NODE)) definition = find_method(self->value.obj, name);
  if (definition == nil) definition = find_function(name);
  if (definition != nil) return call_user(expression, definition, nil);
  if (binding_value(warningbind) != nil) func_warning("unknown function \"%s\"", name->text, expression);
  return nil;
}
}  // namespace

Node* evaluate(Node* expression, int* escape) {
  // Every evaluation charges work and clears the escape flag before anything else.
  charge_work();
  *escape = 0;
  if (expression == nil) return nil;
  switch (expression->type) {
    // These node types evaluate to themselves.
    case NUMBER_NODE:
    case STRING_NODE:
    case OBJECT_NODE:
    case CLASS_NODE:
      return expression;
    case IDNAME_NODE: {
      // Searches the current frame first, then the global binding.
      Node* binding = find_binding(expression->value.id);
      if (binding != nil) return binding->next;
      if (binding_value(warningbind) != nil)
        func_warning("unknown binding \"%s\"", expression->value.id->text, expression);
      return nil;
    }
    case LIST_NODE: {
      // Only list forms count toward the depth guard, because only they recurse.
      DepthGuard guard;
      Node* head = expression->value.list;
      if (head == nil) {
        func_warning("invalid function, nil is not a function", nullptr, expression);
        return nil;
      }
      switch (head->type) {
        case FUNC_NODE:
          // The node's func value is the index of the built-in's row in funclist.
          return call_builtin(head->value.func, expression, escape);
        case IDNAME_NODE:
          return call_named(expression, head->value.id);
        default:
          func_warning("function expected", nullptr, expression);
          return nil;
      }
    }
    // A built-in named without parentheses warns and evaluates to itself.
    case FUNC_NODE:
      func_warning("invalid use of symbol \"%s\"", funclist[expression->value.func].name, expression);
      return expression;
    default:
      std::fprintf(stdout, "Error: (4) unknown node type %d\n", expression->type);
      return nil;
  }
}

// Reads the head's id with no type check, so the caller must pass a list whose head is an
// identifier.
Node* eval_named_call(Node* expression, int* escape) {
  charge_work();
  *escape = 0;
  DepthGuard guard;
  return call_named(expression, expression->value.list->value.id);
}

Node* eval_user_func(Node* form, Node* definition, Node* selfobj) { return call_user(form, definition, selfobj); }

Node* eval_binding_list(Node* args, Node* params, Node* form) { return bind_arguments(args, params, form); }

// The rest of the list is evaluated before the current element, so arguments are evaluated from
// last to first. For example, a rest list of (print 2) (print 3) prints 3 before 2. A nil tail
// gives nil; an atom tail is evaluated.
Node* eval_bind_list_rec(Node* args) {
  int escape = 0;
  if (!is_list(args)) return evaluate(args, &escape);
  DepthGuard guard;
  Node* rest = eval_bind_list_rec(args->next);
  return new_list(eval_fast(args->value.list, &escape), rest);
}

// A binding cell's tag holds the serial of the identifier it binds.
Node* find_binding(idnode* id) {
  std::uint32_t serial = id->serial;
  for (Node* b = locals == nil ? nil : locals->next; b != nil; b = b->next)
    if (b->tag == serial) return b->value.list;
  return id->global_binding;
}

Node* find_function(idnode* id) { return id->function_binding; }

// Caches in the idnode the binding cell that heads global after the assignment, which is where
// find_binding looks for globals.
Node* assign_global(idnode* id, Node* value) {
  global = assign_binding(id, value, global);
  id->global_binding = global->value.list;
  return global;
}

// Walks down the spine of a list in the loop and recurses only into its elements, so a long list
// does not make the recursion deeper.
int is_equal_tree(Node* a, Node* b) {
  for (;;) {
    charge_work();
    // nil is equal only to nil.
    if (a == nil || b == nil) return a == b;
    if (a->type != b->type) return 0;
    switch (a->type) {
      case FUNC_NODE: return a->value.func == b->value.func;
      case IDNAME_NODE: return a->value.id == b->value.id;
      case NUMBER_NODE: return a->value.number == b->value.number;
      case STRING_NODE: return a->value.id == b->value.id;  // interned: same text, same entry
      case OBJECT_NODE:
      case CLASS_NODE: return a->value.obj == b->value.obj;
      case LIST_NODE: {
        DepthGuard guard;
        if (!is_equal_tree(a->value.list, b->value.list)) return 0;
        a = a->next;
        b = b->next;
        continue;
      }
      default:
        out("Error: comparison of unknown types\n");
        return 0;
    }
  }
}

Node* constructor(Node* element, Node* rest) { return new_list(element, rest); }

// Only the node type is checked: a destroyed object still passes, which is why move and
// saveobjects also call is_world_object.
object* good_ob_ptr(Node* n) { return is_type(n, OBJECT_NODE) ? n->value.obj : nullptr; }

Node* obj_to_node(object* o) { return o == nullptr ? nil : new_objnode(o); }

Node* obj_to_idname(object* o) { return o == nullptr ? nil : new_idname(o->name); }

// Builds a findobject call form with the object's name passed through quoter. A null object gives
// nil.
Node* make_findobj(object* o) {
  if (o == nullptr) return nil;
  return new_list(new_funcnode(FN_FINDOBJECT), new_list(quoter(obj_to_idname(o)), nil));
}

}  // namespace vosas
