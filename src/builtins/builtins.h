// builtins.h - the table of built-in functions, the calling convention and
// the warning channel for errors in author code.
#pragma once

#include "store/store.h"

namespace vosas {

using builtin_procedure = Node* (*)(Node* form, int* escape);

struct funcrow {
  const char* name;
  int argcode;
  builtin_procedure handler;
};

inline constexpr int FUNCLIST_SIZE = 93;
extern const funcrow funclist[FUNCLIST_SIZE];

// Rows that the system builds calls of without reading a token.
extern const int FN_QUOTE, FN_FINDOBJECT, FN_CLASS, FN_OBJECT, FN_ACTION,
    FN_SET, FN_SPAWN, FN_FUNCTION;

// Checks the argument count of a call of row `index` and calls it.
Node* call_builtin(int index, Node* form, int* escape);

void func_warning(const char* message, const char* text, Node* form);

// The first and second argument expressions of a call form, for a built-in
// whose argument count was checked to be at least one (two): valid at the
// built-in's entry, before it has evaluated anything that could change the
// form.
inline Node* first_arg(Node* form) { return form->next->value.list; }
inline Node* second_arg(Node* form) { return form->next->next->value.list; }

// The n-th argument expression of a call form (1 is the first argument).
inline Node* nth_arg(Node* form, int n) {
  Node* cell = form;
  for (int i = 0; i < n && is_list(cell); ++i) cell = cell->next;
  return is_list(cell) ? cell->value.list : nil;
}

// nth_arg for a built-in whose checked argument count is at least n, after
// it has evaluated something that may have cut its form: while the epoch in
// which the form passed its check still stands, no link of any checked form
// has changed, and the argument is where the check found it.
inline Node* checked_arg(Node* form, int n) {
  if (form->tag != arity_epoch) return nth_arg(form, n);
  Node* cell = form;
  for (int i = 0; i < n; ++i) cell = cell->next;
  return cell->value.list;
}


// The procedures of the built-ins: each takes the call form and the escape
// flag of its evaluation, and evaluates its own arguments.
Node* nequalq_function(Node* form, int* escape);
Node* mod_function(Node* form, int* escape);
Node* mul_function(Node* form, int* escape);
Node* add_function(Node* form, int* escape);
Node* sub_function(Node* form, int* escape);
Node* div_function(Node* form, int* escape);
Node* add1_function(Node* form, int* escape);
Node* sub1_function(Node* form, int* escape);
Node* less_function(Node* form, int* escape);
Node* lesseq_function(Node* form, int* escape);
Node* equalq_function(Node* form, int* escape);
Node* great_function(Node* form, int* escape);
Node* greateq_function(Node* form, int* escape);
Node* action_function(Node* form, int* escape);
Node* and_function(Node* form, int* escape);
Node* append_function(Node* form, int* escape);
Node* atomq_function(Node* form, int* escape);
Node* begin_function(Node* form, int* escape);
Node* car_function(Node* form, int* escape);
Node* cdr_function(Node* form, int* escape);
Node* child_function(Node* form, int* escape);
Node* class_function(Node* form, int* escape);
Node* classq_function(Node* form, int* escape);
Node* collect_function(Node* form, int* escape);
Node* cond_function(Node* form, int* escape);
Node* cons_function(Node* form, int* escape);
Node* function_function(Node* form, int* escape);
Node* delprop_function(Node* form, int* escape);
Node* destroy_function(Node* form, int* escape);
Node* dumpids_function(Node* form, int* escape);
Node* dumpstate_function(Node* form, int* escape);
Node* eval_function(Node* form, int* escape);
Node* exit_function(Node* form, int* escape);
Node* findobject_function(Node* form, int* escape);
Node* getprop_function(Node* form, int* escape);
Node* hasprop_function(Node* form, int* escape);
Node* if_function(Node* form, int* escape);
Node* killdaemon_function(Node* form, int* escape);
Node* length_function(Node* form, int* escape);
Node* let_function(Node* form, int* escape);
Node* list_function(Node* form, int* escape);
Node* listq_function(Node* form, int* escape);
Node* load_function(Node* form, int* escape);
Node* loadobjects_function(Node* form, int* escape);
Node* loop_function(Node* form, int* escape);
Node* member_function(Node* form, int* escape);
Node* method_function(Node* form, int* escape);
Node* move_function(Node* form, int* escape);
Node* nullq_function(Node* form, int* escape);
Node* nth_function(Node* form, int* escape);
Node* numberq_function(Node* form, int* escape);
Node* object_function(Node* form, int* escape);
Node* objectq_function(Node* form, int* escape);
Node* objectname_function(Node* form, int* escape);
Node* or_function(Node* form, int* escape);
Node* parent_function(Node* form, int* escape);
Node* parser_function(Node* form, int* escape);
Node* pluralof_function(Node* form, int* escape);
Node* pprinttree_function(Node* form, int* escape);
Node* print_function(Node* form, int* escape);
Node* printtree_function(Node* form, int* escape);
Node* quote_function(Node* form, int* escape);
Node* random_function(Node* form, int* escape);
Node* read_function(Node* form, int* escape);
Node* readsentence_function(Node* form, int* escape);
Node* return_function(Node* form, int* escape);
Node* samestringq_function(Node* form, int* escape);
Node* saveobjects_function(Node* form, int* escape);
Node* set_function(Node* form, int* escape);
Node* setprop_function(Node* form, int* escape);
Node* showaction_function(Node* form, int* escape);
Node* showclass_function(Node* form, int* escape);
Node* showfunc_function(Node* form, int* escape);
Node* showobject_function(Node* form, int* escape);
Node* sibling_function(Node* form, int* escape);
Node* spawn_function(Node* form, int* escape);
Node* str2sym_function(Node* form, int* escape);
Node* stringq_function(Node* form, int* escape);
Node* subclassofq_function(Node* form, int* escape);
Node* sym2str_function(Node* form, int* escape);
Node* terminate_function(Node* form, int* escape);
Node* vosalisp_function(Node* form, int* escape);

extern int maindone;
extern int killthisdaemon;

}  // namespace vosas
