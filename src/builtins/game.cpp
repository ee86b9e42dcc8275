// game.cpp - the built-ins of the story: daemons, player sentences, actions,
// the parser, and the word tests.
#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "story/story.h"

namespace vosas {

// The owner is evaluated, and the result of good_ob_ptr may be null, in which case no ownership
// count is kept.
Node* spawn_function(Node* form, int* escape) {
  object* owner = good_ob_ptr(eval_fast(first_arg(form), escape));
  // The daemon name is not evaluated; it is read again through checked_arg because evaluating the
  // owner may have cut the form.
  Node* name = checked_arg(form, 2);
  if (!is_type(name, IDNAME_NODE)) {
    func_warning("(spawn ...): invalid daemon/function name", nullptr, form);
    return nil;
  }
  Node* definition = find_function(name->value.id);
  if (definition == nil) {
    func_warning("(spawn ...): daemon %s is not defined", name->value.id->text, form);
    return nil;
  }
  daemon* d = new_daemon();
  d->name = name->value.id;
  // A definition's first cell is its parameter list, as function_function stores it; the arguments
  // after the name are bound to those parameters.
  Node* params = is_list(definition->next) ? definition->next->value.list : nil;
  d->bindings = eval_binding_list(form->next->next->next, params, form);
  d->owner = owner;
  // owned_daemons counts only daemons that were linked and that have an owner.
  if (owner != nullptr && d->linked) ++owner->owned_daemons;
  return true_value();
}

Node* killdaemon_function(Node*, int* escape) {
  killthisdaemon = 1;
  *escape = 1;
  return nil;
}

Node* readsentence_function(Node*, int*) { return sentence_to_list(); }

// No argument is evaluated: the name, patterns, condition and code are stored exactly as written.
Node* action_function(Node* form, int*) {
  Node* name = nth_arg(form, 1);
  if (!is_type(name, IDNAME_NODE)) {
    out("Invalid action name: ");
    print_tree(name, stdout);
    out("\n");
    return nil;
  }
  action* a = new_action();
  a->name = name->value.id;
  a->patterns = nth_arg(form, 2);
  a->condition = nth_arg(form, 3);
  a->code = nth_arg(form, 4);
  return name;
}

Node* parser_function(Node* form, int* escape) {
  object* actor = good_ob_ptr(eval_fast(first_arg(form), escape));
  if (actor == nullptr) {
    func_warning("(parser...) takes object pointer as first argument", nullptr, form);
    return nil;
  }
  // The sentence must evaluate to nil or to a list; an empty sentence is passed to the parser as
  // nil.
  Node* sentence = eval_fast(checked_arg(form, 2), escape);
  if (sentence != nil && !is_list(sentence)) {
    func_warning("(parser...) takes a list as second argument", nullptr, form);
    return nil;
  }
  return parser(actor, sentence);
}

Node* samestringq_function(Node* form, int* escape) {
  Node* a = eval_fast(first_arg(form), escape);
  Node* b = eval_fast(checked_arg(form, 2), escape);
  if (!is_type(a, STRING_NODE) || !is_type(b, STRING_NODE)) {
    func_warning("(samestring? ...): both arguments must be strings", nullptr, form);
    return nil;
  }
  // Strings are interned: one entry is one text, the same to itself.
  if (a->value.id == b->value.id) return true_value();
  // The texts of two different string entries are compared by same_string.
  return same_string(a->value.id->text, b->value.id->text) ? true_value() : nil;
}

Node* pluralof_function(Node* form, int* escape) {
  Node* word = eval_fast(first_arg(form), escape);
  if (!is_type(word, STRING_NODE)) {
    func_warning("(pluralof ...): first argument is not a string", nullptr, form);
    return nil;
  }
  Node* noun = eval_fast(checked_arg(form, 2), escape);
  if (!is_type(noun, STRING_NODE)) {
    func_warning("(pluralof ...): second argument is not a string", nullptr, form);
    return nil;
  }
  // match_plurality takes the noun first and the word second, the reverse of the argument order in
  // the call.
  return match_plurality(noun->value.id, word->value.id) ? true_value() : nil;
}

}  // namespace vosas
