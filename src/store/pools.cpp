// pools.cpp - object, action, daemon and candidate records.  Given-back
// records wait on free lists; no record is ever returned to the system, so a
// stale pointer to one never touches freed memory.
#include <new>
#include <unordered_set>
#include <vector>

#include "store/store.h"

namespace vosas {

object* freeobjects = nullptr;
daemon* freedaemons = nullptr;
parsy* freeparsy = nullptr;
action* actionlist = nullptr;
action* lastaction = nullptr;
daemon* daemonlist = nullptr;
object* classlist = nullptr;
object* lastclass = nullptr;

namespace {
// Unlinks and frees every daemon whose owner the test picks: `count` of
// them, the number their owners own, so the walk ends at the last.
template <class Test>
void drop_daemons_where(Test picked, std::uint64_t count) {
  daemon* prev = nullptr;
  daemon* d = daemonlist;
  while (d != nullptr && count > 0) {
    daemon* following = d->next;
    if (picked(d->owner)) {
      if (prev == nullptr) daemonlist = following;
      else prev->next = following;
      free_daemon(d);
      --count;
    } else {
      prev = d;
    }
    d = following;
  }
}

// Removes from daemonlist every daemon owned by o or a record below it.
void drop_owned_daemons(object* o) {
  std::vector<object*> owners;
  if (o->owned_daemons > 0) owners.push_back(o);
  std::vector<object*> todo{o->child};
  while (!todo.empty()) {
    object* r = todo.back();
    todo.pop_back();
    for (; r != nullptr; r = r->sibling) {
      if (r->owned_daemons > 0) owners.push_back(r);
      if (r->child != nullptr) todo.push_back(r->child);
    }
  }
  if (owners.empty()) return;
  std::uint64_t count = 0;
  for (const object* r : owners) count += r->owned_daemons;
  if (owners.size() == 1) {
    object* only = owners[0];
    drop_daemons_where([only](const object* owner) { return owner == only; }, count);
    return;
  }
  std::unordered_set<const object*> many(owners.begin(), owners.end());
  drop_daemons_where([&many](const object* owner) { return owner != nullptr && many.count(owner) != 0; }, count);
}

// Every record ever allocated, so that a harness that runs the system many
// times in one process can give them all back (release_pools).
std::vector<object*> all_objects;
std::vector<action*> all_actions;
std::vector<daemon*> all_daemons;
std::vector<parsy*> all_parsy;

std::uint64_t daemon_serial = 0;
// The last daemon on daemonlist, kept beside the list so that appending does
// not walk it; when that record has left the list the walk finds the end.
daemon* lastdaemon = nullptr;
bool holding_daemons = false;
std::vector<daemon*> held_daemons;

// A new record from the system, kept on `all` as well; running out of
// memory for either ends the program with the pool's message.
template <class Record>
Record* allocate_record(std::vector<Record*>& all, const char* message) {
  Record* r = new (std::nothrow) Record{};
  if (r == nullptr) fatal(message);
  try {
    all.push_back(r);
  } catch (const std::bad_alloc&) {
    delete r;
    fatal(message);
  }
  return r;
}

void push_free_daemon(daemon* d) {
  d->next = freedaemons;
  freedaemons = d;
}
}  // namespace

std::uint64_t world_version = 1;

std::vector<object*> changed_records;

void forget_record_changes() {
  for (object* o : changed_records) o->changed = false;
  changed_records.clear();
}

object* new_object() {
  world_changed();
  forget_lookups();  // a record given back may be handed out again
  object* o;
  if (freeobjects != nullptr) {
    o = freeobjects;
    freeobjects = o->sibling;
  } else {
    o = allocate_record(all_objects, "Error: new_object(): memory allocation failure\n");
  }
  // A reused record keeps its count of daemons, and its place on the list
  // of changed records if it is already there.
  std::uint32_t owned = o->owned_daemons;
  bool listed = o->changed;
  *o = object{};
  o->owned_daemons = owned;
  o->changed = listed;
  note_record_change(o);
  return o;
}

// The daemons owned by any record of the subtree leave the list first, in
// one pass over it; then the subtree reaches the free list children first.
// The walk keeps its own stack, since a tree can be as deep as author code
// makes it.
void free_object(object* o) {
  destroyed_hold_lists = true;
  world_changed();
  forget_lookups();
  drop_owned_daemons(o);
  struct Step { object* r; bool release; };
  std::vector<Step> todo{{o, false}};
  while (!todo.empty()) {
    Step step = todo.back();
    todo.pop_back();
    object* r = step.r;
    if (r == nullptr) continue;
    if (step.release) {
      if (r->name != nullptr && r->name->object_count > 0) --r->name->object_count;
      r->is_free = true;
      r->sibling = freeobjects;
      freeobjects = r;
      continue;
    }
    todo.push_back({r->sibling, false});
    todo.push_back({r, true});
    todo.push_back({r->child, false});
  }
}

bool destroyed_hold_lists = false;

void drop_destroyed_lists() {
  if (!destroyed_hold_lists) return;
  destroyed_hold_lists = false;
  for (object* o = freeobjects; o != nullptr; o = o->sibling) {
    o->properties = nil;
    o->classes = nil;
    o->methods = nil;
  }
  forget_lookups();
}

void name_object(object* o, idnode* name) {
  o->name = name;
  ++name->object_count;
  name->named_object = o;
}

action* new_action() {
  action* a = allocate_record(all_actions, "Error: new_action(): failure to allocate enough memory\n");
  if (actionlist == nullptr) actionlist = a;
  else lastaction->next = a;
  lastaction = a;
  return a;
}

action* find_action(idnode* name) {
  for (action* a = actionlist; a != nullptr; a = a->next)
    if (a->name == name) return a;
  return nullptr;
}

daemon* new_daemon() {
  daemon* d;
  if (freedaemons != nullptr) {
    d = freedaemons;
    freedaemons = d->next;
  } else {
    d = allocate_record(all_daemons, "Error: new_daemon(): failure to allocate enough memory\n");
  }
  d->next = nullptr;
  d->bindings = nil;
  d->owner = nullptr;
  d->serial = ++daemon_serial;
  d->linked = true;
  if (daemonlist == nullptr) {
    daemonlist = d;
  } else {
    daemon* last = lastdaemon;
    if (last == nullptr || last == d || !last->linked || last->next != nullptr) last = daemonlist;
    while (last->next != nullptr) last = last->next;
    last->next = d;
  }
  lastdaemon = d;
  return d;
}

// The caller has unlinked d.  Its `next` keeps pointing where it pointed
// while a cycle holds releases back, so the cycle can still step past it.
void free_daemon(daemon* d) {
  note_rewrite();
  d->linked = false;
  d->bindings = nil;
  if (d->owner != nullptr && d->owner->owned_daemons > 0) --d->owner->owned_daemons;
  d->owner = nullptr;
  if (holding_daemons) {
    held_daemons.push_back(d);
    return;
  }
  push_free_daemon(d);
}

void hold_daemon_releases(bool hold) {
  holding_daemons = hold;
  if (!hold) {
    for (daemon* d : held_daemons) push_free_daemon(d);
    held_daemons.clear();
  }
}

parsy* new_parsy() {
  parsy* p;
  if (freeparsy != nullptr) {
    p = freeparsy;
    freeparsy = p->next;
  } else {
    p = allocate_record(all_parsy, "Error: new_parsy(): failure to allocate enough memory\n");
  }
  *p = parsy{};
  return p;
}

void free_parsy(parsy* p) {
  while (p != nullptr) {
    parsy* following = p->next;
    p->next = freeparsy;
    freeparsy = p;
    p = following;
  }
}

// Given-back records are marked too: stale references to them may still be
// read until the next collection, as they could be without reclaiming.
void mark_records() {
  for (object* o : all_objects) {
    mark_list(o->classes);
    mark_list(o->properties);
    mark_list(o->methods);
  }
  for (action* a : all_actions) {
    mark_list(a->patterns);
    mark_list(a->condition);
    mark_list(a->code);
  }
  for (daemon* d : all_daemons) mark_list(d->bindings);
  for (parsy* p : all_parsy)
    for (Node* n : p->objects) mark_list(n);
}

void release_pools() {
  forget_record_changes();
  for (object* o : all_objects) delete o;
  for (action* a : all_actions) delete a;
  for (daemon* d : all_daemons) delete d;
  for (parsy* p : all_parsy) delete p;
  all_objects.clear();
  all_actions.clear();
  all_daemons.clear();
  all_parsy.clear();
  held_daemons.clear();
  holding_daemons = false;
  lastdaemon = nullptr;
  freeobjects = nullptr;
  destroyed_hold_lists = false;
  freedaemons = nullptr;
  freeparsy = nullptr;
  actionlist = lastaction = nullptr;
  daemonlist = nullptr;
  classlist = lastclass = nullptr;
}

}  // namespace vosas
