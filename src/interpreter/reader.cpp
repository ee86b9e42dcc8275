// reader.cpp - Lisp text to trees of nodes: one character of look-ahead,
// tokens, and expressions built from tokens.
#include <array>
#include <cstring>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"

namespace vosas {

ReaderState reader;
int stringtoken = 0;

namespace {
// Characters that are tokens by themselves and end any atom before them.
bool is_special(int c) {
  return c == ' ' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '^';
}

void report_end_of_input() {
  if (reader.eof_reported) return;
  reader.eof_reported = true;
  out("Error: unexpected end of input file.\n");
}

// After a carriage return: the line feed it stands before, else the byte
// after it goes back to the stream and the carriage return is kept.
int after_carriage_return(std::FILE* f) {
  int following = getc_unlocked(f);
  if (following == '\n') return '\n';
  if (following != EOF) std::ungetc(following, f);
  return '\r';
}

// Reads one byte of the current input; a carriage return before a line feed
// is dropped so that files written on other systems read alike.
int read_byte() {
  std::FILE* f = reader.source == Input::keyboard ? stdin : reader.lispfile;
  if (reader.source == Input::keyboard) std::fflush(stdout);
  int c = getc_unlocked(f);
  if (c == '\r') c = after_carriage_return(f);
  return c;
}

void store_char(int c) {
  if (reader.token.size() >= MAX_TOKEN_CHARS) fatal("Error: string/token buffer overflow.\n");
  reader.token.push_back(static_cast<char>(c));
}
}  // namespace

// The input has ended.  The stream itself belongs to the read loop that
// opened it, which closes it when it is done.
void close_reader_input() { reader.source = Input::none; }

void get_character() {
  if (reader.thischar == -1 && reader.source == Input::none) {
    report_end_of_input();
    return;
  }
  if (reader.source == Input::keyboard && reader.nextchar == '\n' && reader.thischar != '\n') {
    reader.thischar = '\n';
    return;
  }
  bool planted = reader.planted;
  reader.planted = false;
  reader.thischar = reader.nextchar;
  if (reader.source != Input::none) {
    int c = read_byte();
    if (c == EOF) {
      close_reader_input();
      reader.nextchar = -1;
    } else {
      reader.nextchar = c == '\t' ? ' ' : c;
    }
  }
  if (reader.thischar == '\n' && !planted)
    reader.linenumber = static_cast<int>(static_cast<unsigned>(reader.linenumber) + 1u);
}

namespace {
// get_character in the case that nearly every character of a game file
// meets: a file is being read and its planted line break has been passed,
// so neither the end-of-input report nor the keyboard's rules can apply.
[[gnu::always_inline]] inline void advance() {
  if (reader.source != Input::file || reader.planted) {
    get_character();
    return;
  }
  reader.thischar = reader.nextchar;
  int c = getc_unlocked(reader.lispfile);
  if (c == '\r') c = after_carriage_return(reader.lispfile);
  if (c == EOF) {
    close_reader_input();
    reader.nextchar = -1;
  } else {
    reader.nextchar = c == '\t' ? ' ' : c;
  }
  if (reader.thischar == '\n')
    reader.linenumber = static_cast<int>(static_cast<unsigned>(reader.linenumber) + 1u);
}
}  // namespace

void get_token() {
  for (;;) {
    while (reader.thischar == ' ' || reader.thischar == '\n') advance();
    if (reader.thischar != ';') break;
    while (reader.thischar != '\n' && reader.thischar != -1) advance();
  }
  reader.token.clear();
  stringtoken = 0;
  if (reader.thischar == -1) return;
  if (reader.thischar < 128 && is_special(reader.thischar)) {
    reader.token.assign(1, static_cast<char>(reader.thischar));
    advance();
    return;
  }
  if (reader.thischar == '"') {
    stringtoken = 1;
    advance();
    for (;;) {
      int c = reader.thischar;
      if (c == -1) {
        // A string still open at the end of the input: report it once and
        // end the string here.
        report_end_of_input();
        return;
      }
      if (c == '\\' && reader.nextchar == '\n') {
        advance();
        advance();
        while (reader.thischar == ' ') advance();
      } else if (c == '\\') {
        store_char('\\');
        advance();
        if (reader.thischar == -1) continue;
        store_char(reader.thischar);
        advance();
      } else if (c == '"') {
        advance();
        return;
      } else if (c == '\n') {
        warning_mesg("new line found within a string -- ignored");
        advance();
      } else {
        store_char(c);
        advance();
      }
    }
  }
  do {
    store_char(reader.thischar);
    advance();
  } while (reader.thischar != '\n' && reader.thischar != -1 &&
           !(reader.thischar < 128 && is_special(reader.thischar)));
}

namespace {
// A hash index over the table of built-ins, built on first use, keyed by the
// same hash as the identifier table so that a token is hashed once for both.
struct BuiltinIndex {
  std::array<std::int16_t, 256> slots{};  // row + 1; 0 is empty
  std::array<std::uint64_t, FUNCLIST_SIZE> hashes{};

  BuiltinIndex() {
    for (int row = 0; row < FUNCLIST_SIZE; ++row) {
      const char* name = funclist[row].name;
      hashes[row] = text_hash(name, std::strlen(name));
      std::size_t i = hashes[row] & (slots.size() - 1);
      while (slots[i] != 0) i = (i + 1) & (slots.size() - 1);
      slots[i] = static_cast<std::int16_t>(row + 1);
    }
  }

  int find(const char* text, std::size_t length, std::uint64_t hash) const {
    for (std::size_t i = hash & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
      int row = slots[i] - 1;
      if (row < 0) return -1;
      const char* name = funclist[row].name;
      if (hashes[row] == hash && std::strncmp(name, text, length) == 0 && name[length] == '\0') return row;
    }
  }
};

int find_function_num(const char* text, std::size_t length, std::uint64_t hash) {
  static const BuiltinIndex index;
  return index.find(text, length, hash);
}
}  // namespace

// The row of a built-in's name, or -1.
int find_function_num(const char* name) {
  std::size_t length = std::strlen(name);
  return find_function_num(name, length, text_hash(name, length));
}

Node* quoter(Node* expression) {
  return new_list(new_funcnode(FN_QUOTE), new_list(expression, nil));
}

namespace {
// An empty token that is not a string is only ever the end of the input.
bool at_end_of_input() { return !stringtoken && reader.token.empty(); }
}  // namespace

Node* parse_lisp() {
  DepthGuard guard;
  if (stringtoken) return new_stringnode(find_idstring(reader.token));
  const std::string& tok = reader.token;
  unsigned char first = tok.empty() ? 0 : static_cast<unsigned char>(tok[0]);
  if (!(first < 128 && is_special(first))) {
    // A token is taken up to its first NUL, and hashed once for both tables.
    const char* text = tok.c_str();
    std::size_t length = std::strlen(text);
    std::uint64_t hash = text_hash(text, length);
    int index = find_function_num(text, length, hash);
    if (index >= 0) return new_funcnode(index);
    if (tok == "nil") return nil;
    if (is_integer(text)) return new_number(str2int(text));
    return new_idname(find_idstring(text, length, hash));
  }
  if (tok == "(") {
    Node* head = nil;
    Node* last = nil;
    get_token();
    while (!(tok == ")" && !stringtoken)) {
      if (at_end_of_input()) {
        report_end_of_input();
        return head;
      }
      if (!stringtoken && tok[0] == '.') {
        if (head == nil) {
          out("Error: dot cannot be first element of list\n");
          head = last = new_list(nil, nil);
        }
        get_token();
        if (at_end_of_input()) {
          report_end_of_input();
          return head;
        }
        last->next = parse_lisp();
        get_token();  // taken as the closing parenthesis, unchecked
        return head;
      }
      Node* cell = new_list(nil, nil);
      if (head == nil) head = cell;
      else last->next = cell;
      last = cell;
      cell->value.list = parse_lisp();
      get_token();
    }
    return head;
  }
  if (tok == "'") {
    get_token();
    if (at_end_of_input()) {
      report_end_of_input();
      return quoter(nil);
    }
    return quoter(parse_lisp());
  }
  if (tok == "^" || tok == "&") fatal("Error: hit object/class pointer on input\n");
  out("Syntax error: \"");
  out(tok);
  out("\"\n");
  return nil;
}

void warning_mesg(const char* message) {
  out("Warning");
  if (reader.source != Input::keyboard) {
    out(", ");
    out(reader.fname);
    std::fprintf(stdout, " line %d", reader.linenumber);
  }
  out(": ");
  out(message);
  out("\n");
}

}  // namespace vosas
