// words.cpp - article words, the matching of a player's word against an
// object's nouns and adjectives, and plural forms.
#include <cstring>
#include <string>

#include "interpreter/interpreter.h"
#include "objects/objects.h"
#include "story/story.h"

namespace vosas {

int dummy_word(const char* word) {
  return same_string(word, "a") || same_string(word, "an") || same_string(word, "the") || same_string(word, "of");
}

int has_suffix(const char* text, const char* ending) {
  std::size_t t = std::strlen(text);
  std::size_t e = std::strlen(ending);
  return t > e && std::memcmp(text + t - e, ending, e) == 0;
}

namespace {
// The stem less its last `cut` characters, then the ending.  Built in a
// string, so nouns of any length get every plural form.
std::string new_suffix(const char* stem, const char* ending, std::size_t cut) {
  std::size_t n = std::strlen(stem);
  std::string form(stem, cut >= n ? 0 : n - cut);
  form += ending;
  return form;
}

const char* word_text(const Node* n) {
  return (is_type(n, IDNAME_NODE) || is_type(n, STRING_NODE)) ? n->value.id->text : nullptr;
}
}  // namespace

int match_plurality(const char* noun, const char* word) {
  if (same_string(noun, word)) return 1;
  if (same_string(new_suffix(noun, "s", 0).c_str(), word)) return 1;
  if (same_string(new_suffix(noun, "es", 0).c_str(), word)) return 1;
  if (has_suffix(noun, "fe") && same_string(new_suffix(noun, "ves", 2).c_str(), word)) return 1;
  if (has_suffix(noun, "us") && same_string(new_suffix(noun, "i", 2).c_str(), word)) return 1;
  if (has_suffix(noun, "ex") && same_string(new_suffix(noun, "ices", 2).c_str(), word)) return 1;
  return 0;
}

int match_word(const char* word, object* o) {
  Node* nouns = find_property(o, nounid);
  if (nouns != nil) {
    for (Node* cell = nouns->next; is_list(cell); cell = cell->next) {
      const char* noun = word_text(cell->value.list);
      if (noun != nullptr && match_plurality(noun, word)) return 1;
    }
  }
  Node* adjectives = find_property(o, adjid);
  if (adjectives != nil) {
    for (Node* cell = adjectives->next; is_list(cell); cell = cell->next) {
      const char* adjective = word_text(cell->value.list);
      if (adjective != nullptr && same_string(adjective, word)) return 2;
    }
  }
  return 0;
}

}  // namespace vosas
