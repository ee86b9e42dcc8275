// world.cpp - the world tree and the class list: look-ups by name, the class
// test, the conversion of class names, inherited look-up of properties and
// methods, and the removal of objects.
#include <array>
#include <unordered_set>
#include <vector>

#include "interpreter/interpreter.h"
#include "objects/objects.h"

namespace vosas {

namespace {
// Whether o hangs in the world tree, below the root.
bool in_world(object* o) {
  while (o != nullptr && o != objectroot && !o->is_free) o = o->parent;
  return o == objectroot;
}

// The answer of a search of the whole world when only one object bears the
// name: that object, if it is in the tree (a search of the tree meets no
// other).  Null when the index cannot tell.
object* unique_in_world(idnode* name) {
  if (name->object_count != 1) return nullptr;
  object* o = name->named_object;
  if (o == nullptr || o->is_free || o->name != name || !in_world(o)) return nullptr;
  return o;
}
}  // namespace

// Depth first: each object, then its descendants, then its later siblings.
// A search from the root for a name only one object bears is answered from
// the name's own record.
object* find_object(idnode* name, object* start) {
  if (start == objectroot) {
    if (name->object_count == 0) return nullptr;
    if (object* o = unique_in_world(name)) return o;
  }
  std::vector<object*> pending;  // sibling chains still to walk, innermost last
  object* r = start;
  for (;;) {
    while (r != nullptr) {
      if (r->name == name) return r;
      if (r->sibling != nullptr) pending.push_back(r->sibling);
      r = r->child;
    }
    if (pending.empty()) return nullptr;
    r = pending.back();
    pending.pop_back();
  }
}

object* find_class(idnode* name) { return name->class_record; }

namespace {
// Depth first, each class list in order.  A class whose superclasses were
// all searched without finding the name is not searched again when another
// path reaches it: the answer is the same, and on a stack of diamonds the
// paths double with every level.
int subclass_walk(Node* classes, idnode* name, std::unordered_set<object*>& searched) {
  DepthGuard guard;
  for (Node* cell = classes; is_list(cell); cell = cell->next) {
    object* c = cell->value.list->value.obj;
    if (c->name == name) return 1;
    if (searched.count(c) != 0) continue;
    if (subclass_walk(c->classes, name, searched)) return 1;
    searched.insert(c);
  }
  return 0;
}
}  // namespace

int is_subclass(Node* classes, idnode* name) {
  std::unordered_set<object*> searched;
  return subclass_walk(classes, name, searched);
}

// Whether `target` is `from` or one of its superclasses at any depth.  The
// class graph never has cycles (the class built-in refuses them), so the
// walk ends; a visited set keeps it linear on heavily shared graphs.
bool class_reaches(object* from, object* target) {
  std::vector<object*> todo{from};
  std::unordered_set<object*> seen;
  while (!todo.empty()) {
    object* c = todo.back();
    todo.pop_back();
    if (c == target) return true;
    if (!seen.insert(c).second) continue;
    for (Node* cell = c->classes; is_list(cell); cell = cell->next) todo.push_back(cell->value.list->value.obj);
  }
  return false;
}

Node* make_class_list(Node* names) {
  Node* head = nil;
  Node* last = nil;
  for (Node* l = names; is_list(l); l = l->next) {
    Node* e = l->value.list;
    if (is_type(e, IDNAME_NODE)) {
      object* c = find_class(e->value.id);
      if (c == nullptr) {
        out("Error: undefined class \"");
        out(e->value.id->text);
        out("\" in class list\n");
        return head;
      }
      Node* cell = new_list(new_classnode(c), nil);
      if (head == nil) head = cell;
      else last->next = cell;
      last = cell;
    } else {
      out("Error: Invalid class name in class list: ");
      print_tree(e, stdout);
      out("\n\tIgnoring remaining classes in list.\n");
      return head;
    }
  }
  return head;
}

namespace {
Node* find_in_list(Node* list, idnode* name) {
  for (Node* cell = list; is_list(cell); cell = cell->next) {
    Node* element = cell->value.list;
    if (is_list(element) && is_type(element->value.list, IDNAME_NODE) && element->value.list->value.id == name)
      return element;
  }
  return nil;
}

// Breadth first over the object and its classes, level by level, through a
// circular queue of fixed size; a class reached along several paths is
// searched once per path.  As long as each record has at most one class the
// queue never holds more than that class, so the chain is followed directly
// up to the first record with several.
template <Node* (*own)(object*, idnode*)>
Node* inherited(object* o, idnode* name) {
  object* r = o;
  for (;;) {
    Node* found = own(r, name);
    if (found != nil) return found;
    Node* classes = r->classes;
    if (!is_list(classes)) return nil;
    if (is_list(classes->next)) break;
    r = classes->value.list->value.obj;
  }
  // r was searched and taken off the queue: only its classes are to come.
  object* queue[CLASS_QUEUE_SLOTS];
  int h = 1;
  int t = 2;
  auto push_classes = [&](object* from) {
    for (Node* cell = from->classes; is_list(cell); cell = cell->next) {
      queue[t] = cell->value.list->value.obj;
      t = (t + 1) % CLASS_QUEUE_SLOTS;
      if (t == h) fatal("Error: class queue overloaded, too many classes\n");
    }
  };
  push_classes(r);
  while ((h + 1) % CLASS_QUEUE_SLOTS != t) {
    h = (h + 1) % CLASS_QUEUE_SLOTS;
    r = queue[h];
    Node* found = own(r, name);
    if (found != nil) return found;
    push_classes(r);
  }
  return nil;
}
}  // namespace

Node* find_prop_rec(object* r, idnode* name) { return find_in_list(r->properties, name); }
Node* find_meth_rec(object* r, idnode* name) { return find_in_list(r->methods, name); }

Lookup property_answers[LOOKUP_SLOTS];
Lookup method_answers[LOOKUP_SLOTS];
Lookup class_answers[LOOKUP_SLOTS];

[[gnu::noinline]] Node* look_up(Lookup* pair, Node* (*search)(object*, idnode*), object* o, idnode* name) {
  Node* entry = search(o, name);
  pair[1] = pair[0];
  pair[0] = Lookup{o, name, record_lists_version, entry};
  return entry;
}

Node* search_property(object* o, idnode* name) { return inherited<find_prop_rec>(o, name); }
Node* search_method(object* o, idnode* name) { return inherited<find_meth_rec>(o, name); }
Node* search_class(object* o, idnode* name) { return is_subclass(o->classes, name) ? o->classes : nil; }

bool is_inside(object* o, object* ancestor) {
  for (object* r = o; r != nullptr; r = r->parent)
    if (r == ancestor) return true;
  return false;
}

bool is_world_object(object* o) {
  return o != nullptr && !o->is_free && (o->parent != nullptr || o == objectroot);
}

bool unlink_child(object* p, object* o) {
  note_rewrite();
  object* r = nullptr;
  if (p->child != o) {
    r = o->prev_sibling;
    if (r == nullptr || r->sibling != o || r->parent != p) {
      r = p->child;
      while (r != nullptr && r->sibling != o) r = r->sibling;
      if (r == nullptr) return false;
    }
  }
  if (r == nullptr) p->child = o->sibling;
  else r->sibling = o->sibling;
  if (o->sibling != nullptr) o->sibling->prev_sibling = r;
  o->prev_sibling = nullptr;
  return true;
}

void link_child(object* p, object* o) {
  o->parent = p;
  o->sibling = p->child;
  o->prev_sibling = nullptr;
  if (p->child != nullptr) p->child->prev_sibling = o;
  p->child = o;
}

void destroy_object(object* o) {
  if (o == nullptr) return;
  note_rewrite();
  if (o->parent == nullptr || !unlink_child(o->parent, o))
    fatal("Error: destroy_object(): object not in sibling list\n");
  o->sibling = nullptr;
  free_object(o);
}

}  // namespace vosas
