// printers.cpp - data back to text: the display form for the player, the
// readable and dump forms for Lisp text, and the pretty form for results.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"

namespace vosas {

namespace {
void write_text(const idnode* id, std::FILE* stream) { std::fwrite(id->text, 1, id->length, stream); }

std::string number_text(std::int32_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

// Lisp text written to a file is read again by the reader, so there every
// string and identifier is written in a form that reads back without
// breaking the text around it (on the screen they are written as stored).
//
// A string as stored reads back as itself, with one exception: a backslash
// left over at the end (the player's one-character word "\", or sym2str of
// an identifier ending in a backslash) would pair with the closing quote,
// and the literal would run on through the rest of the file.  That
// backslash is written doubled; the text read back has one character more
// but prints the same, since the formatter turns the pair into one
// backslash.
//
// Some identifiers that str2sym makes cannot be written as themselves: an
// empty one, one with a blank, a line break or a special character in it,
// or one that begins with a semicolon (read as a comment, which in a
// one-line dump swallows the rest of the file), a double quote or a period
// (read as the dot of a dotted pair).  Such an identifier is written as a
// string of its text, a double quote in it written with a backslash before
// it: it comes back as a string that prints the same.  So is one longer
// than the reader's longest token, cut to that length as strings are.
bool writes_as_itself(const idnode* id) {
  if (id->length == 0 || id->length > MAX_TOKEN_CHARS) return false;
  char first = id->text[0];
  if (first == ';' || first == '"' || first == '.') return false;
  for (std::size_t i = 0; i < id->length; ++i) {
    char c = id->text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')' || c == '\'' || c == '&' || c == '^') return false;
  }
  return true;
}

void write_string_literal(const idnode* id, std::FILE* stream) {
  std::string body;
  for (std::size_t i = 0; i < id->length; ++i) {
    char c = id->text[i];
    if (c == '\\') {
      body += c;
      body += i + 1 < id->length ? id->text[++i] : '\\';
    } else {
      if (c == '"') body += '\\';
      body += c;
    }
  }
  // The reader takes at most MAX_TOKEN_CHARS characters of a string and ends
  // the program on the next one; a text that the escapes made longer is cut,
  // and never between the two characters of a pair.
  if (body.size() > MAX_TOKEN_CHARS) {
    std::size_t keep = 0;
    while (keep < MAX_TOKEN_CHARS) {
      std::size_t step = body[keep] == '\\' ? 2 : 1;
      if (keep + step > MAX_TOKEN_CHARS) break;
      keep += step;
    }
    body.resize(keep);
  }
  std::fputc('"', stream);
  std::fwrite(body.data(), 1, body.size(), stream);
  std::fputc('"', stream);
}

// An identifier or an object's name: as stored, or in a file as a string
// when it would not read back as itself.
void write_name(const idnode* id, std::FILE* stream, bool for_file) {
  if (for_file && !writes_as_itself(id)) write_string_literal(id, stream);
  else write_text(id, stream);
}

[[noreturn]] void unknown_type(int code, const Node* n) {
  std::fprintf(stdout, "Error: (%d) unknown node type %d\n", code, n->type);
  end_program(1);
}

// The readable and dump forms differ only in nil, objects and classes.
void write_form(Node* n, std::FILE* stream, bool dump, bool for_file) {
  if (n == nil) {
    std::fputs(dump ? "()" : "nil", stream);
    return;
  }
  switch (n->type) {
    case LIST_NODE: {
      DepthGuard guard;
      std::fputc('(', stream);
      for (Node* cell = n;;) {
        charge_work();
        write_form(cell->value.list, stream, dump, for_file);
        cell = cell->next;
        if (cell == nil) break;
        if (cell->type != LIST_NODE) {
          std::fputs(" . ", stream);
          write_form(cell, stream, dump, for_file);
          break;
        }
        std::fputc(' ', stream);
      }
      std::fputc(')', stream);
      return;
    }
    case FUNC_NODE: std::fputs(funclist[n->value.func].name, stream); return;
    case IDNAME_NODE: write_name(n->value.id, stream, for_file); return;
    case NUMBER_NODE: std::fprintf(stream, "%d", n->value.number); return;
    case STRING_NODE:
      if (for_file) {
        write_string_literal(n->value.id, stream);
      } else {
        std::fputc('"', stream);
        write_text(n->value.id, stream);
        std::fputc('"', stream);
      }
      return;
    case OBJECT_NODE:
      if (dump) {
        std::fputs("(findobject '", stream);
        write_name(n->value.obj->name, stream, for_file);
        std::fputc(')', stream);
      } else {
        std::fputc('&', stream);
        write_text(n->value.obj->name, stream);
      }
      return;
    case CLASS_NODE:
      if (dump) {
        std::fflush(stream);
        fatal("Error: dump_tree(): invalid class pointer\n");
      }
      std::fputc('^', stream);
      write_text(n->value.obj->name, stream);
      return;
    default:
      unknown_type(1, n);
  }
}
}  // namespace

void screen_print(Node* n) {
  while (n != nil) {
    switch (n->type) {
      case LIST_NODE: {
        DepthGuard guard;
        charge_work();
        screen_print(n->value.list);
        n = n->next;
        continue;
      }
      case STRING_NODE:
      case IDNAME_NODE: print_string(std::string(n->value.id->text, n->value.id->length)); return;
      case NUMBER_NODE: print_string(number_text(n->value.number)); return;
      case FUNC_NODE: print_string(funclist[n->value.func].name); return;
      case OBJECT_NODE:
        print_string("&");
        print_string(n->value.obj->name->text);
        return;
      case CLASS_NODE:
        print_string("^");
        print_string(n->value.obj->name->text);
        return;
      default:
        out("\nscreen_print() unknown type\n");
        return;
    }
  }
}

void print_tree(Node* n, std::FILE* stream) { write_form(n, stream, false, false); }

void dump_tree(Node* n, std::FILE* stream) { write_form(n, stream, true, false); }

void save_tree(Node* n, std::FILE* stream, bool dump) { write_form(n, stream, dump, true); }

// A printed width past INT_MAX (a list of millions of long strings) is
// reported as INT_MAX: the printers only compare widths with a line.
int tree_length(Node* n) {
  if (n == nil) return 3;
  switch (n->type) {
    case LIST_NODE: {
      DepthGuard guard;
      std::int64_t width = 2;
      bool first = true;
      for (Node* cell = n; cell != nil; cell = cell->next) {
        charge_work();
        if (cell->type != LIST_NODE) {
          width += 3 + std::int64_t{tree_length(cell)};
          break;
        }
        if (!first) width += 1;
        first = false;
        width = std::min<std::int64_t>(width + tree_length(cell->value.list), INT_MAX);
      }
      return static_cast<int>(std::min<std::int64_t>(width, INT_MAX));
    }
    case FUNC_NODE: return static_cast<int>(std::strlen(funclist[n->value.func].name));
    case IDNAME_NODE: return static_cast<int>(n->value.id->length);
    case NUMBER_NODE: return static_cast<int>(number_text(n->value.number).size());
    case STRING_NODE: return static_cast<int>(n->value.id->length) + 2;
    case OBJECT_NODE:
    case CLASS_NODE: return static_cast<int>(n->value.obj->name->length) + 1;
    default:
      unknown_type(3, n);
  }
}

int is_funcall(Node* list) {
  if (list == nil || list->value.list == nil) return 0;
  Node* head = list->value.list;
  if (head->type == FUNC_NODE) return 1;
  if (head->type == IDNAME_NODE && is_list(list->next)) {
    Node* second = list->next->value.list;
    if (second == nil || second->type == LIST_NODE) return 1;
  }
  return 0;
}

int pretty_indent(int indent) {
  if (indent == 0) return 0;
  outc('\n');
  for (int i = 0; i < indent / 8; ++i) outc('\t');
  for (int i = 0; i < indent % 8; ++i) outc(' ');
  return indent;
}

namespace {
int pretty_print_rec(Node* n, int indent, int column) {
  if (n == nil) {
    out("nil");
    return column + 3;
  }
  if (n->type != LIST_NODE) {
    int width = tree_length(n);
    if (n->type < LIST_NODE || n->type > CLASS_NODE) unknown_type(2, n);
    print_tree(n, stdout);
    return column + width;
  }
  DepthGuard guard;
  outc('(');
  ++column;
  ++indent;
  bool call = is_funcall(n) != 0;
  int head_width = 0;
  int position = 0;
  for (Node* cell = n;; ++position) {
    if (cell->type != LIST_NODE) {
      out(". ");
      column = pretty_print_rec(cell, indent, column + 2);
      break;
    }
    Node* element = cell->value.list;
    if (call && position == 0) {
      head_width = tree_length(element);
    } else if (call && position == 1) {
      indent = indent + head_width + 1;
    } else if (call && column > indent) {
      column = pretty_indent(indent);
    }
    column = pretty_print_rec(element, indent, column);
    if (cell->next == nil) break;
    if (column > 70) {
      column = pretty_indent(indent);
    } else {
      outc(' ');
      ++column;
    }
    cell = cell->next;
  }
  outc(')');
  return column + 1;
}
}  // namespace

// The whole tree is measured first, so that a tree too deep to print is
// abandoned before anything is written; the lists inside it are not
// measured again (their widths are not needed, and measuring each would
// make printing quadratic in the depth).
int pretty_print_tree(Node* n, int indent, int column) {
  tree_length(n);
  return pretty_print_rec(n, indent, column);
}

}  // namespace vosas
