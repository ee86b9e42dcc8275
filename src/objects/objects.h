// objects.h - the object model: classes, objects, inheritance, and the
// writing of state as Lisp text.
#pragma once

#include "store/store.h"

namespace vosas {

object* find_object(idnode* name, object* start);
object* find_class(idnode* name);
int is_subclass(Node* classes, idnode* name);
Node* make_class_list(Node* names);
Node* find_property(object* o, idnode* name);
// find_property without remembering the answer, for walks that ask about
// every object in turn and would only push out the answers worth keeping.
Node* search_property(object* o, idnode* name);
Node* find_prop_rec(object* r, idnode* name);
Node* find_method(object* o, idnode* name);
Node* find_meth_rec(object* r, idnode* name);
void destroy_object(object* o);
// Takes o out of p's chain of children; false if it is not there.
bool unlink_child(object* p, object* o);
bool is_inside(object* o, object* ancestor);  // o is ancestor or below it
bool class_reaches(object* from, object* target);  // target is from or an ancestor class

// Both write through a temporary file renamed into place; false when the
// write failed (the message is written, the previous file is kept).
bool dump_state(const char* filename);
bool save_objects(object* o, const char* filename);
Node* assemble_object(object* r, int with_parent);
Node* assemble_classlist(Node* classes);
Node* assemble_action(action* a);
Node* save_spawner(daemon* d);

}  // namespace vosas
