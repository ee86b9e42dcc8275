// sentence.cpp - one line of player input split into a list of words.
#include <string>

#include "interpreter/interpreter.h"
#include "story/story.h"

namespace vosas {

namespace {
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Bytes above 127 are word characters, so words written in UTF-8 stay whole.
bool is_word_char(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '\'' ||
         c >= 128;
}
}  // namespace

// The line is read whole, however long, and words are kept whole.  The end
// of the player's input ends the game.
Node* sentence_to_list() {
  print_string("\\n");
  out("> ");
  std::fflush(stdout);
  std::string line;
  int c = std::getc(stdin);
  if (c == EOF) end_program(0);
  for (; c != EOF && c != '\n'; c = std::getc(stdin)) line.push_back(static_cast<char>(c));
  // The line is a text, which a NUL byte ends: the rest of it is not read.
  if (std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  Node* head = nil;
  Node* last = nil;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && is_blank(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= n) break;
    std::string word;
    int ch = static_cast<unsigned char>(line[i]);
    if (is_word_char(ch)) {
      while (i < n && is_word_char(static_cast<unsigned char>(line[i]))) word.push_back(line[i++]);
    } else if (ch == '"') {
      word = "\\\"";
      ++i;
    } else {
      word.push_back(line[i++]);
    }
    Node* cell = new_list(new_stringnode(find_idstring(word)), nil);
    if (head == nil) head = cell;
    else last->next = cell;
    last = cell;
  }
  return head;
}

}  // namespace vosas
