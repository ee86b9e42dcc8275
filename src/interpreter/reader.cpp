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
// What the reader needs to know of a character (-1 is the end of the
// input): whether it is a token by itself and ends any atom before it, or
// only ends an atom (a line break, the end).
enum : std::uint8_t { SPECIAL = 1, ENDS_ATOM = 2 };
constexpr std::array<std::uint8_t, 257> char_classes = [] {
  std::array<std::uint8_t, 257> table{};
  table[0] = ENDS_ATOM;  // -1
  for (int c : {' ', '&', '\'', '(', ')', '^'}) table[static_cast<std::size_t>(c) + 1] = SPECIAL | ENDS_ATOM;
  table['\n' + 1] = ENDS_ATOM;
  return table;
}();

[[gnu::always_inline]] inline std::uint8_t char_class(int c) { return char_classes[static_cast<std::size_t>(c + 1)]; }

// Characters that are tokens by themselves and end any atom before them.
[[gnu::always_inline]] inline bool is_special(int c) { return char_class(c) & SPECIAL; }

// Characters that end an atom: the special ones, a line break, the end.
[[gnu::always_inline]] inline bool ends_atom(int c) { return char_class(c) & ENDS_ATOM; }

void report_end_of_input() {
  if (reader.eof_reported) return;
  reader.eof_reported = true;
  out("Error: unexpected end of input file.\n");
}

// Takes the next block of a file's bytes; false at the end of the file.
bool refill(FileBuffer& file) {
  std::size_t n = std::fread(file.bytes, 1, sizeof file.bytes, file.stream);
  file.cursor = file.bytes;
  file.limit = file.bytes + n;
  return n != 0;
}

// The next byte of a file, or EOF.  A carriage return before a line feed is
// dropped so that files written on other systems read alike.
int file_byte(FileBuffer& file) {
  if (file.cursor == file.limit && !refill(file)) return EOF;
  int c = *file.cursor++;
  if (c != '\r') return c;
  if (file.cursor == file.limit && !refill(file)) return '\r';
  if (*file.cursor != '\n') return '\r';
  ++file.cursor;
  return '\n';
}

// Reads one byte of the current input.
int read_byte() {
  if (reader.source == Input::keyboard) {
    std::fflush(stdout);
    int c = getc_unlocked(stdin);
    if (c != '\r') return c;
    int following = getc_unlocked(stdin);
    if (following == '\n') return '\n';
    if (following != EOF) std::ungetc(following, stdin);
    return '\r';
  }
  return file_byte(*reader.file);
}

[[noreturn]] void token_overflow() { fatal("Error: string/token buffer overflow.\n"); }

void store_char(int c) {
  if (reader.token_length >= MAX_TOKEN_CHARS) token_overflow();
  reader.token[reader.token_length++] = static_cast<char>(c);
  reader.token[reader.token_length] = '\0';
}

// The empty token, before the next one is read.
[[gnu::always_inline]] inline void clear_token() {
  reader.token_length = 0;
  reader.token[0] = '\0';
  reader.token_hashed = false;
  stringtoken = 0;
}

void set_token(char c) {
  reader.token[0] = c;
  reader.token[1] = '\0';
  reader.token_length = 1;
}
}  // namespace

// The input has ended.  The stream itself belongs to the read loop that
// opened it, which closes it when it is done.
void close_reader_input() {
  if (reader.source == Input::keyboard) ++keyboard_endings;
  reader.source = Input::none;
}

unsigned keyboard_endings = 0;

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
// A file being read past its planted line break, where neither the
// end-of-input report nor the keyboard's rules can apply: the reader's two
// characters and the file's cursor are held in locals while a token is
// taken, and written back when it ends.  Each step is get_character's.
struct FileRun {
  int thischar = reader.thischar;
  int nextchar = reader.nextchar;
  FileBuffer& file = *reader.file;
  const unsigned char* cursor = file.cursor;
  const unsigned char* limit = file.limit;
  bool open = true;
  unsigned lines = 0;

  static bool applies() { return reader.source == Input::file && !reader.planted; }

  [[gnu::always_inline]] void step() {
    advance();
    if (thischar == '\n') ++lines;
  }

  // step without counting a line break: for the characters of an atom,
  // where only the one that ends it can be a line break.
  [[gnu::always_inline]] void advance() {
    thischar = nextchar;
    if (open) {
      // Bytes above the carriage return need neither its rule nor the tab's.
      if (cursor != limit && *cursor > '\r') {
        nextchar = *cursor++;
        return;
      }
      int c;
      if (cursor != limit && *cursor != '\r') {
        c = *cursor++;
      } else {
        file.cursor = cursor;
        c = file_byte(file);
        cursor = file.cursor;
        limit = file.limit;
      }
      if (c == EOF) {
        open = false;
        nextchar = -1;
      } else {
        nextchar = c == '\t' ? ' ' : c;
      }
    }
  }

  [[gnu::always_inline]] void finish() const {
    reader.thischar = thischar;
    reader.nextchar = nextchar;
    file.cursor = cursor;
    if (!open) close_reader_input();
    reader.linenumber = static_cast<int>(static_cast<unsigned>(reader.linenumber) + lines);
  }
};

// get_token for a file past its planted line break.  The characters of an
// atom are hashed as they are taken, so that the reader need not hash them
// again.  Returns false, having moved to the opening quote, for a string.
[[gnu::always_inline]] inline bool file_token() {
  FileRun run;
  for (;;) {
    while (run.thischar == ' ' || run.thischar == '\n') run.step();
    if (run.thischar != ';') break;
    while (run.thischar != '\n' && run.thischar != -1) run.step();
  }
  clear_token();
  int c = run.thischar;
  if (c == -1 || c == '"') {
    run.finish();
    return c == -1;
  }
  if (is_special(c)) {
    set_token(static_cast<char>(c));
    run.step();
    run.finish();
    return true;
  }
  char* text = reader.token;
  std::size_t length = 0;
  std::uint64_t hash = TEXT_HASH_START;
  bool nul = false;
  do {
    if (length >= MAX_TOKEN_CHARS) {
      run.finish();
      reader.token_length = length;
      text[length] = '\0';
      token_overflow();
    }
    nul |= run.thischar == 0;
    text[length++] = static_cast<char>(run.thischar);
    hash = text_hash_step(hash, static_cast<unsigned char>(run.thischar));
    run.advance();
  } while (!ends_atom(run.thischar));
  if (run.thischar == '\n') ++run.lines;
  run.finish();
  text[length] = '\0';
  reader.token_length = length;
  reader.token_hashed = !nul;
  reader.token_hash = hash;
  return true;
}

// The plain run of a string in a file, taken in place up to its closing
// quote.  Stops where read_string's own steps are needed (a backslash, a
// line break, the end of the input, a full token), with the reader on that
// character; returns true when it took the closing quote.
bool file_string_run() {
  FileRun run;
  char* text = reader.token;
  std::size_t length = reader.token_length;
  bool closed = false;
  for (;;) {
    int c = run.thischar;
    if (c == '"') {
      run.step();
      closed = true;
      break;
    }
    if (c == '\\' || c == '\n' || c == -1 || length >= MAX_TOKEN_CHARS) break;
    text[length++] = static_cast<char>(c);
    run.step();
  }
  run.finish();
  text[length] = '\0';
  reader.token_length = length;
  return closed;
}

void read_string() {
  stringtoken = 1;
  get_character();
  if (FileRun::applies() && file_string_run()) return;
  for (;;) {
    int c = reader.thischar;
    if (c == -1) {
      // A string still open at the end of the input: report it once and
      // end the string here.
      report_end_of_input();
      return;
    }
    if (c == '\\' && reader.nextchar == '\n') {
      get_character();
      get_character();
      while (reader.thischar == ' ') get_character();
    } else if (c == '\\') {
      store_char('\\');
      get_character();
      if (reader.thischar == -1) continue;
      store_char(reader.thischar);
      get_character();
    } else if (c == '"') {
      get_character();
      return;
    } else if (c == '\n') {
      warning_mesg("new line found within a string -- ignored");
      get_character();
    } else {
      store_char(c);
      get_character();
    }
  }
}

// get_token for every other input, character by character.
void other_token() {
  for (;;) {
    while (reader.thischar == ' ' || reader.thischar == '\n') get_character();
    if (reader.thischar != ';') break;
    while (reader.thischar != '\n' && reader.thischar != -1) get_character();
  }
  clear_token();
  if (reader.thischar == -1) return;
  if (is_special(reader.thischar)) {
    set_token(static_cast<char>(reader.thischar));
    get_character();
    return;
  }
  if (reader.thischar == '"') {
    read_string();
    return;
  }
  do {
    store_char(reader.thischar);
    get_character();
  } while (!ends_atom(reader.thischar));
}

// get_token, with a file's tokens read in place.
[[gnu::always_inline]] inline void next_token() {
  if (FileRun::applies()) {
    if (!file_token()) read_string();
    return;
  }
  other_token();
}
}  // namespace

void get_token() { next_token(); }

namespace {
// A hash index over the table of built-ins, built on first use, keyed by the
// same hash as the identifier table so that a token is hashed once for both.
struct BuiltinIndex {
  std::array<std::int16_t, 1024> slots{};  // row + 1; 0 is empty; sparse, so that most misses stop at once
  std::array<std::uint64_t, FUNCLIST_SIZE> hashes{};
  std::array<std::size_t, FUNCLIST_SIZE> lengths{};

  BuiltinIndex() {
    for (int row = 0; row < FUNCLIST_SIZE; ++row) {
      const char* name = funclist[row].name;
      lengths[row] = std::strlen(name);
      hashes[row] = text_hash(name, lengths[row]);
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
      if (hashes[row] == hash && lengths[row] == length && same_bytes(name, text, length)) return row;
    }
  }
};

// Built before main from funclist, which is constant data; at namespace
// scope so that a look-up pays no test of a local static's construction.
const BuiltinIndex builtin_index;

int find_function_num(const char* text, std::size_t length, std::uint64_t hash) {
  return builtin_index.find(text, length, hash);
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
bool at_end_of_input() { return !stringtoken && reader.token_length == 0; }
}  // namespace

namespace {
bool token_is(char c) { return reader.token_length == 1 && reader.token[0] == c; }
}  // namespace

namespace {
// Lists begun and not yet ended in the expression being read.  Reading
// evaluates nothing, so one count serves every read.
int open_lists = 0;

Node* parse_expression() {
  DepthGuard guard;
  const char* text = reader.token;
  if (stringtoken) return new_stringnode(find_idstring(text));
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (!is_special(first)) {
    // A token is taken up to its first NUL, and hashed once for both tables.
    std::size_t length;
    std::uint64_t hash;
    if (reader.token_hashed) {
      length = reader.token_length;
      hash = reader.token_hash;
    } else {
      length = std::strlen(text);
      hash = text_hash(text, length);
    }
    int index = find_function_num(text, length, hash);
    if (index >= 0) return new_funcnode(index);
    if (length == 3 && std::memcmp(text, "nil", 3) == 0) return nil;
    if (is_integer(text)) return new_number(str2int(text));
    return new_idname(find_idstring(text, length, hash));
  }
  if (first == '(') {
    Node* head = nil;
    Node* last = nil;
    ++open_lists;
    next_token();
    while (!(token_is(')') && !stringtoken)) {
      if (at_end_of_input()) {
        report_end_of_input();
        --open_lists;
        return head;
      }
      if (!stringtoken && text[0] == '.') {
        if (head == nil) {
          out("Error: dot cannot be first element of list\n");
          head = last = new_list(nil, nil);
        }
        next_token();
        if (at_end_of_input()) {
          report_end_of_input();
          --open_lists;
          return head;
        }
        last->next = parse_expression();
        next_token();  // taken as the closing parenthesis, unchecked
        --open_lists;
        return head;
      }
      Node* cell = new_list(nil, nil);
      if (head == nil) head = cell;
      else last->next = cell;
      last = cell;
      cell->value.list = parse_expression();
      next_token();
    }
    --open_lists;
    return head;
  }
  if (first == '\'') {
    next_token();
    if (at_end_of_input()) {
      report_end_of_input();
      return quoter(nil);
    }
    return quoter(parse_expression());
  }
  if (first == '^' || first == '&') fatal("Error: hit object/class pointer on input\n");
  out("Syntax error: \"");
  out(text);
  out("\"\n");
  return nil;
}

// Reads on to the end of the lists still open, without building anything,
// so that an expression abandoned half-read is dropped whole: the rest of it
// is neither read as further expressions nor evaluated.  The current token,
// where the reading stopped, has not been taken yet.
void skip_open_lists() {
  while (open_lists > 0) {
    if (at_end_of_input()) break;
    if (!stringtoken && token_is('(')) ++open_lists;
    else if (!stringtoken && token_is(')') && --open_lists == 0) break;
    next_token();
  }
  open_lists = 0;
}
}  // namespace

Node* parse_lisp() {
  open_lists = 0;
  try {
    return parse_expression();
  } catch (const RecursionLimit&) {
    skip_open_lists();
    throw;
  }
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
