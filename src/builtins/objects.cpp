// objects.cpp - the built-ins that define classes and objects, read and
// change properties, walk and rearrange the world tree, find objects and
// call methods.
#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "objects/objects.h"

namespace vosas {

namespace {
// Superclasses that would make the class its own ancestor are dropped with
// a warning that names the class being defined, whether it named itself or
// a class that descends from it: the inherited searches rely on the class
// graph having no cycle.  No class descends from a class being defined for
// the first time, so only its own name makes a cycle then.
Node* drop_cyclic_supers(object* c, bool is_new, Node* classes, Node* form) {
  Node* head = classes;
  Node* prev = nil;
  for (Node* cell = classes; is_list(cell);) {
    object* super = cell->value.list->value.obj;
    if (is_new ? super == c : class_reaches(super, c)) {
      func_warning("(class ...): class %s cannot be its own superclass", c->name->text, form);
      if (prev == nil) head = cell->next;
      else relink(prev, cell->next);
    } else {
      prev = cell;
    }
    cell = cell->next;
  }
  return head;
}

[[gnu::always_inline]] inline Node* evaluated_object(Node* form, int n, int* escape, object** o) {
  Node* v = eval_fast(n == 1 ? first_arg(form) : checked_arg(form, n), escape);
  *o = good_ob_ptr(v);
  return v;
}

// The name argument of the property built-ins, nearly always a quoted
// identifier: a checked (quote NAME) is answered here as eval_fast would
// answer it through quote's handler, without the call.
[[gnu::always_inline]] inline Node* evaluated_name(Node* form, int n, int* escape) {
  Node* arg = checked_arg(form, n);
  if (arg != nil && arg->type == LIST_NODE && arg->tag == arity_epoch) {
    Node* head = arg->value.list;
    if (head != nil && head->type == FUNC_NODE && head->value.func == FN_QUOTE) {
      charge_work();
      *escape = 0;
      DepthGuard guard;
      return first_arg(arg);
    }
  }
  return eval_fast(arg, escape);
}
}  // namespace

Node* class_function(Node* form, int*) {
  Node* name = nth_arg(form, 1);
  if (!is_type(name, IDNAME_NODE)) {
    out("Error: (class ...): class name must be idname\n");
    return nil;
  }
  object* c = find_class(name->value.id);
  bool is_new = c == nullptr;
  if (!is_new) {
    func_warning("Redefinition of class %s", c->name->text, form);
    note_rewrite();  // its lists are replaced
  } else {
    c = new_object();
    c->name = name->value.id;
    name->value.id->class_record = c;
    if (lastclass == nullptr) classlist = c;
    else lastclass->sibling = c;
    lastclass = c;
  }
  world_changed();  // a redefinition changes what the class's objects inherit
  c->classes = drop_cyclic_supers(c, is_new, make_class_list(nth_arg(form, 2)), form);
  c->properties = nth_arg(form, 3);
  c->methods = nth_arg(form, 4);
  flag_record_list(c->properties);
  flag_record_list(c->methods);
  forget_lookups();
  return name;
}

Node* object_function(Node* form, int*) {
  Node* name = nth_arg(form, 1);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(object ...): first argument must be an identifier", nullptr, form);
    return nil;
  }
  // The object that loadobjects loads into may have been destroyed by the
  // file being loaded.
  if (!is_world_object(obspecroot)) {
    func_warning("(object ...): the object to load into no longer exists", nullptr, form);
    return nil;
  }
  Node* parent_name = nth_arg(form, 2);
  object* parent = obspecroot;
  if (parent_name != nil) {
    if (!is_type(parent_name, IDNAME_NODE)) {
      func_warning("(object ...): second argument must be name of parent", nullptr, form);
      return nil;
    }
    parent = find_object(parent_name->value.id, obspecroot);
    if (parent == nullptr) {
      func_warning("(object ...): parent object %s not found", parent_name->value.id->text, form);
      return nil;
    }
  }
  object* o = new_object();
  name_object(o, name->value.id);
  link_child(parent, o);
  o->classes = make_class_list(nth_arg(form, 3));
  o->properties = nth_arg(form, 4);
  o->methods = nth_arg(form, 5);
  flag_record_list(o->properties);  // new_object has already forgotten the look-ups
  flag_record_list(o->methods);
  return name;
}

Node* getprop_function(Node* form, int* escape) {
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (o == nullptr) {
    func_warning("(getprop ...) not given good object pointer", nullptr, form);
    return nil;
  }
  Node* name = evaluated_name(form, 2, escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(getprop ...) given invalid property name", nullptr, form);
    return nil;
  }
  Node* entry = find_property(o, name->value.id);
  return entry == nil ? nil : entry->next;
}

Node* hasprop_function(Node* form, int* escape) {
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (o == nullptr) {
    func_warning("(hasprop ...): first argument must be an object pointer", nullptr, form);
    return nil;
  }
  Node* name = evaluated_name(form, 2, escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(hasprop ...): not given a valid property name", nullptr, form);
    return nil;
  }
  Node* entry = find_property(o, name->value.id);
  return entry == nil ? nil : entry->value.list;
}

Node* setprop_function(Node* form, int* escape) {
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (o == nullptr) {
    func_warning("(setprop ...): first argument must be an object pointer", nullptr, form);
    return nil;
  }
  Node* name = evaluated_name(form, 2, escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(setprop ...): invalid property name", nullptr, form);
    return nil;
  }
  Node* value = eval_fast(checked_arg(form, 3), escape);
  Node* entry = find_prop_rec(o, name->value.id);
  world_changed();
  if (entry != nil) {
    note_rewrite();
    relink(entry, value);
  } else {
    if (o->is_free) destroyed_hold_lists = true;
    o->properties = new_list(new_list(name, value), o->properties);
    note_record_change(o);
    flag_record_list(o->properties);
    forget_lookups();
  }
  return name;
}

Node* delprop_function(Node* form, int* escape) {
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (o == nullptr) {
    func_warning("(delprop ...): first argument must be object pointer", nullptr, form);
    return nil;
  }
  Node* name = evaluated_name(form, 2, escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(delprop ...) second argument is not a valid identifier", nullptr, form);
    return nil;
  }
  Node* prev = nil;
  // A property list that ends in an atom is searched up to the atom.
  for (Node* cell = o->properties; is_list(cell); prev = cell, cell = cell->next) {
    Node* entry = cell->value.list;
    if (!is_list(entry)) {
      func_warning("(delprop ...): invalid property list for \"%s\"", o->name->text, form);
      return nil;
    }
    if (!is_type(entry->value.list, IDNAME_NODE)) {
      func_warning("(delprop ...): invalid property name for \"%s\"", o->name->text, form);
      return nil;
    }
    if (entry->value.list->value.id == name->value.id) {
      world_changed();
      note_rewrite();
      if (prev == nil) {
        o->properties = cell->next;
        forget_lookups();
      } else {
        relink(prev, cell->next);
      }
      return entry->value.list;
    }
  }
  return nil;
}

namespace {
Node* relative(Node* form, int* escape, const char* message, object* object::*field) {
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (o == nullptr) {
    func_warning(message, nullptr, form);
    return nil;
  }
  return obj_to_node(o->*field);
}
}  // namespace

Node* parent_function(Node* form, int* escape) {
  return relative(form, escape, "(parent ...): requires an object pointer as argument", &object::parent);
}
Node* child_function(Node* form, int* escape) {
  return relative(form, escape, "(child ...) requires an object pointer as argument", &object::child);
}
Node* sibling_function(Node* form, int* escape) {
  return relative(form, escape, "(sibling ...): requires an object pointer as argument", &object::sibling);
}

Node* move_function(Node* form, int* escape) {
  // A destroyed object no longer counts as one: its record waits on the free
  // list through its sibling link, or serves a class now, so linking it into
  // the tree, or anything into it, would tangle the two.
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (!is_world_object(o)) {
    func_warning("(move ...) requires object pointer as first argument", nullptr, form);
    return nil;
  }
  object* dest;
  evaluated_object(form, 2, escape, &dest);
  if (!is_world_object(dest)) {
    func_warning("(move ...) requires object pointer as second argument", nullptr, form);
    return nil;
  }
  // The second argument may have destroyed the first.
  if (!is_world_object(o)) {
    func_warning("(move ...) requires object pointer as first argument", nullptr, form);
    return nil;
  }
  // The tree must never hold a cycle: an object cannot go inside itself.
  if (is_inside(dest, o)) {
    func_warning("(move ...): cannot move an object into itself or its contents", nullptr, form);
    return nil;
  }
  world_changed();
  note_rewrite();
  if (o->parent != nullptr && !unlink_child(o->parent, o)) fatal("Fatal Error: object not child of parent\n");
  link_child(dest, o);
  return new_objnode(dest);
}

Node* destroy_function(Node* form, int* escape) {
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (!is_world_object(o)) {  // destroyed already
    func_warning("(destroy ...) not given valid identifier", nullptr, form);
    return nil;
  }
  if (o == objectroot) {
    func_warning("(destroy ...): cannot destroy the root object", nullptr, form);
    return nil;
  }
  destroy_object(o);
  return true_value();
}

Node* findobject_function(Node* form, int* escape) {
  Node* name = eval_fast(first_arg(form), escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(findobject ...) not given a proper identifier", nullptr, form);
    return nil;
  }
  if (!is_list(form->next->next)) return obj_to_node(find_object(name->value.id, objectroot));
  object* root;
  evaluated_object(form, 2, escape, &root);  // the second argument was just found there
  if (!is_world_object(root)) {  // a destroyed object holds nothing to search
    func_warning("(findobject ...) not given an object pointer", nullptr, form);
    root = objectroot;
  }
  if (root->name == name->value.id) return new_objnode(root);
  return obj_to_node(find_object(name->value.id, root->child));
}

Node* objectname_function(Node* form, int* escape) {
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (o == nullptr) {
    func_warning("(objectname ...): argument must be an object pointer", nullptr, form);
    return nil;
  }
  return new_idname(o->name);
}

Node* subclassofq_function(Node* form, int* escape) {
  object* o;
  evaluated_object(form, 1, escape, &o);
  if (o == nullptr) {
    func_warning("(subclassof? ...): first argument must be object pointer", nullptr, form);
    return nil;
  }
  Node* name = evaluated_name(form, 2, escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(subclassof? ...): class number must be an identifier", nullptr, form);
    return nil;
  }
  return is_of_class(o, name->value.id) ? true_value() : nil;
}

Node* method_function(Node* form, int* escape) {
  Node* self = eval_fast(first_arg(form), escape);
  object* o = good_ob_ptr(self);
  if (o == nullptr) {
    func_warning("(method ...): first argument must be an object pointer", nullptr, form);
    return nil;
  }
  Node* name = checked_arg(form, 2);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(method ...): second argument must be a method name", nullptr, form);
    return nil;
  }
  Node* definition = find_method(o, name->value.id);
  if (definition == nil) {
    func_warning("(method ...): given method not found", nullptr, form);
    return nil;
  }
  // The cell of the method name is followed by the argument expressions.
  return eval_user_func(form->next->next, definition, self);
}

}  // namespace vosas
