// state_writer.cpp - state as Lisp text that loads again as game source: the
// whole state (dumpstate) and one object with its contents and daemons
// (saveobjects).  Both build the forms as node lists and print them.
#include <unordered_map>
#include <vector>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "objects/objects.h"

namespace vosas {

Node* assemble_classlist(Node* classes) {
  Node* head = nil;
  Node* last = nil;
  for (Node* cell = classes; is_list(cell); cell = cell->next) {
    Node* name = new_list(new_idname(cell->value.list->value.obj->name), nil);
    if (head == nil) head = name;
    else last->next = name;
    last = name;
  }
  return head;
}

Node* assemble_object(object* r, int with_parent) {
  Node* tail = new_list(assemble_classlist(r->classes), new_list(r->properties, new_list(r->methods, nil)));
  if (with_parent) tail = new_list(obj_to_idname(r->parent), tail);
  return new_list(new_idname(r->name), tail);
}

Node* assemble_action(action* a) {
  return new_list(new_idname(a->name),
                  new_list(a->patterns, new_list(a->condition, new_list(a->code, nil))));
}

namespace {
// A value as an argument that spawn, which evaluates it, turns back into
// the value.
Node* spawn_argument(Node* value) {
  if (value == nil) return nil;
  switch (value->type) {
    case NUMBER_NODE:
    case STRING_NODE: return value;
    case OBJECT_NODE: return make_findobj(value->value.obj);
    default: return quoter(value);
  }
}

// Whether the daemon's bindings are those of its function's parameters as
// they stand now, in order, ending in a rest parameter (bound last, so first
// on the list) whose value is a proper list.  Only then do the rest values,
// written as arguments of their own, make spawn build the same bindings
// again; a daemon whose function was redefined since it was spawned, or
// whose rest variable was set to anything but a proper list, is written
// binding for binding.
bool spreads_rest_values(const daemon* d, const std::vector<Node*>& bindings) {
  Node* definition = find_function(d->name);
  if (definition == nil || !is_list(definition->next)) return false;
  auto names = [](const Node* binding, const Node* param) {
    return is_type(param, IDNAME_NODE) && binding->value.list->value.id == param->value.id;
  };
  std::size_t i = bindings.size();  // bindings[i - 1] binds the next parameter
  Node* params = definition->next->value.list;
  for (; is_list(params); params = params->next)
    if (i == 0 || !names(bindings[--i], params->value.list)) return false;
  if (i != 1 || !names(bindings[0], params)) return false;
  Node* values = bindings[0]->next;
  while (is_list(values)) values = values->next;
  return values == nil;
}

Node* form_of(int row, Node* rest) { return new_list(new_funcnode(row), rest); }
}  // namespace

// The arguments come from the last binding to the first, which is the order
// of the parameters.  The values of a rest parameter are written as
// arguments of their own where spawn collects them into the same list again
// (spreads_rest_values): one argument holding the list would come back as a
// list inside a list.
Node* save_spawner(daemon* d) {
  std::vector<Node*> bindings;
  HoldNodes hold(mark_node_vector, &bindings);
  for (Node* b = d->bindings; is_list(b); b = b->next) bindings.push_back(b->value.list);
  Node* args = nil;
  Node* last = nil;
  auto append = [&](Node* value) {
    Node* cell = new_list(spawn_argument(value), nil);
    if (args == nil) args = cell;
    else last->next = cell;
    last = cell;
  };
  bool rest = spreads_rest_values(d, bindings);
  for (std::size_t i = bindings.size(); i-- > 0;) {
    Node* value = bindings[i]->next;
    if (rest && i == 0) {
      for (Node* v = value; is_list(v); v = v->next) append(v->value.list);
    } else {
      append(value);
    }
  }
  Node* name = new_idname(d->name);
  return form_of(FN_SPAWN, new_list(make_findobj(d->owner), new_list(name, args)));
}

namespace {
bool write_failed(const char* filename) {
  out("Error: unable to write file \"");
  out(filename);
  out("\".\n");
  return false;
}

// A global whose value is an object is written as the call that finds the
// object, so that the variable points at the object again once loaded.
Node* set_form(Node* binding) {
  Node* value = binding->next;
  Node* written;
  if (value == nil) written = nil;
  else if (value->type == OBJECT_NODE) written = make_findobj(value->value.obj);
  else written = quoter(value);
  return form_of(FN_SET, new_list(binding->value.list, new_list(written, nil)));
}
}  // namespace

bool dump_state(const char* filename) {
  Replacement file;
  if (!open_replacement(file, filename)) {
    out("Error: unable to open file \"");
    out(filename);
    out("\" for output.\n");
    end_program(1);
  }
  std::FILE* f = file.stream;
  for (object* c = classlist; c != nullptr; c = c->sibling) save_tree(form_of(FN_CLASS, assemble_object(c, 0)), f, true);
  std::vector<object*> pending;
  for (object* r = objectroot->child; r != nullptr || !pending.empty();) {
    if (r == nullptr) {
      r = pending.back();
      pending.pop_back();
    }
    save_tree(form_of(FN_OBJECT, assemble_object(r, 1)), f, true);
    if (r->sibling != nullptr) pending.push_back(r->sibling);
    r = r->child;
  }
  for (action* a = actionlist; a != nullptr; a = a->next) save_tree(form_of(FN_ACTION, assemble_action(a)), f, true);
  for (Node* b = global; is_list(b); b = b->next) save_tree(set_form(b->value.list), f, true);
  find_idstring("function");
  for (Node* fn = functions; is_list(fn); fn = fn->next) save_tree(form_of(FN_FUNCTION, fn->value.list), f, true);
  for (daemon* d = daemonlist; d != nullptr; d = d->next) save_tree(save_spawner(d), f, true);
  if (!commit_replacement(file)) return write_failed(filename);
  return true;
}

namespace {
// The daemons of each owner, in the order of daemonlist, gathered in one
// pass so that a save does not search the whole list for every object.
using OwnedDaemons = std::unordered_map<object*, std::vector<daemon*>>;

void save_objects_rec(object* o, std::FILE* f, const OwnedDaemons& owned) {
  DepthGuard guard;
  save_tree(form_of(FN_OBJECT, assemble_object(o, 1)), f, false);
  std::fputc('\n', f);
  if (auto it = owned.find(o); it != owned.end())
    for (daemon* d : it->second) save_tree(save_spawner(d), f, false);
  for (object* c = o->child; c != nullptr; c = c->sibling) save_objects_rec(c, f, owned);
}
}  // namespace

bool save_objects(object* o, const char* filename) {
  Replacement file;
  if (!open_replacement(file, filename)) {
    out("Error: save_objects(): unable to open file \"");
    out(filename);
    out("\"\n");
    end_program(1);
  }
  OwnedDaemons owned;
  for (daemon* d = daemonlist; d != nullptr; d = d->next)
    if (d->owner != nullptr) owned[d->owner].push_back(d);
  save_objects_rec(o, file.stream, owned);
  if (!commit_replacement(file)) return write_failed(filename);
  return true;
}

}  // namespace vosas
