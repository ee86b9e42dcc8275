// player_lines.cpp - a small fixed game played with arbitrary player lines.
#include "harness.h"

namespace {
// Two objects named key and three named coin share their nouns and differ only in adjectives, and
// box is a subclass of thing. The daemon turn, spawned by Initialize, reads a sentence with
// readsentence and hands it to the parser for player, so the fuzz input read as standard input
// supplies the player's lines. The save and restore actions write and read save.vl in the scratch
// directory.
const char* const game = R"(
(class thing () ((portable . t)) ((describe () (print "It is " (objectname self) ".\n"))))
(class box (thing) ((open . nil)) nil)
(object player nil nil nil nil)
(object hall nil nil ((nouns hall)) nil)
(object lamp hall (thing) ((nouns lamp lantern) (adjectives brass)) nil)
(object key hall (thing) ((nouns key) (adjectives brass small)) nil)
(object key hall (thing) ((nouns key) (adjectives iron)) nil)
(object chest hall (box) ((nouns chest box) (adjectives red wooden)) nil)
(object crate hall (box) ((nouns crate box) (adjectives blue)) nil)
(object coin chest (thing) ((nouns coin piece) (adjectives gold)) nil)
(object coin chest (thing) ((nouns coin piece) (adjectives silver)) nil)
(object coin chest (thing) ((nouns coin piece) (adjectives copper)) nil)
(function PrintObjectName (o) (print "the " (objectname o)))
(action take (("take" *subject*) ("get" *subject*)) (getprop *subjectptr* 'portable)
  (begin (move *subjectptr* player) (print "Taken " *subjectquant* ".\n")))
(action drop (("drop" *subject*)) (equal? (parent *subjectptr*) player)
  (begin (move *subjectptr* (findobject 'hall)) (print "Dropped.\n")))
(action put (("put" *subject* "in" *location*)) (subclassof? *locationptr* 'box)
  (begin (move *subjectptr* *locationptr*) (print "Done.\n")))
(action give (("give" *subject* "to" *instrument*)) t (print "No one wants it.\n"))
(action examine (("examine" *subject*) ("x" *subject*)) t (method *subjectptr* describe))
(action inventory (("inventory") ("i")) t (print (child player) "\n"))
(action again (("again")) t (parser player (list "look")))
(action look (("look") ()) t (print "A hall.\n"))
(action quit (("quit")) t (terminate))
(action save (("save")) t (saveobjects (findobject 'hall) "save.vl"))
(action restore (("restore")) t (loadobjects player "save.vl"))
(daemon turn () (parser (findobject 'player) (readsentence)))
(function Initialize () (spawn nil turn))
)";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::setup_once();
  // The game file is written only on the first input; it survives between inputs because
  // run_system's cleanup removes every file except game.vl and objects.vl.
  static bool written = false;
  if (!written) {
    fuzzing::write_file("game.vl", game);
    written = true;
  }
  // The whole input is standard input to a single run; game_text makes a second run with no file,
  // and this target does not.
  fuzzing::run_system({"vosas", "-gc", "0", "game.vl"}, data, size);
  return 0;
}
