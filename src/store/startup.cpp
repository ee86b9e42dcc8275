// startup.cpp - the environment that exists before any file is read: the
// first block, the root object, the system's identifiers and globals, and
// the top-level frame.  The order of the steps fixes the shape of the
// identifier table and the order of `global`.
#include "interpreter/interpreter.h"
#include "store/store.h"

namespace vosas {

// Entries of the identifier table that the system itself looks up; each is set by
// initialize_memory below.
idnode* initialid = nullptr;
idnode* objnameid = nullptr;
idnode* nounid = nullptr;
idnode* adjid = nullptr;
idnode* trueid = nullptr;
idnode* selfid = nullptr;
idnode* garbmesgid = nullptr;
idnode* warningid = nullptr;
idnode* debugid = nullptr;

// Binding cells of system globals, kept so that their values are read straight from each cell's
// next (binding_value, true_value) with no search of global.
Node* warningbind = nil;
Node* debugbind = nil;
Node* garbmesgbind = nil;
Node* selfbind = nil;
Node* truebind = nil;
// Binding cells of the parser's globals, in the order of parser_names in initialize_memory.
Node* parserbindlist[12] = {};

Node* global = nil;
Node* locals = nil;
Node* functions = nil;
object* objectroot = nullptr;
object* obspecroot = nullptr;

void initialize_memory() {
  forget_record_changes();
  reader.linenumber = 1;
  debuglevel = 0;
  freeparsy = nullptr;
  daemonlist = nullptr;
  freedaemons = nullptr;
  actionlist = nullptr;
  lastaction = nullptr;
  clear_idtable();
  freeblock = nullptr;
  firstblock = nullptr;
  totalnodes = 0;
  nodetally = 0;
  nodes_rewritten = true;
  // The first block must exist before any node is made, and reset_store_counts then counts a store
  // of exactly that one block.
  new_block();
  reset_store_counts();
  global = nil;

  objectroot = new_object();
  // name_object counts the root as a named object of the world, so find_object can answer from its
  // name.
  name_object(objectroot, find_idstring("megaverse***"));
  obspecroot = objectroot;
  freeobjects = nullptr;
  classlist = nullptr;
  lastclass = nullptr;

  initialid = find_idstring("Initialize");
  objnameid = find_idstring("PrintObjectName");
  nounid = find_idstring("nouns");
  adjid = find_idstring("adjectives");
  trueid = find_idstring("t");
  selfid = find_idstring("self");
  garbmesgid = find_idstring("*collection-messages*");
  warningid = find_idstring("*warning-messages*");
  debugid = find_idstring("*debug*");

  // t is bound to a node naming t, and so are the warning and debug flags; collection messages and
  // self start as nil.
  Node* truth = new_idname(trueid);
  assign_global(warningid, truth);
  assign_global(debugid, truth);
  assign_global(garbmesgid, nil);
  assign_global(selfid, nil);
  assign_global(trueid, truth);
  warningbind = find_binding(warningid);
  debugbind = find_binding(debugid);
  garbmesgbind = find_binding(garbmesgid);
  selfbind = find_binding(selfid);
  truebind = find_binding(trueid);

  static const char* const parser_names[12] = {
      "*actor*",      "*actorptr*",      "*actorquant*",      "*subject*",
      "*subjectptr*", "*subjectquant*",  "*instrument*",      "*instrumentptr*",
      "*instrumentquant*", "*location*", "*locationptr*",     "*locationquant*"};
  // Each parser global starts as nil, and its binding cell goes to the same index of
  // parserbindlist.
  for (int i = 0; i < 12; ++i) {
    idnode* id = find_idstring(parser_names[i]);
    assign_global(id, nil);
    parserbindlist[i] = find_binding(id);
  }

  // The top-level frame of locals: one list node whose element and rest are both nil.
  locals = new_list(nil, nil);
  functions = nil;
  close_reader_input();
  reset_formatter();
}

}  // namespace vosas
