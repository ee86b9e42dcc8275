# world: the game engine played on the generated worlds, in Python.  It
# does what the VOSAS engine and its sentence matcher do: the longest
# sentence pattern wins, every object of the tree is tested against each
# phrase, every combination of matching objects is offered to the action's
# condition, and the player is asked which object is meant.
#
# usage: python3 engine.py world.py < script.txt

import sys

ARTICLES = ("a", "an", "the", "of")
write = sys.stdout.write


# --- objects and classes: properties are attributes, inherited from classes

class Obj:
    name = None
    parent = child = sibling = None

class Thing(Obj):
    portable = 0
    holder = 0
    surface = 0
    npc = 0

class Room(Obj):
    isroom = 1

class Item(Thing):
    portable = 1

class Food(Item):
    edible = 1

class Book(Item):
    readable = 1

class Clothing(Item):
    wearable = 1
    worn = 0

class Key(Item):
    opens = 1

class Box(Item):
    holder = 1
    isopen = 1
    locked = 0

class Container(Thing):
    holder = 1
    isopen = 0
    locked = 0

class Supporter(Thing):
    surface = 1

class Person(Thing):
    npc = 1

class Player(Thing):
    pass


def getprop(o, name):
    return getattr(o, name, None)


root = Obj()
root.name = "megaverse***"


# depth first: an object, then what it holds, then its next siblings
def find_object(name, o):
    while o is not None:
        if o.name == name:
            return o
        found = find_object(name, o.child)
        if found is not None:
            return found
        o = o.sibling
    return None


def move(o, dest):
    p = o.parent
    if p.child is o:
        p.child = o.sibling
    else:
        c = p.child
        while c.sibling is not o:
            c = c.sibling
        c.sibling = o.sibling
    o.parent = dest
    o.sibling = dest.child
    dest.child = o


def destroy(o):
    p = o.parent
    if p.child is o:
        p.child = o.sibling
    else:
        c = p.child
        while c.sibling is not o:
            c = c.sibling
        c.sibling = o.sibling
    o.parent = o.sibling = None


# one object of the world: its parent is looked up by name
def O(name, parent, cls, **props):
    o = cls()
    o.name = name
    o.__dict__.update(props)
    p = root if parent is None else find_object(parent, root)
    o.parent = p
    o.sibling = p.child
    p.child = o


# --- player sentences

def is_word_char(c):
    return c.isalnum() or c in "-'" or ord(c) >= 128

def read_sentence():
    write("\n> ")
    sys.stdout.flush()
    line = sys.stdin.readline()
    if line == "":
        sys.exit(0)
    words = []
    i, n = 0, len(line)
    while i < n:
        c = line[i]
        if c.isspace():
            i += 1
        elif is_word_char(c):
            j = i
            while j < n and is_word_char(line[j]):
                j += 1
            words.append(line[i:j].lower())
            i = j
        else:
            words.append(c)
            i += 1
    return words


def is_integer(w):
    return w.isdigit() or (len(w) > 1 and w[0] in "+-" and w[1:].isdigit())


def match_plurality(noun, word):
    if word == noun or word == noun + "s" or word == noun + "es":
        return True
    if len(noun) > 2:
        if noun.endswith("fe") and word == noun[:-2] + "ves":
            return True
        if noun.endswith("us") and word == noun[:-2] + "i":
            return True
        if noun.endswith("ex") and word == noun[:-2] + "ices":
            return True
    return False


# 1 for a noun of o, 2 for an adjective, 0 for neither
def match_word(word, o):
    nouns = getprop(o, "nouns")
    if nouns:
        for noun in nouns:
            if match_plurality(noun, word):
                return 1
    adjectives = getprop(o, "adjectives")
    if adjectives and word in adjectives:
        return 2
    return 0


# --- actions and the matcher

class Action:
    def __init__(self, name, patterns, condition, code):
        self.name = name
        # a slot is the number of its role: 0 actor, 1 subject, 2 instrument, 3 location
        self.patterns = patterns
        self.condition = condition
        self.code = code

actions = []
def action(name, patterns, condition, code):
    actions.append(Action(name, patterns, condition, code))

S, I, L = 1, 2, 3
words = [None] * 4      # the words of each role's phrase
ptr = [None] * 4        # the object of each role
quant = [None] * 4      # the quantity of each role, while conditions run


# (matches completely, length, slots)
def walk(pattern, sentence):
    i = p = length = slots = 0
    n, m = len(sentence), len(pattern)
    while True:
        if i >= n:
            return p >= m, length, slots
        if p >= m:
            return False, length, slots
        e = pattern[p]
        if isinstance(e, str):
            if sentence[i] != e:
                return False, length, slots
            i += 1
            p += 1
            length += 1
        else:
            length += 1
            slots += 1
            if p == m - 1:
                return True, length, slots
            term = pattern[p + 1]
            j = i + 1
            while j < n and sentence[j] != term:
                j += 1
            if j >= n:
                return False, length, slots
            i = j + 1
            p += 2
            length += 1


def bind_slots(pattern, sentence):
    i = p = 0
    n, m = len(sentence), len(pattern)
    while i < n and p < m:
        e = pattern[p]
        if isinstance(e, str):
            i += 1
            p += 1
        elif p == m - 1:
            words[e] = sentence[i:]
            return
        else:
            j = i + 1
            while sentence[j] != pattern[p + 1]:
                j += 1
            words[e] = sentence[i:j]
            i = j + 1
            p += 2


chosen = None
found = []      # the candidates, in the order found


def bind_search(k):
    if k < 4:
        object_search(k, root)
    elif chosen.condition():
        found.append(tuple(ptr))


def object_search(k, o):
    phrase = words[k]
    if phrase is None:
        bind_search(k + 1)
        return
    while o is not None:
        q = None
        nouns = 0
        for w in phrase:
            if is_integer(w) or w == "all":
                if q is not None and q != "all":
                    write('There are too many numbers in "%s".\n' % " ".join(phrase))
                else:
                    q = w if w == "all" else int(w)
            elif w in ARTICLES:
                continue
            else:
                m = match_word(w, o)
                if m == 0:
                    break
                if m == 1:
                    nouns += 1
        else:
            if nouns >= 1:
                ptr[k] = o
                quant[k] = q
                bind_search(k + 1)
                ptr[k] = None
                quant[k] = None
        object_search(k, o.child)
        o = o.sibling


def object_vs_sentence(o, answer):
    nouns = 0
    for w in answer:
        if w in ARTICLES:
            continue
        m = match_word(w, o)
        if m == 1:
            nouns += 1
        elif m == 0 and not (is_integer(w) or w == "all"):
            return False
    return nouns >= 1


def matcher(actor, sentence):
    global chosen, found
    for r in range(4):
        words[r] = ptr[r] = quant[r] = None
    chosen = None
    best_len, best_slots, best_pattern = -1, 0, None
    for act in actions:
        for pattern in act.patterns:
            ok, length, slots = walk(pattern, sentence)
            if ok and (length > best_len or (length == best_len and slots < best_slots)):
                chosen, best_pattern, best_len, best_slots = act, pattern, length, slots
    if chosen is None:
        write("no matching pattern found\n")
        return None
    bind_slots(best_pattern, sentence)
    ptr[0] = actor
    act = chosen
    found = []
    bind_search(0)
    cands = found[::-1]         # the last found first
    found = []
    if not cands:
        write("I'm not sure what you're referring to.\n")
        return None
    if len(cands) > 1:
        for role in range(4):
            if cands[0][role] is None:
                continue
            named = []
            for idx, cand in enumerate(cands):
                o = cand[role]
                if not any(later[role] is o for later in cands[idx + 1:]):
                    named.append(o)
            c = len(named)
            if c < 2:
                continue
            write("\nWhich do you mean, ")
            rem = c
            for o in named:
                PrintObjectName(o)
                rem -= 1
                if rem == 1:
                    write(", or " if c > 2 else " or ")
                elif rem > 1:
                    write(", ")
            write("?\n")
            answer = read_sentence()
            pick = None
            for cand in cands:
                if object_vs_sentence(cand[role], answer):
                    pick = cand[role]
                    break
            if pick is None:
                return matcher(actor, answer)
            cands = [cand for cand in cands if cand[role] is pick]
        if len(cands) != 1:
            write("I'm still not sure what you are referring to.\n")
            return None
    for r in range(4):
        ptr[r] = cands[0][r]
    return act.code()


def parser(actor, sentence):
    write("\n")
    return matcher(actor, sentence)


# --- the game

player = None
score = turns = fails = 0


def PrintObjectName(o):
    write("the " + getprop(o, "desc"))


def bump(k, o):
    global score
    score = (score * 31 + k + (o.id if o is not None else 0)) % 1000003
    return True


def held(o):
    return o.parent is player


def reachable(p):
    r = player.parent
    if p is r:
        return True
    if p is player:
        return True
    if getprop(p, "holder") == 1 and getprop(p, "isopen") == 1:
        return p.parent is r or p.parent is player
    if getprop(p, "surface") == 1:
        return p.parent is r
    return False


def visible(o):
    return reachable(o.parent)


def list_contents(o):
    global score
    c = o.child
    n = 0
    while c is not None:
        if c is not player:
            write("You see ")
            PrintObjectName(c)
            write(".\n")
            score = (score * 7 + c.id) % 1000003
            n += 1
        c = c.sibling
    return n


def look_room():
    write("You are in " + getprop(player.parent, "desc") + ".\n")
    list_contents(player.parent)


def go(direction):
    there = getprop(player.parent, direction)
    if there:
        move(player, find_object(there, root))
        look_room()
        return bump(13, player.parent)
    write("You can't go that way.\n")
    return bump(14, None)


def look_code():
    look_room()
    return bump(1, None)
action("look", [["look"], ["l"]], lambda: True, look_code)


def examine_code():
    write("You see nothing special about ")
    PrintObjectName(ptr[S])
    write(".\n")
    return bump(2, ptr[S])
action("examine", [["examine", S], ["x", S], ["look", "at", S]],
       lambda: visible(ptr[S]), examine_code)


def take_code():
    move(ptr[S], player)
    write("Taken.\n")
    return bump(3, ptr[S])
action("take", [["take", S], ["get", S], ["pick", "up", S]],
       lambda: visible(ptr[S]) and getprop(ptr[S], "portable") == 1 and not held(ptr[S]),
       take_code)


def drop_code():
    move(ptr[S], player.parent)
    write("Dropped.\n")
    return bump(4, ptr[S])
action("drop", [["drop", S], ["put", "down", S]], lambda: held(ptr[S]), drop_code)


def put_in_code():
    move(ptr[S], ptr[L])
    write("You put ")
    PrintObjectName(ptr[S])
    write(" in ")
    PrintObjectName(ptr[L])
    write(".\n")
    bump(5, ptr[S])
    return bump(50, ptr[L])
action("put-in", [["put", S, "in", L], ["put", S, "into", L], ["insert", S, "into", L]],
       lambda: (held(ptr[S]) and visible(ptr[L]) and getprop(ptr[L], "holder") == 1
                and getprop(ptr[L], "isopen") == 1 and ptr[S] is not ptr[L]),
       put_in_code)


def put_on_code():
    move(ptr[S], ptr[L])
    write("Done.\n")
    bump(6, ptr[S])
    return bump(60, ptr[L])
action("put-on", [["put", S, "on", L]],
       lambda: held(ptr[S]) and visible(ptr[L]) and getprop(ptr[L], "surface") == 1,
       put_on_code)


def look_in_code():
    s = ptr[S]
    if getprop(s, "holder") == 1 and getprop(s, "isopen") == 0:
        write("It is closed.\n")
        return bump(70, s)
    list_contents(s)
    return bump(7, s)
action("look-in", [["look", "in", S], ["search", S]],
       lambda: visible(ptr[S]) and (getprop(ptr[S], "holder") == 1 or getprop(ptr[S], "surface") == 1),
       look_in_code)


def open_code():
    s = ptr[S]
    if getprop(s, "locked") == 1:
        write("It is locked.\n")
        return bump(80, s)
    s.isopen = 1
    write("Opened.\n")
    return bump(8, s)
action("open", [["open", S]],
       lambda: visible(ptr[S]) and getprop(ptr[S], "holder") == 1 and getprop(ptr[S], "isopen") == 0,
       open_code)


def close_code():
    ptr[S].isopen = 0
    write("Closed.\n")
    return bump(9, ptr[S])
action("close", [["close", S], ["shut", S]],
       lambda: visible(ptr[S]) and getprop(ptr[S], "holder") == 1 and getprop(ptr[S], "isopen") == 1,
       close_code)


def give_code():
    move(ptr[S], ptr[L])
    PrintObjectName(ptr[L])
    write(" accepts ")
    PrintObjectName(ptr[S])
    write(".\n")
    bump(10, ptr[S])
    return bump(100, ptr[L])
action("give", [["give", S, "to", L], ["offer", S, "to", L]],
       lambda: held(ptr[S]) and visible(ptr[L]) and getprop(ptr[L], "npc") == 1,
       give_code)


def show_code():
    PrintObjectName(ptr[L])
    write(" is not impressed.\n")
    bump(11, ptr[S])
    return bump(110, ptr[L])
action("show", [["show", S, "to", L]],
       lambda: held(ptr[S]) and visible(ptr[L]) and getprop(ptr[L], "npc") == 1,
       show_code)


def inventory_code():
    if list_contents(player) == 0:
        write("You carry nothing.\n")
    return bump(12, None)
action("inventory", [["inventory"], ["i"], ["take", "inventory"]], lambda: True, inventory_code)

action("north", [["go", "north"], ["north"], ["n"]], lambda: True, lambda: go("north"))
action("south", [["go", "south"], ["south"], ["s"]], lambda: True, lambda: go("south"))


def read_code():
    write("It reads: " + getprop(ptr[S], "text") + ".\n")
    return bump(15, ptr[S])
action("peruse", [["read", S]],
       lambda: visible(ptr[S]) and getprop(ptr[S], "readable"), read_code)


def eat_code():
    write("Eaten.\n")
    bump(16, ptr[S])
    destroy(ptr[S])
    return bump(16, None)
action("eat", [["eat", S]], lambda: held(ptr[S]) and getprop(ptr[S], "edible"), eat_code)


def wear_code():
    ptr[S].worn = 1
    write("You put it on.\n")
    return bump(17, ptr[S])
action("wear", [["wear", S], ["put", "on", S]],
       lambda: held(ptr[S]) and getprop(ptr[S], "wearable") and getprop(ptr[S], "worn") == 0,
       wear_code)


def remove_code():
    ptr[S].worn = 0
    write("You take it off.\n")
    return bump(18, ptr[S])
action("remove", [["remove", S], ["take", "off", S]],
       lambda: held(ptr[S]) and getprop(ptr[S], "wearable") and getprop(ptr[S], "worn") == 1,
       remove_code)


def unlock_code():
    ptr[S].locked = 0
    write("Unlocked.\n")
    return bump(19, ptr[S])
action("unlock", [["unlock", S, "with", I]],
       lambda: (visible(ptr[S]) and getprop(ptr[S], "locked") == 1 and held(ptr[I])
                and getprop(ptr[S], "keyid") == getprop(ptr[I], "id")),
       unlock_code)


def lock_code():
    ptr[S].locked = 1
    write("Locked.\n")
    return bump(20, ptr[S])
action("lock", [["lock", S, "with", I]],
       lambda: (visible(ptr[S]) and getprop(ptr[S], "holder") == 1 and getprop(ptr[S], "locked") == 0
                and getprop(ptr[S], "isopen") == 0 and held(ptr[I])
                and getprop(ptr[S], "keyid") == getprop(ptr[I], "id")),
       lock_code)


def wait_code():
    write("Time passes.\n")
    return bump(21, None)
action("wait", [["wait"], ["z"]], lambda: True, wait_code)


def score_code():
    write("%d\n" % ((score + turns * 1000 + fails) % 1000003))
    return True
action("score", [["score"]], lambda: True, score_code)


def turn():
    global turns, fails
    if parser(player, read_sentence()):
        turns += 1
    else:
        fails += 1


exec(compile(open(sys.argv[1]).read(), sys.argv[1], "exec"))
player = find_object("player", root)
while True:
    turn()
