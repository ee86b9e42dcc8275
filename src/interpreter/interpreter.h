// interpreter.h - the interpreter: program entry and read-eval-print driver,
// the reader, the evaluator with its bindings and escape flag, the printers
// and the output formatter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "store/store.h"
#include "vosas_limits.h"

namespace vosas {

// ---------------------------------------------------------------------------
// Program entry and the read-eval-print driver

extern int debuglevel;

// Runs the whole program: banner, options, game files, game or prompt.
// Returns the exit status.
int vosas_main(int argc, char** argv);
// Gives back everything a run built and puts every global as it was before
// the first run, so that a harness can run the system again in one process.
void reset_system();
// Reads and evaluates the expressions of a file (path) or of the keyboard
// (null).  Given `deferred`, the spawn forms at the top level of the file
// are kept there instead of evaluated, for the caller to evaluate after the
// last form (see loadobjects).
void vosa_lisp(const char* path, int collect, std::vector<Node*>* deferred = nullptr);
struct FileBuffer;
void load_file(const char* path, FileBuffer& file);

// ---------------------------------------------------------------------------
// Reader

// Where the reader reads.  `keyboard` is standard input.
enum class Input { none, keyboard, file };

// The bytes of the file being read, taken from its stream a block at a time
// so that the reader scans them in place.  Owned by the read loop that
// opened the file.
struct FileBuffer {
  std::FILE* stream = nullptr;
  const unsigned char* cursor = nullptr;  // the next byte not yet read
  const unsigned char* limit = nullptr;   // the end of the bytes taken
  unsigned char bytes[1 << 16];
};

// The reader's state, saved and restored around the reading of a file.
struct ReaderState {
  Input source = Input::none;
  FileBuffer* file = nullptr;  // the open file when source is file
  std::string fname;
  // The current token, NUL-terminated; a string token may hold NUL bytes
  // before its end.  When token_hashed is set the token is an atom holding
  // no NUL and token_hash is its text_hash.
  char token[MAX_TOKEN_CHARS + 1] = {};
  std::size_t token_length = 0;
  bool token_hashed = false;
  std::uint64_t token_hash = 0;
  // With no input the reader stands past the end; every read loop plants
  // line breaks here when it starts reading.
  int thischar = -1;
  int nextchar = -1;
  int linenumber = 1;
  bool eof_reported = false;  // the end-of-input error was written for this input
  bool planted = false;       // nextchar is the line break planted at the start, not counted
};

extern ReaderState reader;
extern int stringtoken;

void get_character();
void get_token();
Node* parse_lisp();
void warning_mesg(const char* message);
int find_function_num(const char* name);
Node* quoter(Node* expression);
void close_reader_input();
// How many times the keyboard's input has met its end: a game that reads
// the keyboard again after that has nothing more to read.
extern unsigned keyboard_endings;

int same_string(const char* a, const char* b);
int is_integer(const char* word);
std::int32_t str2int(const char* text);

// ---------------------------------------------------------------------------
// Evaluator and bindings

Node* evaluate(Node* expression, int* escape);
// evaluate for a list whose head is an identifier: a method of self or a
// user function.
Node* eval_named_call(Node* expression, int* escape);

// evaluate, with the values that need no call (self-evaluating atoms and
// variables that have a binding) answered in place, and calls of built-ins
// whose argument count has passed its check (see Node) made directly.  Same
// result, same escape flag, same work counted, same depth.
[[gnu::always_inline]] inline Node* eval_fast(Node* expression, int* escape) {
  // Tests in the order of how often each kind is met; a chain of direct
  // branches is cheaper here than one indirect jump shared by every site.
  if (expression != nil) {
    std::uint8_t type = expression->type;
    if (type == LIST_NODE) {
      Node* head = expression->value.list;
      if (head != nil) {
        if (head->type == FUNC_NODE && expression->tag == arity_epoch) {
          charge_work();
          *escape = 0;
          DepthGuard guard;
          return funclist[head->value.func].handler(expression, escape);
        }
        if (head->type == IDNAME_NODE) return eval_named_call(expression, escape);
      }
    } else if (type == IDNAME_NODE) {
      idnode* id = expression->value.id;
      std::uint32_t serial = id->serial;
      // The first two links are tested in line: a frame is mostly a few
      // parameters, and each position gets a branch of its own.
      Node* b = locals->next;
      if (b != nil) {
        if (b->tag != serial) {
          b = b->next;
          if (b != nil && b->tag != serial) {
            do b = b->next;
            while (b != nil && b->tag != serial);
          }
        }
        if (b != nil) {
          charge_work();
          *escape = 0;
          return b->value.list->next;
        }
      }
      if (Node* binding = id->global_binding) {
        charge_work();
        *escape = 0;
        return binding->next;
      }
    } else if (type >= NUMBER_NODE && type <= CLASS_NODE) {
      charge_work();
      *escape = 0;
      return expression;
    }
  }
  return evaluate(expression, escape);
}
Node* eval_user_func(Node* form, Node* definition, Node* selfobj);
Node* eval_binding_list(Node* args, Node* params, Node* form);
Node* eval_bind_list_rec(Node* args);
Node* find_binding(idnode* id);
Node* find_function(idnode* id);
// A binding is the pair (NAME . VALUE) in front of `list`; the link carries
// the identifier's serial (see Node).
// Its three nodes are handed out in the order name, pair, link; in one step
// when the current block has three free slots in a row.
[[gnu::always_inline]] inline Node* assign_binding(idnode* id, Node* value, Node* list) {
  if (Node* n = new_node_run<3>()) {
    fill_node(n[0], IDNAME_NODE, {.id = id}, nil);
    fill_node(n[1], LIST_NODE, {.list = &n[0]}, value);
    fill_node(n[2], LIST_NODE, {.list = &n[1]}, list, id->serial);
    return &n[2];
  }
  Node* link = new_list(new_list(new_idname(id), value), list);
  link->tag = id->serial;
  return link;
}
Node* assign_global(idnode* id, Node* value);
int is_equal_tree(Node* a, Node* b);

Node* constructor(Node* element, Node* rest);
object* good_ob_ptr(Node* n);
Node* obj_to_node(object* o);
Node* obj_to_idname(object* o);
Node* make_findobj(object* o);

// ---------------------------------------------------------------------------
// Printers

void screen_print(Node* n);
void print_tree(Node* n, std::FILE* stream);
void dump_tree(Node* n, std::FILE* stream);
// The readable (dump false) or dump form of n as Lisp text for a file: every
// string and identifier in it reads back without breaking the text around
// it, which the screen forms, writing them as stored, do not promise.
void save_tree(Node* n, std::FILE* stream, bool dump);
int pretty_print_tree(Node* n, int indent, int column);
int tree_length(Node* n);
int is_funcall(Node* list);
int pretty_indent(int indent);

// ---------------------------------------------------------------------------
// Output formatter

extern std::string outputbuffer;  // the pending word
extern int outlength;
extern int docap;

void print_string(const char* text);
void print_string(const std::string& text);
void new_line();
void flush_outbuf();
void reset_formatter();

}  // namespace vosas
