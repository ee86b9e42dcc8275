// game_loop.cpp - the game loop, the daemon cycle and the random seed.
#include <cctype>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "story/story.h"

namespace vosas {

int killthisdaemon = 0;

namespace {
// The generator: a linear congruential state whose low 16 bits are drawn,
// the same on every platform, so that a seed file replays a game exactly.
std::uint32_t random_state = 1;

// One daemon's run: its bindings as the local frame, its owner as self.
void run_daemon(daemon* d) {
  charge_work();
  note_rewrite();  // self and the daemon's bindings change
  Node* saved_locals = locals;
  Node* frame = new_list(locals, d->bindings);
  locals = frame;
  selfbind->next = d->owner == nullptr ? nil : new_objnode(d->owner);
  killthisdaemon = 0;
  try {
    Node* definition = find_function(d->name);
    Node* body = (definition != nil && is_list(definition->next)) ? definition->next->next : nil;
    // A body form that is not a list ends the run, as does the escape flag
    // or killdaemon after a form.
    for (; is_list(body) && is_list(body->value.list); body = body->next) {
      int escape = 0;
      eval_fast(body->value.list, &escape);
      if (escape || killthisdaemon) break;
    }
  } catch (const RecursionLimit&) {
    report_recursion_limit();
  }
  selfbind->next = nil;
  if (d->linked) d->bindings = frame->next;
  locals = saved_locals;
}

// `before` is the daemon the cycle ran before d, which is still d's
// predecessor unless d's run changed the list; the list is searched then.
void unlink_daemon(daemon* d, daemon* before) {
  if (daemonlist == d) {
    daemonlist = d->next;
  } else {
    daemon* prev = before != nullptr && before->linked && before->next == d ? before : daemonlist;
    while (prev != nullptr && prev->next != d) prev = prev->next;
    if (prev == nullptr) return;
    prev->next = d->next;
  }
  free_daemon(d);
}

// The daemon to run after d: its successor, or, when d's run removed d from
// the list (its owner was destroyed), the first daemon still on the list that
// was created after it.
daemon* following(daemon* d) {
  if (d->linked) return d->next;
  daemon* n = daemonlist;
  while (n != nullptr && n->serial <= d->serial) n = n->next;
  return n;
}
}  // namespace

void seed_random(std::uint32_t seed) { random_state = seed; }

int next_random() {
  random_state = random_state * 1103515245u + 12345u;
  return static_cast<int>(random_state & 0xFFFFu);
}

void evaluate_daemons() {
  if (daemonlist == nullptr || maindone) return;
  // Records released while the cycle runs are held back until it ends.
  struct Hold {
    Hold() { hold_daemon_releases(true); }
    ~Hold() { hold_daemon_releases(false); }
  } hold;
  daemon* d = daemonlist;
  daemon* before = nullptr;
  while (d != nullptr) {
    run_daemon(d);
    daemon* next;
    if (killthisdaemon && d->linked) {
      next = d->next;
      unlink_daemon(d, before);
    } else {
      next = following(d);
      if (d->linked) before = d;
    }
    if (maindone) break;
    d = next;
  }
}

namespace {
void read_keyboard() {
  reader.source = Input::keyboard;
  reader.file = nullptr;
  reader.thischar = '\n';
  reader.nextchar = '\n';
  reader.planted = true;
  reader.eof_reported = false;
}
}  // namespace

void game_loop() {
  Node* initialize = find_function(initialid);
  if (initialize != nil) {
    try {
      eval_user_func(new_list(new_idname(initialid), nil), initialize, nil);
    } catch (const RecursionLimit&) {
      report_recursion_limit();
    }
  }
  maindone = 0;
  read_keyboard();
  for (;;) {
    evaluate_daemons();
    if (nodetally >= gcsize) collect_garbage(binding_value(garbmesgbind) != nil);
    if (maindone) break;
    // A daemon that reads the keyboard again after its input ended (read,
    // a prompt) would get nothing for ever: the game ends there, as it ends
    // when readsentence meets the end of the input.  The cycles after the
    // input's first end run on while nothing reads it.
    if (keyboard_endings >= 2) break;
    // With no daemon left nothing can end the game any more: it is over.
    if (daemonlist == nullptr) break;
    // The next cycle reads the keyboard, which a prompt that met the end of
    // its input left closed.
    if (reader.source != Input::keyboard) read_keyboard();
  }
}

namespace {
// The seed file's number, or false when the file is missing or does not
// begin with a decimal integer.
bool read_seed(std::int32_t* seed) {
  std::FILE* f = std::fopen("vosaseed", "r");
  if (f == nullptr) return false;
  int c = std::getc(f);
  while (c != EOF && std::isspace(c)) c = std::getc(f);
  // The sign and every digit, however many: str2int wraps the value at 32
  // bits, as numbers in game text do.
  std::string text;
  if (c == '-') text.push_back('-');
  if (c == '-' || c == '+') c = std::getc(f);
  const std::size_t sign = text.size();
  for (; c >= '0' && c <= '9'; c = std::getc(f)) text.push_back(static_cast<char>(c));
  std::fclose(f);
  if (text.size() == sign) return false;
  *seed = str2int(text.c_str());
  return true;
}
}  // namespace

void set_seed() {
  std::int32_t seed;
  if (!read_seed(&seed)) seed = next_random();
  seed_random(static_cast<std::uint32_t>(seed));
  int drawn = next_random();
  Replacement file;
  if (!open_replacement(file, "vosaseed")) return;
  std::fprintf(file.stream, "%d", drawn);
  // A seed lost to a crash only repeats a game's random numbers.
  commit_replacement(file, false);
}

}  // namespace vosas
