// text_files.cpp - strings and identifiers, output for the player and for
// the author, reading and loading Lisp text, saving and dumping state, the
// inspection built-ins, collection requests and the nested prompt.
#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "objects/objects.h"

namespace vosas {

namespace {
// str2sym refuses any string that contains one of these characters. For example, "open door" fails
// because of its space.
bool ends_token(char c) { return c == ' ' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '^'; }

// Keeps the definition root of loadobjects for the length of its file.
struct RootScope {
  // Captures obspecroot when the scope is built. The destructor puts it back on every way out, so
  // a nested loadobjects leaves the outer file's root in place.
  object* saved = obspecroot;
  ~RootScope() { obspecroot = saved; }
};
}  // namespace

Node* str2sym_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  if (!is_type(v, STRING_NODE)) {
    func_warning("(str2sym ...) takes a string as argument", nullptr, form);
    return nil;
  }
  const idnode* id = v->value.id;
  // An empty string can never become a symbol.
  bool convertible = id->length > 0;
  // The loop ends at the first character that ends a token.
  for (std::size_t i = 0; i < id->length && convertible; ++i) convertible = !ends_token(id->text[i]);
  if (!convertible) {
    func_warning("(str2sym ...): string cannot be converted to symbol", nullptr, form);
    return nil;
  }
  // The identifier reuses the string's own entry, with no copy of the text.
  return new_idname(v->value.id);
}

Node* sym2str_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  if (!is_type(v, IDNAME_NODE)) {
    func_warning("(sym2str ...) takes symbol as argument", nullptr, form);
    return nil;
  }
  const idnode* id = v->value.id;
  for (std::size_t i = 0; i < id->length; ++i) {
    // A double quote anywhere in the name refuses the whole symbol.
    if (id->text[i] == '"') {
      func_warning("(sym2str ...): symbols cannot contain quotes", nullptr, form);
      return nil;
    }
  }
  return new_stringnode(v->value.id);
}

Node* print_function(Node* form, int* escape) {
  Node* value = nil;
  // Evaluates and prints each argument in order. It returns the last value printed.
  for (Node* args = form->next; is_list(args); args = args->next) {
    value = eval_fast(args->value.list, escape);
    screen_print(value);
  }
  return value;
}

Node* printtree_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  // Returns the value it printed, so printtree can wrap an expression without changing its result.
  print_tree(v, stdout);
  return v;
}

Node* pprinttree_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  pretty_print_tree(v, 0, 0);
  return v;
}

// get_token reads the first token, then parse_lisp reads one whole expression from the input.
Node* read_function(Node*, int*) {
  get_token();
  return parse_lisp();
}

Node* load_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  if (!is_type(v, STRING_NODE)) {
    func_warning("(load ...) requires a string as first argument", nullptr, form);
    return nil;
  }
  // Returns true whatever happened while the file was read.
  vosa_lisp(v->value.id->text, 0);
  return true_value();
}

Node* loadobjects_function(Node* form, int* escape) {
  // The root is evaluated before the file name.
  Node* root = eval_fast(first_arg(form), escape);
  Node* name = eval_fast(checked_arg(form, 2), escape);
  if (!is_type(name, STRING_NODE)) {
    func_warning("(loadobjects ...) requires string as second argument", nullptr, form);
    return nil;
  }
  RootScope scope;
  // If the first argument is not an object, obspecroot keeps the value it had, whether from an
  // enclosing loadobjects or from before.
  if (is_type(root, OBJECT_NODE)) obspecroot = root->value.obj;
  // A saved file writes an object's daemons right after the object, before
  // the objects inside it, which a daemon's arguments may name: the spawn
  // forms run once every object of the file has been made, in their order.
  std::vector<Node*> spawns;
  // Registers the vector with mark_node_vector while the file runs, so the spawn forms collected
  // from it stay held until they are evaluated below.
  HoldNodes hold(mark_node_vector, &spawns);
  vosa_lisp(name->value.id->text, 0, &spawns);
  for (Node* spawn : spawns) {
    // Each spawn form gets its own escape flag, and the flag is ignored, so one daemon form cannot
    // stop the forms after it.
    int ignored = 0;
    evaluate(spawn, &ignored);
  }
  return true_value();
}

Node* saveobjects_function(Node* form, int* escape) {
  object* o = good_ob_ptr(eval_fast(first_arg(form), escape));
  // A destroyed object's links lead into given-back records: nothing to save.
  if (!is_world_object(o)) {
    func_warning("(saveobjects ...): invalid object pointer", nullptr, form);
    return nil;
  }
  Node* name = eval_fast(checked_arg(form, 2), escape);
  if (!is_type(name, STRING_NODE)) {
    func_warning("(saveobjects ...): second argument must be a string", nullptr, form);
    return nil;
  }
  // The file name's evaluation may have destroyed the object.
  if (!is_world_object(o)) {
    func_warning("(saveobjects ...): invalid object pointer", nullptr, form);
    return nil;
  }
  // The result of save_objects becomes true or nil.
  return save_objects(o, name->value.id->text) ? true_value() : nil;
}

Node* dumpstate_function(Node* form, int* escape) {
  Node* name = eval_fast(first_arg(form), escape);
  if (!is_type(name, STRING_NODE)) {
    func_warning("(dumpstate ...) requires a string as an argument", nullptr, form);
    return nil;
  }
  return dump_state(name->value.id->text) ? true_value() : nil;
}

Node* dumpids_function(Node*, int*) {
  dump_idnodes();
  return nil;
}

Node* collect_function(Node*, int*) {
  // Only asks for a collection; nothing is collected inside this call.
  request_collection();
  return nil;
}

Node* showaction_function(Node* form, int* escape) {
  Node* name = eval_fast(first_arg(form), escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(showaction ...): invalid action name", nullptr, form);
    return nil;
  }
  action* a = find_action(name->value.id);
  // An unknown action gives nil with no warning. Only a name of the wrong type is warned about.
  return a == nullptr ? nil : assemble_action(a);
}

Node* showclass_function(Node* form, int* escape) {
  Node* name = eval_fast(first_arg(form), escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(showclass ...): invalid class name", nullptr, form);
    return nil;
  }
  object* c = find_class(name->value.id);
  return c == nullptr ? nil : assemble_object(c, 0);
}

Node* showfunc_function(Node* form, int* escape) {
  Node* name = eval_fast(first_arg(form), escape);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(showfunc ...): invalid function name", nullptr, form);
    return nil;
  }
  // Returns the name's function binding as it is, so an undefined name gives nil.
  return find_function(name->value.id);
}

Node* showobject_function(Node* form, int* escape) {
  object* o = good_ob_ptr(eval_fast(first_arg(form), escape));
  if (o == nullptr) {
    func_warning("(showobject ...): invalid object pointer", nullptr, form);
    return nil;
  }
  return assemble_object(o, 1);
}

Node* vosalisp_function(Node*, int*) {
  // With no file, vosa_lisp opens the interactive prompt. func_warning makes the same call for the
  // debug prompt.
  vosa_lisp(nullptr, 0);
  return nil;
}

}  // namespace vosas
