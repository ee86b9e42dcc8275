// resolution.cpp - object phrases to objects: every object the phrases can
// describe, every combination the action's condition accepts, and the
// questions that narrow several candidates down to one.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "builtins/builtins.h"
#include "interpreter/interpreter.h"
#include "story/story.h"

namespace vosas {

namespace {
Node*& word_variable(int role) { return parserbindlist[3 * role]->next; }
Node*& pointer_variable(int role) { return parserbindlist[3 * role + 1]->next; }
Node*& quantity_variable(int role) { return parserbindlist[3 * role + 2]->next; }

// A walk of the world tree for one phrase, as recorded: the objects the
// phrase matched, in the order met, with the quantity each was bound with.
// A sentence with several phrases walks the tree for a later phrase once for
// every object an earlier phrase matched; while the world, the phrase and
// the parser's view of it stay as they were, the walk meets exactly the
// same objects, so it is replayed from the record instead of repeated.
struct ScanRecord {
  struct Hit {
    object* o;
    Node* quantity;
  };
  Node* words = nil;          // the phrase walked (the word variable's list)
  std::uint64_t version = 0;  // world_version during the walk; 0 for no record
  int depth = 0;              // the deepest level of the tree the walk reached
  std::vector<Hit> hits;
};

// One resolution: the chosen action and its candidates, newest first.  The
// search works on the parser variables themselves, so a condition sees and
// may change them; the candidate list is held here so that nested parser
// calls cannot lose or release it.
struct Search {
  action* chosen;
  parsy* candidates = nullptr;
  ScanRecord scans[4];
  ~Search() { free_parsy(candidates); }
};

void print_sentence(Node* words) {
  for (Node* w = words; is_list(w); w = w->next) {
    idnode* entry = word_entry(w->value.list);
    if (entry != nullptr) print_string(entry->text);
    if (w->next != nil) print_string(" ");
  }
}

void bind_search(Search& s, int k);

// Trees deeper than this are always walked: a replay stands in for the
// walk's nested frames by counting them, which is exact only far from the
// recursion limit.
constexpr int REPLAY_DEPTH_LIMIT = 1000;

// The walk of one role's phrase over the tree, one object and its subtree
// at a time, depth first, each object before its children.
struct Walk {
  Search& s;
  int k;
  ScanRecord* record;  // where the walk is being recorded, or null
  int level;           // the tree level of the objects the current loop visits

  void search(object* start);
  [[gnu::always_inline]] bool phrase_emptied();
  void visit_siblings(object* o);
  void visit(object* o);
  void check_phrase();
};

// Binds one object to the role's pointer and quantity variables and goes on
// with the next role.
void bind_object(Search& s, int k, object* o, Node* quantity) {
  int role = k / 3;
  pointer_variable(role) = new_objnode(o);
  quantity_variable(role) = quantity;
  bind_search(s, k + 3);
  pointer_variable(role) = nil;
  quantity_variable(role) = nil;
}

// A condition may change the phrase between two objects; a recording walk
// that reads another phrase than the one it started with records nothing.
void Walk::check_phrase() {
  if (record != nullptr && word_variable(k / 3) != record->words) record->words = nil;
}

// Before the walk of a subtree, empty or not: when a condition has emptied
// the phrase, the search goes on with the next role instead.
inline bool Walk::phrase_emptied() {
  check_phrase();
  if (word_variable(k / 3) != nil) return false;
  bind_search(s, k + 3);
  return true;
}

void Walk::visit(object* o) {
  DepthGuard guard;
  check_phrase();
  int role = k / 3;
  Node* quantity = nil;
  int nouns = 0;
  bool rejected = false;
  for (Node* w = word_variable(role); is_list(w); w = w->next) {
    Node* word = w->value.list;
    idnode* entry = word_entry(word);
    if (entry == nullptr) {
      rejected = true;
      break;
    }
    if (is_quantity(entry)) {
      if (quantity != nil && quantity->type == NUMBER_NODE) {
        print_string("There are too many numbers in \\\"");
        print_sentence(word_variable(role));
        print_string("\\\".\\n");
      } else {
        quantity = is_number_word(entry) ? new_number(str2int(entry->text)) : word;
      }
    } else if (!is_article(entry)) {
      int m = match_word(entry, o);
      if (m == 0) {
        rejected = true;
        break;
      }
      if (m == 1) ++nouns;
    }
  }
  if (record != nullptr && level > record->depth) record->depth = level;
  if (!rejected && nouns >= 1) {
    if (record != nullptr) record->hits.push_back({o, quantity});
    bind_object(s, k, o, quantity);
    // A condition that destroyed o leaves its links leading into given-back
    // records: its subtree went with it.
    if (o->is_free) return;
  }
  ++level;
  // search(o->child), without a call for an object with no children.
  if (!phrase_emptied() && o->child != nullptr) visit_siblings(o->child);
  --level;
}

void Walk::search(object* start) {
  if (!phrase_emptied()) visit_siblings(start);
}

// o and each of its following siblings in turn.  The sibling of an object
// that a condition destroyed is the one it had before its visit, if that one
// is still in the world.
void Walk::visit_siblings(object* o) {
  while (o != nullptr) {
    object* after = o->sibling;
    std::uint64_t version = world_version;
    visit(o);
    if (world_version != version) {  // the links may have changed
      if (!o->is_free) after = o->sibling;
      else if (after != nullptr && after->is_free) break;
    }
    o = after;
  }
}

// Sets the recursion count to what the walk's nested frames would make it,
// for as long as a replay stands in for them.
struct FrameCount {
  int saved;
  explicit FrameCount(int frames) : saved(recursion_depth) { recursion_depth = saved + frames; }
  void set(int frames) { recursion_depth = saved + frames; }
  ~FrameCount() { recursion_depth = saved; }
};

bool phrase_has_number(Node* words) {
  for (Node* w = words; is_list(w); w = w->next) {
    idnode* entry = word_entry(w->value.list);
    if (entry != nullptr && is_number_word(entry)) return true;
  }
  return false;
}

// Goes on with the walk after a replayed object whose condition changed the
// world or the phrase, exactly as the walk itself would have: the object's
// subtree, its later siblings, then the later siblings of each object on
// the path down to it, as that path was when the object was met.  chain
// holds that path, the root first and the object last, each object with the
// sibling it had before the object's condition ran; an object's level is its
// place in it counted from 1.
struct PathStep {
  object* o;
  object* sibling;
};

void resume_walk(Walk& walk, const std::vector<PathStep>& chain) {
  int last = static_cast<int>(chain.size());
  FrameCount frames(last);
  walk.level = last + 1;
  if (!chain.back().o->is_free) walk.search(chain.back().o->child);
  for (int level = last; level >= 1; --level) {
    frames.set(level - 1);
    walk.level = level;
    const PathStep& step = chain[static_cast<std::size_t>(level - 1)];
    object* next = step.o->is_free ? step.sibling : step.o->sibling;
    if (next != nullptr && !next->is_free) walk.visit_siblings(next);
  }
}

// The walk of the whole tree for role k / 3, replayed from its record when
// that is exact, else walked (and recorded when the phrase allows it).
void object_search(Search& s, int k) {
  int role = k / 3;
  Node* words = word_variable(role);
  if (words == nil) {
    bind_search(s, k + 3);
    return;
  }
  ScanRecord& record = s.scans[role];
  // Only deeper roles are walked while the record is replayed, so it stays
  // as it is for the whole loop.
  if (record.version == world_version && record.words == words &&
      recursion_depth + record.depth < recursion_limit) {
    std::vector<PathStep> chain;
    for (const ScanRecord::Hit& hit : record.hits) {
      chain.clear();
      for (object* a = hit.o; a != nullptr; a = a->parent) chain.push_back({a, a->sibling});
      std::reverse(chain.begin(), chain.end());
      {
        // the walk would be inside one frame for every level down to the object
        FrameCount frames(static_cast<int>(chain.size()));
        bind_object(s, k, hit.o, hit.quantity);
      }
      if (world_version != record.version || word_variable(role) != words) {
        Walk walk{s, k, nullptr, 0};
        resume_walk(walk, chain);
        return;
      }
    }
    return;
  }
  bool recordable = !phrase_has_number(words);
  ScanRecord fresh;
  fresh.words = words;
  fresh.version = world_version;
  Walk walk{s, k, recordable ? &fresh : nullptr, 1};
  walk.search(objectroot);
  if (recordable && world_version == fresh.version && fresh.words == words && word_variable(role) == words &&
      fresh.depth <= REPLAY_DEPTH_LIMIT)
    record = std::move(fresh);
}

void bind_search(Search& s, int k) {
  if (k <= 11) {
    object_search(s, k);
    return;
  }
  matchedparsy = s.candidates;
  int escape = 0;
  Node* accepted = eval_fast(s.chosen->condition, &escape);
  if (accepted == nil) return;
  parsy* p = new_parsy();
  for (int role = 0; role < 4; ++role) p->objects[role] = pointer_variable(role);
  p->next = s.candidates;
  s.candidates = p;
  matchedparsy = p;
}

int count_parsy(parsy* list) {
  int n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

// A condition may leave anything in a pointer variable; what is not an
// object names no object here.
object* object_in(const parsy* p, int role) { return good_ob_ptr(p->objects[role]); }

// A candidate that holds nil in the role holds no object, so it never
// matches; non-object values a condition left there all count as one.  For
// each candidate, in order, whether it is the last that holds its object in
// the role: the question names each object once, where it last appears.
// One pass from the end with a set of the objects met keeps a turn with
// thousands of candidates quick.
std::vector<char> last_of_their_object(parsy* list, int role) {
  std::vector<parsy*> all;
  for (; list != nullptr; list = list->next) all.push_back(list);
  std::vector<char> last(all.size(), 1);
  std::unordered_set<object*> met;
  for (std::size_t i = all.size(); i-- > 0;) {
    if (all[i]->objects[role] == nil) continue;
    if (!met.insert(object_in(all[i], role)).second) last[i] = 0;
  }
  return last;
}

int count_parsy_objs(parsy* list, int role) {
  if (list == nullptr || list->objects[role] == nil) return 0;
  std::vector<char> last = last_of_their_object(list, role);
  return static_cast<int>(std::count(last.begin(), last.end(), 1));
}

parsy* eliminate_parsy(parsy* list, object* o, int role) {
  parsy* head = nullptr;
  parsy* last = nullptr;
  while (list != nullptr) {
    parsy* k = list;
    list = list->next;
    k->next = nullptr;
    if (object_in(k, role) == o) {
      if (head == nullptr) head = k;
      else last->next = k;
      last = k;
    } else {
      free_parsy(k);
    }
  }
  return head;
}

int object_vs_sentence(object* o, Node* words) {
  int nouns = 0;
  for (Node* w = words; is_list(w); w = w->next) {
    idnode* entry = word_entry(w->value.list);
    if (entry == nullptr) return 0;
    if (is_article(entry)) continue;
    int m = match_word(entry, o);
    if (m == 1) ++nouns;
    else if (m == 0 && !is_quantity(entry)) return 0;
  }
  return nouns >= 1;
}

int which_object(Search& s, int role, Node* answer) {
  for (parsy* k = s.candidates; k != nullptr; k = k->next) {
    object* o = object_in(k, role);
    if (o != nullptr && object_vs_sentence(o, answer)) {
      s.candidates = eliminate_parsy(s.candidates, o, role);
      matchedparsy = s.candidates;
      return 1;
    }
  }
  return 0;
}

void ask_which(Search& s, int role, int count) {
  print_string("\\nWhich do you mean, ");
  int remaining = count;
  std::vector<char> last = last_of_their_object(s.candidates, role);
  std::size_t i = 0;
  for (parsy* k = s.candidates; k != nullptr; k = k->next) {
    if (!last[i++]) continue;
    Node* call = new_list(new_idname(objnameid), new_list(k->objects[role], nil));
    int escape = 0;
    evaluate(call, &escape);
    matchedparsy = s.candidates;
    --remaining;
    if (remaining == 1) print_string(count > 2 ? ", or " : " or ");
    else if (remaining > 1) print_string(", ");
  }
  print_string("?\\n");
}

Node* run_code(Search& s, parsy* chosen) {
  for (int role = 0; role < 4; ++role) pointer_variable(role) = chosen->objects[role];
  int escape = 0;
  return evaluate(s.chosen->code, &escape);
}

// The recorded walks keep the phrase and the quantities they met in vectors.
void mark_search(const void* owner) {
  for (const ScanRecord& record : static_cast<const Search*>(owner)->scans) {
    mark_list(record.words);
    for (const ScanRecord::Hit& hit : record.hits) mark_list(hit.quantity);
  }
}
}  // namespace

Node* resolve_and_run(action* chosen, object* actor) {
  Search s{};
  HoldNodes hold(mark_search, &s);
  s.chosen = chosen;
  matchedparsy = nullptr;
  struct Clear {
    ~Clear() { matchedparsy = nullptr; }
  } clear;
  {
    Resolving resolving;
    bind_search(s, 0);
  }
  int n = count_parsy(s.candidates);
  if (n == 0) {
    out("I'm not sure what you're referring to.\n");
    return nil;
  }
  if (n == 1) return run_code(s, s.candidates);
  for (int role = 0; role < 4; ++role) {
    int count = count_parsy_objs(s.candidates, role);
    if (count < 2) continue;
    {
      Resolving resolving;
      ask_which(s, role, count);
    }
    Node* answer = sentence_to_list();
    if (!which_object(s, role, answer)) {
      free_parsy(s.candidates);
      s.candidates = nullptr;
      matchedparsy = nullptr;
      return matcher(actor, answer);
    }
  }
  if (count_parsy(s.candidates) == 1) return run_code(s, s.candidates);
  out("I'm still not sure what you are referring to.\n");
  return nil;
}

}  // namespace vosas
