// text.cpp - the text helpers shared by the reader, the options and the
// word matching.
#include "interpreter/interpreter.h"

namespace vosas {

namespace {
inline unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
}  // namespace

int same_string(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = fold(static_cast<unsigned char>(*a));
    unsigned char y = fold(static_cast<unsigned char>(*b));
    if (x != y) return 0;
    if (x == 0) return 1;
  }
}

int is_integer(const char* word) {
  if (*word == '-') ++word;
  if (*word == '\0') return 0;
  for (; *word != '\0'; ++word)
    if (*word < '0' || *word > '9') return 0;
  return 1;
}

// 32-bit arithmetic that wraps, done unsigned so that it is defined.
std::int32_t str2int(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-') {
    negative = true;
    ++text;
  }
  std::uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<std::uint32_t>(*text - '0');
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace vosas
