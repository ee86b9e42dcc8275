// words.cpp - article words, the matching of a player's word against an
// object's nouns and adjectives, and plural forms.
#include <cstring>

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
inline unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Whether `word` equals, letters compared without regard to case, the stem
// less its last `cut` characters followed by `ending`: the plural form is
// compared where it stands instead of being built.
bool same_as_suffixed(const char* stem, std::size_t stem_length, std::size_t cut, const char* ending,
                      const char* word) {
  std::size_t kept = cut >= stem_length ? 0 : stem_length - cut;
  for (std::size_t i = 0; i < kept; ++i, ++word)
    if (*word == '\0' || fold(static_cast<unsigned char>(stem[i])) != fold(static_cast<unsigned char>(*word)))
      return false;
  return same_string(ending, word) != 0;
}

const char* word_text(const Node* n) {
  return (is_type(n, IDNAME_NODE) || is_type(n, STRING_NODE)) ? n->value.id->text : nullptr;
}
}  // namespace

int match_plurality(const char* noun, const char* word) {
  std::size_t n = std::strlen(noun);
  if (same_string(noun, word)) return 1;
  if (same_as_suffixed(noun, n, 0, "s", word)) return 1;
  if (same_as_suffixed(noun, n, 0, "es", word)) return 1;
  if (has_suffix(noun, "fe") && same_as_suffixed(noun, n, 2, "ves", word)) return 1;
  if (has_suffix(noun, "us") && same_as_suffixed(noun, n, 2, "i", word)) return 1;
  if (has_suffix(noun, "ex") && same_as_suffixed(noun, n, 2, "ices", word)) return 1;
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
