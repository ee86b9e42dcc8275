// formatter.cpp - the output formatter for player text: words are written
// only when complete, lines are filled to the screen width, and escape pairs
// (a backslash and one character) lay the text out.
#include "interpreter/interpreter.h"

namespace vosas {

std::string outputbuffer;
int outlength = 0;
int docap = 0;

namespace {
// Past the screen width every column is alike (the next word starts a new
// line), so the count stops there: tabs and hard blanks without end cannot
// overflow it.
void set_outlength(std::int64_t n) { outlength = n > SCREEN_WIDTH ? SCREEN_WIDTH + 1 : static_cast<int>(n); }
}  // namespace

void reset_formatter() {
  outputbuffer.clear();
  outlength = 0;
  docap = 0;
}

void flush_outbuf() {
  if (outputbuffer.empty()) return;
  std::int64_t length = static_cast<std::int64_t>(outputbuffer.size());
  if (outlength + length + 1 > SCREEN_WIDTH) {
    outc('\n');
    outlength = 0;
  } else if (outlength != 0) {
    outc(' ');
    ++outlength;
  }
  if (docap && outputbuffer[0] >= 'a' && outputbuffer[0] <= 'z') outputbuffer[0] = static_cast<char>(outputbuffer[0] - 32);
  docap = 0;
  out(outputbuffer);
  set_outlength(outlength + length);
  outputbuffer.clear();
}

void new_line() {
  flush_outbuf();
  if (outlength != 0) {
    outc('\n');
    outlength = 0;
  }
}

void print_string(const std::string& text) {
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == ' ') {
      flush_outbuf();
      continue;
    }
    if (c != '\\') {
      outputbuffer.push_back(c);
      continue;
    }
    if (i + 1 == n) {
      // A lone backslash at the very end has nothing to pair with; it is
      // kept as an ordinary character.
      outputbuffer.push_back(c);
      continue;
    }
    char pair = text[++i];
    switch (pair) {
      case 't':
        flush_outbuf();
        outc('\t');
        set_outlength((outlength / 8 + 1) * 8 + 1);
        break;
      case 'n':
        new_line();
        break;
      case 'b':
        new_line();
        outc('\n');
        break;
      case 'p':
        new_line();
        out("     ");
        set_outlength(outlength + 5);
        break;
      case 'c':
        docap = 1;
        break;
      case ' ':
        flush_outbuf();
        outc(' ');
        set_outlength(outlength + 1);
        break;
      default:
        outputbuffer.push_back(pair);
        break;
    }
  }
}

void print_string(const char* text) { print_string(std::string(text)); }

}  // namespace vosas
