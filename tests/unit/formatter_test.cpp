// Unit tests of the output formatter and the recursion guard.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "interpreter/interpreter.h"
#include "store/store.h"

using namespace vosas;

namespace {
// Captures what the formatter writes to standard output.
std::string formatted(void (*feed)()) {
  std::fflush(stdout);
  std::FILE* saved = stdout;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  stdout = memory;
  reset_formatter();
  feed();
  std::fflush(stdout);
  stdout = saved;
  std::fclose(memory);
  std::string text(buffer, size);
  free(buffer);
  return text;
}
}  // namespace

TEST(Formatter, WrapsAtSeventySixColumns) {
  std::string text = formatted([] {
    print_string(std::string(70, 'x'));
    print_string(" abcde ");   // 70 + 1 + 5 = 76 fits
    print_string("abcdef ");   // does not
  });
  std::string expected(70, 'x');
  expected += " abcde\nabcdef";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(outlength, 6);
  EXPECT_EQ(outputbuffer, "");
}

TEST(Formatter, EscapePairsAndPendingWord) {
  EXPECT_EQ(formatted([] { print_string("\\cthe cellar is dark.\\n"); }), "The cellar is dark.\n");
  EXPECT_EQ(formatted([] { print_string("a\\n\\nb\\bc\\n"); }), "a\nb\n\nc\n");
  EXPECT_EQ(formatted([] {
              print_string("You see");
              print_string(" a lamp.");
            }),
            "You see a");
  EXPECT_EQ(formatted([] { print_string("\\pWord\\n"); }), "      Word\n");
  // Hard blanks are always written, and b still gets its separating blank.
  EXPECT_EQ(formatted([] { print_string("a\\ \\ b\\n"); }), "a   b\n");
  EXPECT_EQ(formatted([] { print_string("say \\\"hi\\\"\\n"); }), "say \"hi\"\n");
  formatted([] { print_string("\\tword "); });
  EXPECT_EQ(outlength, 14);  // tab to column 9, a blank, four letters
}

// Tabs and hard blanks never end a line; the column they leave must stay
// countable however many follow (the sum used to overflow), and the next
// word still starts a new line.
TEST(Formatter, EndlessTabsAndBlanksKeepTheColumnBounded) {
  std::string text = formatted([] {
    for (int i = 0; i < 100000; ++i) print_string("\\t\\ ");
    print_string("word ");
  });
  EXPECT_LE(outlength, SCREEN_WIDTH + 1);
  EXPECT_EQ(text.substr(text.size() - 5), "\nword");
}

TEST(Guard, LoweredLimitIsHitAndUnwound) {
  int saved = recursion_limit;
  recursion_limit = 10;
  struct Recurse {
    static int down(int n) {
      DepthGuard guard;
      return n == 0 ? 0 : 1 + down(n - 1);
    }
  };
  EXPECT_EQ(Recurse::down(5), 5);
  EXPECT_THROW(Recurse::down(50), RecursionLimit);
  EXPECT_EQ(recursion_depth, 0);
  recursion_limit = saved;
}

// The expression is dropped whole: what follows the point where reading
// stopped, up to its closing parenthesis, is neither evaluated nor read as
// further expressions; the next expression is read as usual.
TEST(Guard, ReaderAbandonsNestingDeeperThanTheLimitAndReadsOn) {
  initialize_memory();
  debugbind->next = nil;
  int saved = recursion_limit;
  recursion_limit = 40;
  const char* path = "vosas-deep-nesting-test.vl";
  std::FILE* f = std::fopen(path, "w");
  ASSERT_NE(f, nullptr);
  std::fputs(("(quote " + std::string(100, '(') + "(set inner \")(\") " + std::string(100, ')') +
              ")\n(set after 7)\n(print after)\n")
                 .c_str(),
             f);
  std::fclose(f);
  std::string text = formatted([] { vosa_lisp("vosas-deep-nesting-test.vl", 0); });
  std::remove(path);
  recursion_limit = saved;
  EXPECT_EQ(recursion_depth, 0);
  EXPECT_NE(text.find("Error: recursion too deep, evaluation abandoned\n"), std::string::npos);
  EXPECT_EQ(text.find("Syntax error"), std::string::npos) << text;
  EXPECT_EQ(find_binding(find_idstring("inner")), nil) << text;
  Node* after = find_binding(find_idstring("after"));
  ASSERT_NE(after, nil) << text;
  EXPECT_EQ(binding_value(after)->value.number, 7);
}
