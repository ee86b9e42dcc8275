// words.cpp - article words, the matching of a player's word against an
// object's nouns and adjectives, and plural forms.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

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

int match_plurality(idnode* noun, idnode* word) {
  std::uint32_t w = fold_of(word);
  if (fold_of(noun) == w) return 1;
  const std::uint32_t* forms = plurals_of(noun);
  for (int i = 0; i < 5 && forms[i] != 0; ++i)
    if (forms[i] == w) return 1;
  return 0;
}

std::uint8_t find_word_kind(idnode* id) {
  std::uint8_t kind = WORD_KIND_KNOWN;
  if (is_integer(id->text)) kind |= WORD_INTEGER;
  if (same_string(id->text, "all")) kind |= WORD_ALL;
  if (dummy_word(id->text)) kind |= WORD_ARTICLE;
  id->word_kind = static_cast<std::uint8_t>(id->word_kind | kind);
  return id->word_kind;
}

namespace {
// The folded identities of every object's words, each object's in a run of
// its own (see match_word).  A run is good only while record_lists_version
// stands, so when it has moved the whole table is started again.
std::vector<std::uint32_t> fold_runs;
std::uint64_t fold_runs_version = 0;
}  // namespace

void reset_word_caches() {
  fold_table().clear();
  fold_runs.clear();
  fold_runs_version = 0;
}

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

// Appends the folded identities of the words in a property's value: of
// each noun and its plural forms, or of each adjective.
void append_folds(Node* entry, bool nouns) {
  for (Node* cell = entry->next; is_list(cell); cell = cell->next) {
    idnode* word = word_entry(cell->value.list);
    if (word == nullptr) continue;
    fold_runs.push_back(fold_of(word));
    if (!nouns) continue;
    const std::uint32_t* forms = plurals_of(word);
    for (int i = 0; i < 5 && forms[i] != 0; ++i) fold_runs.push_back(forms[i]);
  }
}

// Makes o's run of folded words.  The entries of its nouns and adjectives
// and the cells of their values are flagged as a record's links are, so
// that a setprop of either, or any relink of their lists, moves
// record_lists_version and the run is made again.
[[gnu::noinline]] void make_fold_run(object* o) {
  if (fold_runs_version != record_lists_version) {
    fold_runs.clear();
    fold_runs_version = record_lists_version;
  }
  Node* nouns = word_property(o, 0, nounid);
  Node* adjectives = word_property(o, 1, adjid);
  o->folds_at = static_cast<std::uint32_t>(fold_runs.size());
  if (nouns != nil) {
    flag_record_list(nouns);
    append_folds(nouns, true);
  }
  o->noun_folds = static_cast<std::uint32_t>(fold_runs.size()) - o->folds_at;
  if (adjectives != nil) {
    flag_record_list(adjectives);
    append_folds(adjectives, false);
  }
  o->word_folds = static_cast<std::uint32_t>(fold_runs.size()) - o->folds_at;
  o->folds_version = record_lists_version;
}
}  // namespace

// 1 when the word is one of o's nouns or a plural form of one, else 2 when
// it is one of its adjectives, else 0; letters compared without case.  A
// phrase search asks every object of the tree, and again for every
// combination of the other phrases' objects, so each object's words are
// kept folded until a property or class list changes.
int match_word(idnode* word, object* o) {
  if (o->folds_version != record_lists_version) make_fold_run(o);
  std::uint32_t w = fold_of(word);
  const std::uint32_t* folds = fold_runs.data() + o->folds_at;
  for (std::uint32_t i = 0; i < o->noun_folds; ++i)
    if (folds[i] == w) return 1;
  for (std::uint32_t i = o->noun_folds; i < o->word_folds; ++i)
    if (folds[i] == w) return 2;
  return 0;
}

}  // namespace vosas
