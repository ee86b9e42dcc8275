// objects.h - the object model: classes, objects, inheritance, and the
// writing of state as Lisp text.
#pragma once

#include "store/store.h"

namespace vosas {

object* find_object(idnode* name, object* start);
object* find_class(idnode* name);
int is_subclass(Node* classes, idnode* name);
Node* make_class_list(Node* names);

// The answers of recent inherited look-ups, good while record_lists_version
// is unchanged: every change that could alter an answer (a property or
// method list replaced or relinked, a class redefined, an object record made
// or given back) moves the version on.  A setprop of a property that exists
// changes only the value behind the entry, so answers survive it, unless
// the entry holds an object's words (see match_word).  One table for
// properties, one for methods and one for class tests, each a set of slot
// pairs: 1,024 pairs, so that a few dozen objects asked about a dozen names
// seldom meet three keys in one pair, which would push each other out.
struct Lookup {
  object* o = nullptr;
  idnode* name = nullptr;
  std::uint64_t version = 0;
  Node* entry = nil;
};
inline constexpr int LOOKUP_BITS = 11;
inline constexpr std::size_t LOOKUP_SLOTS = std::size_t{1} << LOOKUP_BITS;
extern Lookup property_answers[LOOKUP_SLOTS];
extern Lookup method_answers[LOOKUP_SLOTS];
extern Lookup class_answers[LOOKUP_SLOTS];
// A key may sit in either slot of its pair; the newer answer is in the first.
// The pair is chosen by the top bits of the two addresses, xored, times a
// large odd constant.  Records and identifier entries are carved in rows at
// fixed strides; under a sum of the addresses whole rows of keys fell into
// the same few pairs and pushed each other out.
inline Lookup* lookup_pair(Lookup* answers, object* o, idnode* name) {
  std::uint64_t key = (reinterpret_cast<std::uintptr_t>(o) ^ (reinterpret_cast<std::uintptr_t>(name) >> 3)) *
                      0x9E3779B97F4A7C15u;
  return &answers[(key >> (64 - LOOKUP_BITS)) & (LOOKUP_SLOTS - 2)];
}
// The entry of a name in a record's own property or method list, or nil.
Node* find_prop_rec(object* r, idnode* name);
Node* find_meth_rec(object* r, idnode* name);
// The entry found in o or its classes, breadth first: find_property and
// find_method without remembering the answer, for walks that ask about every
// object in turn and would only push out the answers worth keeping.
Node* search_property(object* o, idnode* name);
Node* search_method(object* o, idnode* name);
// o's class list if a class of that name is reachable from it (is_subclass),
// else nil.
Node* search_class(object* o, idnode* name);
// The search behind a look-up that is not remembered; it remembers it in
// the first slot of its pair and moves the answer there to the second.
Node* look_up(Lookup* pair, Node* (*search)(object*, idnode*), object* o, idnode* name);

inline Node* remembered(Lookup* answers, Node* (*search)(object*, idnode*), object* o, idnode* name) {
  Lookup* pair = lookup_pair(answers, o, name);
  if (pair[0].version == record_lists_version && pair[0].o == o && pair[0].name == name) return pair[0].entry;
  if (pair[1].version == record_lists_version && pair[1].o == o && pair[1].name == name) return pair[1].entry;
  return look_up(pair, search, o, name);
}
// The entry (NAME . VALUE) of a property of o, its own or inherited, or nil.
inline Node* find_property(object* o, idnode* name) { return remembered(property_answers, search_property, o, name); }
// The entry (NAME PARAMS . BODY) of a method of o, its own or inherited, or nil.
inline Node* find_method(object* o, idnode* name) { return remembered(method_answers, search_method, o, name); }
// Whether o belongs to the class of that name, directly or through superclasses.
inline bool is_of_class(object* o, idnode* name) { return remembered(class_answers, search_class, o, name) != nil; }

void destroy_object(object* o);
// Takes o out of p's chain of children; false if it is not there.
bool unlink_child(object* p, object* o);
// Makes o the first child of p.
void link_child(object* p, object* o);
bool is_inside(object* o, object* ancestor);  // o is ancestor or below it
// Whether o is an object of the world tree, the root included.  A pointer
// kept to a destroyed object may find its record on the free list, or handed
// out again as a class; move, destroy, findobject, saveobjects and the loading
// of objects refuse those.
bool is_world_object(object* o);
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
