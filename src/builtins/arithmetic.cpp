// arithmetic.cpp - integer arithmetic that wraps at 32 bits, comparisons,
// structural equality and random numbers.
#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "story/story.h"

namespace vosas {

namespace {
using u32 = std::uint32_t;

std::int32_t wrap(u32 v) { return static_cast<std::int32_t>(v); }

enum class Fold { add, sub, mul, div, mod };

// All arguments are evaluated in order whatever became of the earlier ones;
// a bad one is reported and skipped.  One copy per operator, so the loop
// carries no choice of operator.
template <Fold op>
Node* fold(Node* form, int* escape, const char* bad_message) {
  Node* args = form->next;
  std::int32_t acc = (op == Fold::mul) ? 1 : 0;
  // sub, div and mod start from their first argument; a bad one is reported
  // and leaves the running value at 0.
  constexpr bool takes_first = op == Fold::sub || op == Fold::div || op == Fold::mod;
  if (takes_first && is_list(args)) {
    Node* v = eval_fast(args->value.list, escape);
    if (is_type(v, NUMBER_NODE)) acc = v->value.number;
    else func_warning(bad_message, nullptr, form);
    args = args->next;
  }
  for (; is_list(args); args = args->next) {
    Node* v = eval_fast(args->value.list, escape);
    if (!is_type(v, NUMBER_NODE)) {
      func_warning(bad_message, nullptr, form);
      continue;
    }
    std::int32_t x = v->value.number;
    switch (op) {
      case Fold::add: acc = wrap(static_cast<u32>(acc) + static_cast<u32>(x)); break;
      case Fold::sub: acc = wrap(static_cast<u32>(acc) - static_cast<u32>(x)); break;
      case Fold::mul: acc = wrap(static_cast<u32>(acc) * static_cast<u32>(x)); break;
      case Fold::div:
        if (x == 0) {
          out("Error: division by zero, division ignored\n");
        } else if (x == -1) {
          acc = wrap(0u - static_cast<u32>(acc));  // -2147483648 / -1 wraps to itself
        } else {
          acc /= x;
        }
        break;
      case Fold::mod:
        if (x == 0) func_warning("(mod ...): modulo by zero is not valid", nullptr, form);
        else if (x == -1) acc = 0;
        else acc %= x;
        break;
    }
  }
  return new_number(acc);
}

template <typename Holds>
Node* compare(Node* form, int* escape, const char* message, Holds holds) {
  // Exactly two arguments: the count was checked before the call.  The
  // first argument may have rewritten the argument list (its cells can be a
  // property list), so the second is looked up again after it.
  Node* a = eval_fast(first_arg(form), escape);
  Node* b = eval_fast(checked_arg(form, 2), escape);
  if (!is_type(a, NUMBER_NODE) || !is_type(b, NUMBER_NODE)) {
    func_warning(message, nullptr, form);
    return nil;
  }
  return holds(a->value.number, b->value.number) ? true_value() : nil;
}
}  // namespace

Node* add_function(Node* form, int* escape) {
  return fold<Fold::add>(form, escape, "(add ...) requires numbers as arguments");
}
Node* sub_function(Node* form, int* escape) {
  return fold<Fold::sub>(form, escape, "(sub ...) requires numerical arguments");
}
Node* mul_function(Node* form, int* escape) {
  return fold<Fold::mul>(form, escape, "(mul ...) requires numbers as arguments");
}
Node* div_function(Node* form, int* escape) {
  return fold<Fold::div>(form, escape, "(div ...) requires numbers as arguments");
}
Node* mod_function(Node* form, int* escape) {
  return fold<Fold::mod>(form, escape, "(mod ...): requires numbers as arguments");
}

Node* add1_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  if (!is_type(v, NUMBER_NODE)) return nil;
  return new_number(wrap(static_cast<u32>(v->value.number) + 1u));
}

Node* sub1_function(Node* form, int* escape) {
  Node* v = eval_fast(first_arg(form), escape);
  if (!is_type(v, NUMBER_NODE)) {
    func_warning("(sub1 ...) requires a numerical argument", nullptr, form);
    return nil;
  }
  return new_number(wrap(static_cast<u32>(v->value.number) - 1u));
}

Node* less_function(Node* form, int* escape) {
  return compare(form, escape, "(< ...) requires two numerical arguments",
                 [](std::int32_t a, std::int32_t b) { return a < b; });
}
Node* lesseq_function(Node* form, int* escape) {
  return compare(form, escape, "(<= ...) requires two numerical arguments",
                 [](std::int32_t a, std::int32_t b) { return a <= b; });
}
Node* great_function(Node* form, int* escape) {
  return compare(form, escape, "(> ...) requires two number arguments",
                 [](std::int32_t a, std::int32_t b) { return a > b; });
}
Node* greateq_function(Node* form, int* escape) {
  return compare(form, escape, "(>= ...) requires two number arguments",
                 [](std::int32_t a, std::int32_t b) { return a >= b; });
}

Node* equalq_function(Node* form, int* escape) {
  Node* a = eval_fast(first_arg(form), escape);
  Node* b = eval_fast(checked_arg(form, 2), escape);
  return is_equal_tree(a, b) ? true_value() : nil;
}

Node* nequalq_function(Node* form, int* escape) {
  Node* a = eval_fast(first_arg(form), escape);
  Node* b = eval_fast(checked_arg(form, 2), escape);
  return is_equal_tree(a, b) ? nil : true_value();
}

Node* numberq_function(Node* form, int* escape) {
  return is_type(eval_fast(first_arg(form), escape), NUMBER_NODE) ? true_value() : nil;
}

// (random 0) has no remainder to give; it yields 0 and draws nothing.
Node* random_function(Node* form, int* escape) {
  Node* result = new_number(0);
  Node* v = eval_fast(first_arg(form), escape);
  if (!is_type(v, NUMBER_NODE)) {
    func_warning("(random ...): requires a numerical argument", nullptr, form);
    return result;
  }
  std::int32_t n = v->value.number;
  if (n == 0) return result;
  std::int32_t drawn = next_random();
  result->value.number = drawn % n;
  return result;
}

}  // namespace vosas
