// words.cpp - article words, the matching of a player's word against an
// object's nouns and adjectives, and plural forms.
#include <cstring>
#include <string>
#include <unordered_map>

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
// Identities of texts folded to lower case, in a table of their own: the
// identifier table must hold only texts the program has read or made.
std::unordered_map<std::string, std::uint32_t>& fold_table() {
  static std::unordered_map<std::string, std::uint32_t> table;
  return table;
}

std::uint32_t fold_text(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  auto& table = fold_table();
  auto found = table.find(text);
  if (found != table.end()) return found->second;
  std::uint32_t id = static_cast<std::uint32_t>(table.size()) + 1;
  table.emplace(std::move(text), id);
  return id;
}

[[gnu::noinline]] std::uint32_t first_fold(idnode* id) {
  id->fold = fold_text(std::string(id->text, id->length));
  return id->fold;
}

// The folded identity of an entry, made the first time it is asked for.
[[gnu::always_inline]] inline std::uint32_t fold_of(idnode* id) { return id->fold != 0 ? id->fold : first_fold(id); }


// The plural forms of match_plurality, each as a folded identity.
const std::uint32_t* plurals_of(idnode* noun) {
  if ((noun->word_kind & WORD_PLURALS) == 0) {
    const std::string stem(noun->text, noun->length);
    const std::string cut = stem.size() >= 2 ? stem.substr(0, stem.size() - 2) : std::string();
    int n = 0;
    noun->plural_folds[n++] = fold_text(stem + "s");
    noun->plural_folds[n++] = fold_text(stem + "es");
    if (has_suffix(noun->text, "fe")) noun->plural_folds[n++] = fold_text(cut + "ves");
    if (has_suffix(noun->text, "us")) noun->plural_folds[n++] = fold_text(cut + "i");
    if (has_suffix(noun->text, "ex")) noun->plural_folds[n++] = fold_text(cut + "ices");
    noun->word_kind = static_cast<std::uint8_t>(noun->word_kind | WORD_PLURALS);
  }
  return noun->plural_folds;
}
}  // namespace

idnode* word_entry(const Node* n) {
  return (is_type(n, IDNAME_NODE) || is_type(n, STRING_NODE)) ? n->value.id : nullptr;
}

bool same_word(idnode* a, idnode* b) { return a == b || fold_of(a) == fold_of(b); }

namespace {
// match_plurality for a word given by its folded identity w.
bool is_noun_form(idnode* noun, std::uint32_t w) {
  if (fold_of(noun) == w) return true;
  const std::uint32_t* forms = plurals_of(noun);
  for (int i = 0; i < 5 && forms[i] != 0; ++i)
    if (forms[i] == w) return true;
  return false;
}
}  // namespace

int match_plurality(idnode* noun, idnode* word) { return is_noun_form(noun, fold_of(word)) ? 1 : 0; }
std::uint8_t find_word_kind(idnode* id) {
  std::uint8_t kind = WORD_KIND_KNOWN;
  if (is_integer(id->text)) kind |= WORD_INTEGER;
  if (same_string(id->text, "all")) kind |= WORD_ALL;
  if (dummy_word(id->text)) kind |= WORD_ARTICLE;
  id->word_kind = static_cast<std::uint8_t>(id->word_kind | kind);
  return id->word_kind;
}

void reset_word_caches() { fold_table().clear(); }

namespace {
// search_property for one of the two properties that hold an object's words.
// A phrase search asks every object of the tree, and the answer stays the
// same until some property or method list changes.
Node* word_property(object* o, int which, idnode* name) {
  if (o->word_versions[which] != record_lists_version || o->word_names[which] != name) {
    o->word_entries[which] = search_property(o, name);
    o->word_names[which] = name;
    o->word_versions[which] = record_lists_version;
  }
  return o->word_entries[which];
}

// The word is folded once for all the object's nouns and adjectives.
int match_word_uncached(idnode* word, object* o) {
  std::uint32_t w = fold_of(word);
  Node* nouns = word_property(o, 0, nounid);
  if (nouns != nil) {
    for (Node* cell = nouns->next; is_list(cell); cell = cell->next) {
      idnode* noun = word_entry(cell->value.list);
      if (noun != nullptr && is_noun_form(noun, w)) return 1;
    }
  }
  Node* adjectives = word_property(o, 1, adjid);
  if (adjectives != nil) {
    for (Node* cell = adjectives->next; is_list(cell); cell = cell->next) {
      idnode* adjective = word_entry(cell->value.list);
      if (adjective != nullptr && (adjective == word || fold_of(adjective) == w)) return 2;
    }
  }
  return 0;
}
}  // namespace

// A phrase search asks the same object about the same words once for every
// combination of the other phrases' objects, so the last few answers are
// kept on the object until the world changes.
int match_word(idnode* word, object* o) {
  if (o->match_version != world_version) {
    o->match_version = world_version;
    for (idnode*& w : o->match_words) w = nullptr;
  }
  for (int i = 0; i < 4; ++i)
    if (o->match_words[i] == word) return o->match_answers[i];
  int answer = match_word_uncached(word, o);
  int slot = o->match_next;
  o->match_next = static_cast<std::uint8_t>((slot + 1) & 3);
  o->match_words[slot] = word;
  o->match_answers[slot] = static_cast<std::int8_t>(answer);
  return answer;
}

}  // namespace vosas
