// warning.cpp - the warning channel for errors in author code, which opens
// the debug prompt while *debug* is true.
#include <cstring>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"

namespace vosas {

void func_warning(const char* message, const char* text, Node* form) {
  if (binding_value(warningbind) == nil) return;
  new_line();
  out("Warning: ");
  // The message holds at most one %s; the text is written as it is, never
  // used as a format.
  const char* hole = std::strstr(message, "%s");
  if (hole != nullptr && text != nullptr) {
    std::fwrite(message, 1, static_cast<std::size_t>(hole - message), stdout);
    out(text);
    out(hole + 2);
  } else {
    out(message);
  }
  out("\n");
  print_tree(form, stdout);
  out("\n");
  if (binding_value(debugbind) != nil) {
    struct Level {
      Level() { ++debuglevel; }
      ~Level() { --debuglevel; }
    } level;
    vosa_lisp(nullptr, 0);
  }
}

}  // namespace vosas
