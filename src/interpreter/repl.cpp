// repl.cpp - the program entry and the read-eval-print driver that every
// source of Lisp text goes through: game files, the keyboard, nested loads,
// the debug prompt and the prompt opened from a running game.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "interpreter/interpreter.h"
#include "builtins/builtins.h"
#include "story/story.h"

namespace vosas {

int debuglevel = 0;

void report_recursion_limit() {
  new_line();
  out("Error: recursion too deep, evaluation abandoned\n");
}

void load_file(const char* path, FileBuffer& file) {
  reader.fname = path;
  file.stream = std::fopen(path, "r");
  // A directory opens on some systems but has no text to read: it is a
  // file that cannot be opened, not an empty one.
  struct stat opened {};
  if (file.stream != nullptr && fstat(fileno(file.stream), &opened) == 0 && S_ISDIR(opened.st_mode)) {
    std::fclose(file.stream);
    file.stream = nullptr;
    errno = EISDIR;
  }
  if (file.stream == nullptr) {
    // Each nested load keeps its file open: loads that nest without end run
    // out of descriptors before the depth limit, and are abandoned as any
    // recursion too deep is.
    if ((errno == EMFILE || errno == ENFILE) && recursion_depth > 0) recursion_overflow();
    out("Error: unable to open file \"");
    out(path);
    out("\".\n");
    end_program(1);
  }
  file.cursor = file.limit = file.bytes;
  reader.file = &file;
  reader.source = Input::file;
  reader.linenumber = 1;
}

namespace {
// A loop that reads a file owns the stream it opened and closes it when it
// ends, however it ends (end of input, the escape flag, a debug prompt that
// took the reader to the keyboard); it then puts the enclosing reader back,
// so that loads nest.
struct ReaderRestore {
  std::optional<ReaderState> saved;
  std::unique_ptr<FileBuffer> opened;
  ~ReaderRestore() {
    if (opened != nullptr && opened->stream != nullptr) std::fclose(opened->stream);
    if (saved) reader = *saved;
  }
};
}  // namespace

namespace {
bool is_spawn_form(const Node* expression) {
  if (!is_list(expression)) return false;
  const Node* head = expression->value.list;
  return is_type(head, FUNC_NODE) && head->value.func == FN_SPAWN;
}
}  // namespace

void vosa_lisp(const char* path, int collect, std::vector<Node*>* deferred) {
  ReaderRestore restore;
  if (path != nullptr) restore.saved = reader;
  reader.thischar = '\n';
  reader.nextchar = '\n';
  reader.planted = true;
  reader.eof_reported = false;
  if (path != nullptr) {
    restore.opened.reset(new FileBuffer);
    load_file(path, *restore.opened);
  } else {
    reader.source = Input::keyboard;
    reader.file = nullptr;
  }
  int escape = 0;
  while (reader.source != Input::none) {
    if (reader.source == Input::keyboard) {
      if (debuglevel != 0) std::fprintf(stdout, "debug %d> ", debuglevel);
      else out("VL> ");
    }
    get_token();
    if (reader.source == Input::none) break;
    try {
      bool ended_before = reader.eof_reported;
      // The file's last form may meet the end of the input while it is read.
      bool from_file = reader.source == Input::file;
      Node* expression = parse_lisp();
      // An expression cut short by the end of the input is not evaluated.
      if (!ended_before && reader.eof_reported) break;
      if (deferred != nullptr && from_file && is_spawn_form(expression)) {
        deferred->push_back(expression);
        continue;
      }
      Node* value = evaluate(expression, &escape);
      if (reader.source == Input::keyboard) {
        pretty_print_tree(value, 0, 0);
        out("\n");
      }
    } catch (const RecursionLimit&) {
      report_recursion_limit();
      escape = 0;
    }
    if (collect && nodetally >= gcsize) collect_garbage(binding_value(garbmesgbind) != nil);
    if (escape) break;
  }
}

namespace {
const char* const usage_text =
    "usage: vosas [-gm] [-gc N] [game.vl ...]\n"
    "\n"
    "Loads the game files in order, then plays the game. With no game file,\n"
    "opens the interactive Lisp prompt VL> (leave it with (exit) or end of input).\n"
    "\n"
    "  -gm        show the garbage collector's messages\n"
    "  -gc N      collect after N nodes have been handed out (default 1000)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Options act from where they stand on the command line.\n";

// `vosas --help` and `vosas --version` answer at once, without the banner.
// Only as the one argument, and only while no file has that name: anywhere
// else on the line, or naming a file, they are game files like any other.
bool answer_query(int argc, char** argv) {
  if (argc != 2 || access(argv[1], F_OK) == 0) return false;
  if (std::strcmp(argv[1], "--help") == 0) {
    out(usage_text);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    out("VOSAS version 0.4\n");
    return true;
  }
  return false;
}
}  // namespace

void reset_system() {
  release_blocks();
  release_idtable();
  release_pools();
  global = locals = functions = nil;
  objectroot = obspecroot = nullptr;
  reader = ReaderState{};
  reader.source = Input::none;
  keyboard_endings = 0;
  stringtoken = 0;
  reset_formatter();
  debuglevel = 0;
  recursion_depth = 0;
  maindone = 0;
  killthisdaemon = 0;
  matchedaction = nullptr;
  matchedparsy = nullptr;
  resolution_depth = 0;
  reset_word_caches();
  seed_random(1);
}

int vosas_main(int argc, char** argv) {
  if (answer_query(argc, argv)) {
    std::fflush(stdout);
    return 0;
  }
  try {
    out("VOSAS: The Quorvane\n");
    out("Version 0.4\n");
    out("\n\n");
    initialize_memory();
    set_seed();
    int files = 0;
    for (int i = 1; i < argc; ++i) {
      const char* arg = argv[i];
      if (same_string(arg, "-gm")) {
        note_rewrite();
        garbmesgbind->next = true_value();
      } else if (same_string(arg, "-gc")) {
        // A "-gc" with nothing after it is ignored.
        if (i + 1 < argc) gcsize = str2int(argv[++i]);
      } else {
        vosa_lisp(arg, 1);
        ++files;
      }
    }
    if (files > 0) {
      game_loop();
    } else {
      out("No game files specified: dropping into interactive mode.\n");
      vosa_lisp(nullptr, 1);
    }
  } catch (const Exit& e) {
    std::fflush(stdout);
    return e.status;
  } catch (const std::bad_alloc&) {
    // Memory ran out in bookkeeping beside the store and the pools, whose
    // allocators report it themselves.
    out("Error: failure to allocate enough memory\n");
    std::fflush(stdout);
    return 1;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace vosas
