// table.cpp - the table of built-in functions, sorted by name, and the
// argument-count check made before every call.
#include <cstring>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"

namespace vosas {

// A non-negative code is the exact number of arguments; a negative one is
// the least number.
const funcrow funclist[FUNCLIST_SIZE] = {
    {"!=", 2, nequalq_function},
    {"%", -2, mod_function},
    {"*", -2, mul_function},
    {"+", -2, add_function},
    {"-", -2, sub_function},
    {"/", -2, div_function},
    {"1+", 1, add1_function},
    {"1-", 1, sub1_function},
    {"<", 2, less_function},
    {"<=", 2, lesseq_function},
    {"=", 2, equalq_function},
    {">", 2, great_function},
    {">=", 2, greateq_function},
    {"action", 4, action_function},
    {"add", -2, add_function},
    {"add1", 1, add1_function},
    {"and", -1, and_function},
    {"append", -1, append_function},
    {"atom?", 1, atomq_function},
    {"begin", -1, begin_function},
    {"car", 1, car_function},
    {"cdr", 1, cdr_function},
    {"child", 1, child_function},
    {"class", 4, class_function},
    {"class?", 1, classq_function},
    {"collect", 0, collect_function},
    {"cond", -1, cond_function},
    {"cons", 2, cons_function},
    {"daemon", -3, function_function},
    {"delprop", 2, delprop_function},
    {"destroy", 1, destroy_function},
    {"div", -2, div_function},
    {"dumpids", 0, dumpids_function},
    {"dumpstate", 1, dumpstate_function},
    {"equal?", 2, equalq_function},
    {"eval", 1, eval_function},
    {"exit", 0, exit_function},
    {"findobject", -1, findobject_function},
    {"function", -3, function_function},
    {"getprop", 2, getprop_function},
    {"hasprop", 2, hasprop_function},
    {"if", -2, if_function},
    {"killdaemon", 0, killdaemon_function},
    {"length", 1, length_function},
    {"let", -2, let_function},
    {"list", -1, list_function},
    {"list?", 1, listq_function},
    {"load", 1, load_function},
    {"loadobjects", 2, loadobjects_function},
    {"loop", -1, loop_function},
    {"member", 2, member_function},
    {"method", -2, method_function},
    {"mod", -2, mod_function},
    {"move", 2, move_function},
    {"mul", -2, mul_function},
    {"nequal?", 2, nequalq_function},
    {"not", 1, nullq_function},
    {"nth", 2, nth_function},
    {"null?", 1, nullq_function},
    {"number?", 1, numberq_function},
    {"object", 5, object_function},
    {"object?", 1, objectq_function},
    {"objectname", 1, objectname_function},
    {"or", -1, or_function},
    {"parent", 1, parent_function},
    {"parser", 2, parser_function},
    {"pluralof", 2, pluralof_function},
    {"pprinttree", 1, pprinttree_function},
    {"print", -1, print_function},
    {"printtree", 1, printtree_function},
    {"quote", 1, quote_function},
    {"random", 1, random_function},
    {"read", 0, read_function},
    {"readsentence", 0, readsentence_function},
    {"return", 1, return_function},
    {"samestring?", 2, samestringq_function},
    {"saveobjects", 2, saveobjects_function},
    {"set", 2, set_function},
    {"setprop", 3, setprop_function},
    {"showaction", 1, showaction_function},
    {"showclass", 1, showclass_function},
    {"showfunc", 1, showfunc_function},
    {"showobject", 1, showobject_function},
    {"sibling", 1, sibling_function},
    {"spawn", -2, spawn_function},
    {"str2sym", 1, str2sym_function},
    {"string?", 1, stringq_function},
    {"sub", -2, sub_function},
    {"sub1", 1, sub1_function},
    {"subclassof?", 2, subclassofq_function},
    {"sym2str", 1, sym2str_function},
    {"terminate", 0, terminate_function},
    {"vosalisp", 0, vosalisp_function},
};

namespace {
// Scans every row in order and compares the strings by hand, returning the index of an exact match
// or -1. The loop stops at the end of the row's name or at the first difference, so a match needs
// both strings to end together. For example, looking up "set" passes the "set" row, but against
// "setprop" it stops with 'p' facing '\0' and moves on.
int row_of(const char* name) {
  for (int i = 0; i < FUNCLIST_SIZE; ++i) {
    const char* a = funclist[i].name;
    const char* b = name;
    while (*a != '\0' && *a == *b) {
      ++a;
      ++b;
    }
    if (*a == *b) return i;
  }
  return -1;
}
}  // namespace

// Each name given here is present in funclist, so none of these indices is -1. They are the values
// a FUNC_NODE carries: evaluated_name compares against FN_QUOTE, and make_findobj builds a node
// from FN_FINDOBJECT.
const int FN_QUOTE = row_of("quote");
const int FN_FINDOBJECT = row_of("findobject");
const int FN_CLASS = row_of("class");
const int FN_OBJECT = row_of("object");
const int FN_ACTION = row_of("action");
const int FN_SET = row_of("set");
const int FN_SPAWN = row_of("spawn");
const int FN_FUNCTION = row_of("function");

namespace {
// Whether a call form has the right number of arguments for its built-in,
// with the warning when it has not.  A form that passes is remembered (see
// Node) until one of its links is changed.
bool check_arguments(const funcrow& row, Node* form) {
  // Counts the argument cells up to the first cell that is not a list cell; the head cell itself
  // is not counted.
  int count = 0;
  Node* cell = form->next;
  for (; is_list(cell); cell = cell->next) ++count;
  // A chain that ends in an atom instead of nil is a dotted call. Its count is reset to 0, so it
  // passes only for a row whose code is 0. For example, (car a . b) counts 1, is reset to 0, and
  // fails car's exact count of 1.
  bool dotted = cell != nil;
  if (dotted) {
    func_warning("cannot use dotted pairs with built-in functions", nullptr, form);
    count = 0;
  }
  // A negative code is a minimum. For example, "+" has -2, so (+ 1) is refused and (+ 1 2 3)
  // passes.
  if (row.argcode < 0 && count < -row.argcode) {
    func_warning("the %s function requires more arguments", row.name, form);
    return false;
  }
  if (row.argcode >= 0 && count != row.argcode) {
    func_warning("the %s function given incorrect number of arguments", row.name, form);
    return false;
  }
  // Marks the form and each of its argument cells, then stamps the form with arity_epoch. The
  // stamp lets call_builtin skip this check on later calls, and lets evaluated_name accept a
  // (quote NAME) without counting its arguments. The chain ends in nil here, so the loop stops
  // there.
  if (!dotted) {  // a dotted call is warned about every time
    form->flags |= FORM_LINK;
    for (cell = form->next; cell != nil; cell = cell->next) cell->flags |= FORM_LINK;
    form->tag = arity_epoch;
  }
  return true;
}
}  // namespace

Node* call_builtin(int index, Node* form, int* escape) {
  const funcrow& row = funclist[index];
  // A form is counted only while its tag is not the current arity_epoch. A failed count returns
  // nil without running the handler, so a handler only sees forms whose count matched its row.
  if (form->tag != arity_epoch && !check_arguments(row, form)) return nil;
  return row.handler(form, escape);
}


}  // namespace vosas
