// story.h - the story front end: the game loop and daemons, the random seed,
// player sentences, the matcher, phrase resolution and word matching.
#pragma once

#include <cstdint>

#include "store/store.h"

namespace vosas {

void game_loop();
void evaluate_daemons();
void set_seed();
void seed_random(std::uint32_t seed);
int next_random();  // 0 to 65535

Node* sentence_to_list();

extern action* matchedaction;
extern parsy* matchedparsy;
Node* matcher(object* actor, Node* sentence);
Node* parser(object* actor, Node* sentence);

// While a matcher call searches and asks its questions, author code it runs
// (a condition, PrintObjectName) may call the parser again; such a nested
// call keeps the outer call's parser variables by saving and restoring them.
extern int resolution_depth;
struct Resolving {
  Resolving() { ++resolution_depth; }
  ~Resolving() { --resolution_depth; }
  Resolving(const Resolving&) = delete;
  Resolving& operator=(const Resolving&) = delete;
};
// Resolves the object phrases of the chosen action, asks the player which
// object is meant where needed, and runs the action's code.
Node* resolve_and_run(action* chosen, object* actor);

int dummy_word(const char* word);
int match_word(idnode* word, object* o);
int match_plurality(idnode* noun, idnode* word);  // word is noun or a plural form of it
int has_suffix(const char* text, const char* ending);

// Facts about a word the matcher asks again and again, answered from the
// word's entry in the identifier table.
bool same_word(idnode* a, idnode* b);  // same_string of the two texts
// The kind of a word, kept on its entry once it was found (words.cpp).
enum : std::uint8_t { WORD_KIND_KNOWN = 1, WORD_INTEGER = 2, WORD_ALL = 4, WORD_ARTICLE = 8, WORD_PLURALS = 16 };
std::uint8_t find_word_kind(idnode* id);
inline std::uint8_t kind_of(idnode* id) {
  return (id->word_kind & WORD_KIND_KNOWN) != 0 ? id->word_kind : find_word_kind(id);
}
inline bool is_article(idnode* word) { return (kind_of(word) & WORD_ARTICLE) != 0; }             // dummy_word
inline bool is_quantity(idnode* word) { return (kind_of(word) & (WORD_INTEGER | WORD_ALL)) != 0; }  // an integer or "all"
inline bool is_number_word(idnode* word) { return (kind_of(word) & WORD_INTEGER) != 0; }          // an integer
// The entry of a word in a phrase or a noun list, or null for an element
// that is not a string or identifier (author code may put anything there).
idnode* word_entry(const Node* n);
void reset_word_caches();

}  // namespace vosas
