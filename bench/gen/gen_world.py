#!/usr/bin/env python3
"""Writes a generated world for the "world" workload: N objects under rooms,
as game data for VOSAS (world.vl) and for the peers (world.scm, world.lua,
world.py), and a script of player sentences (script.txt) that walks through
the first rooms doing what players do: look, examine, take, drop, open and
close, unlock with keys, put things in and on things, give and show things
to people, read, eat, wear, and ask for the score at the end.  Bare nouns
that fit two objects in the room draw the question "Which do you mean", and
the script answers it.

The engines that play these worlds are world/engine.{vl,scm,lua,py}.

usage: gen_world.py OUTDIR N [SENTENCES]

SENTENCES (the script's length, "score" included) defaults to 200000 / N,
at least 20; the script covers at most four rooms.
"""
import os
import sys

PER_ROOM = 20           # objects in a room, counting what is inside others

ADJECTIVES = ("red blue green yellow black white brown grey golden silver "
              "old new small large heavy light dusty shiny wooden iron brass "
              "copper rusty plain painted cracked").split()
FOODS = "apple bread cheese pear cake fish plum onion".split()
BOOKS = "book scroll letter map diary note index".split()
CLOTHES = "hat cloak glove boot scarf coat".split()
ITEMS = ("lamp coin knife rope bottle candle stone cup bell mirror feather "
         "whistle ring sword shield torch compass spoon plate pipe cactus "
         "hammer flute dice comb brush vase mask horn").split()
CONTAINERS = "chest cabinet trunk crate locker coffer".split()
BOXES = "box basket sack bag pouch".split()
SUPPORTERS = "table shelf desk bench counter".split()
PEOPLE = "guard merchant hermit sailor priest child farmer miner".split()
SYLLABLES = "bra cor dil fen gal hob jun kel mor nix pol quen ros tam vel wix zor".split()
ROOM_WORDS = ("hall cellar kitchen library gallery chapel attic armoury pantry "
              "study cloister vault workshop garden courtyard").split()


class Rng:
    """A small linear congruential generator, so that worlds are the same
    on every machine."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) % 2147483648
        return self.state >> 8

    def pick(self, seq):
        return seq[self.next() % len(seq)]


class Obj:
    def __init__(self, world, parent, cls, nouns=(), adjectives=(), **props):
        world.count += 1
        self.id = world.count
        self.name = "o%d" % self.id if cls != "room" else "r%d" % self.id
        self.parent = parent
        self.cls = cls
        self.nouns = list(nouns)
        self.adjectives = list(adjectives)
        self.props = props
        if nouns:
            self.desc = " ".join(self.adjectives + [self.nouns[0]])
        else:
            self.desc = props.pop("desc")
        world.objects.append(self)


class World:
    def __init__(self, n):
        self.count = 0
        self.objects = []
        self.rooms = []
        self.rng = Rng(n * 7 + 1)
        self.synthetic = []
        # the vocabulary grows with the world, as it does in real games, up
        # to the number of distinct words the syllables make
        extra = min(max(0, n // 40), len(SYLLABLES) ** 2 * 6)
        while len(self.synthetic) < extra:
            r = self.rng
            word = r.pick(SYLLABLES) + r.pick(SYLLABLES) + r.pick(["", "et", "in", "us", "ex", "a"])
            if word not in self.synthetic:
                self.synthetic.append(word)
        nrooms = max(3, n // PER_ROOM)
        for k in range(nrooms):
            self.make_room(k, nrooms)
        self.player = Obj(self, self.rooms[0], "player", ("me", "myself"), (), npc=0)
        self.player.desc = "yourself"
        self.player.name = "player"

    def adjectives(self, avoid=()):
        r = self.rng
        while True:
            a = [r.pick(ADJECTIVES)]
            if r.next() % 3 == 0:
                b = r.pick(ADJECTIVES)
                if b != a[0]:
                    a.insert(0, b)
            if a[-1] not in avoid:
                return a

    def misc_noun(self):
        r = self.rng
        if self.synthetic and r.next() % 2 == 0:
            return r.pick(self.synthetic)
        return r.pick(ITEMS)

    def make_room(self, k, nrooms):
        r = self.rng
        room = Obj(self, None, "room", desc="the %s %s" % (r.pick(ADJECTIVES), r.pick(ROOM_WORDS)))
        self.rooms.append(room)
        room.index = k
        room.contents = []
        start = self.count

        def add(parent, cls, nouns, adjectives=None, **props):
            o = Obj(self, parent, cls, nouns, adjectives or self.adjectives(), **props)
            room.contents.append(o)
            return o

        # a fixed container, locked with a key that lies in the room, or open
        locked = r.next() % 2 == 0
        chest = add(room, "container", [r.pick(CONTAINERS)], isopen=0 if locked else 1,
                    locked=1 if locked else 0)
        key = add(room, "key", ["key"])
        chest.props["keyid"] = key.id
        add(chest, "item", [self.misc_noun()])
        add(chest, "food", [r.pick(FOODS)])
        table = add(room, "supporter", [r.pick(SUPPORTERS)])
        add(table, "book", [r.pick(BOOKS)], text="page %d" % self.count)
        add(table, "item", [self.misc_noun()])
        person = add(room, "person", [r.pick(PEOPLE)])
        add(person, "item", [self.misc_noun()])
        box = add(room, "box", [r.pick(BOXES)])
        add(box, "item", [self.misc_noun()])
        # a pair that shares a noun, for the questions
        noun = self.misc_noun()
        first = add(room, "item", [noun])
        add(room, "item", [noun], self.adjectives(avoid=first.adjectives))
        add(room, "clothing", [r.pick(CLOTHES)])
        add(room, "food", [r.pick(FOODS)])
        while self.count - start < PER_ROOM:
            kind = r.next() % 4
            if kind == 0:
                add(room, "food", [r.pick(FOODS)])
            elif kind == 1:
                add(room, "book", [r.pick(BOOKS)], text="page %d" % self.count)
            else:
                add(room, "item", [self.misc_noun()])
        room.props["north"] = None
        room.props["south"] = None
        room.chest, room.key, room.table, room.person, room.box = chest, key, table, person, box
        room.pair = (first, room.contents[room.contents.index(first) + 1])


def link_rooms(world):
    rooms = world.rooms
    for k, room in enumerate(rooms):
        room.props["north"] = rooms[k + 1].name if k + 1 < len(rooms) else None
        room.props["south"] = rooms[k - 1].name if k > 0 else None


# --- the script ---------------------------------------------------------

def phrase(o):
    return " ".join(o.adjectives + [o.nouns[0]])


def room_script(world, room):
    """Sentences for one visit of a room; the answers to the questions
    follow the sentences that draw them."""
    r = world.rng
    inside = [o for o in room.contents if o.parent is room.chest]
    on_table = [o for o in room.contents if o.parent is room.table]
    loose = [o for o in room.contents if o.parent is room and o.cls in ("item", "food", "book", "clothing")]
    food = next(o for o in loose if o.cls == "food")
    hat = next(o for o in loose if o.cls == "clothing")
    a, b = room.pair
    s = ["look",
         "examine " + phrase(room.table),
         "x " + phrase(room.person),
         "take " + a.nouns[0], phrase(b),            # a question, answered
         "look at " + a.nouns[0], a.adjectives[-1] + " " + a.nouns[0],
         "take " + phrase(room.key),
         "unlock " + room.chest.nouns[0] + " with key",
         "open " + room.chest.nouns[0],
         "look in " + room.chest.nouns[0],
         "take " + phrase(inside[0]),
         "put " + phrase(b) + " in " + room.chest.nouns[0],
         "close " + room.chest.nouns[0],
         "lock " + room.chest.nouns[0] + " with " + phrase(room.key),
         "search " + phrase(room.table),
         "take " + on_table[0].nouns[0],
         "read " + on_table[0].nouns[0],
         "put " + phrase(inside[0]) + " on " + room.table.nouns[0],
         "take the " + phrase(food),
         "give " + food.nouns[0] + " to " + room.person.nouns[0],
         "take " + phrase(hat),
         "wear " + hat.nouns[0],
         "inventory",
         "take off " + hat.nouns[0],
         "put " + phrase(hat) + " in " + phrase(room.box),
         "take " + phrase(room.box),
         "show " + room.box.nouns[0] + " to " + room.person.nouns[0],
         "drop " + room.box.nouns[0],
         "eat " + a.nouns[0],
         "take " + a.nouns[0] + "s",               # plural of the pair's noun
         "drop all",
         "dance wildly",
         "i",
         "wait"]
    for o in loose[:3]:
        s.append("examine " + phrase(o))
    s.append("north")
    return s


def write_script(world, path, sentences):
    lines = []
    for room in world.rooms[:4]:
        if len(lines) >= sentences - 1:
            break
        lines.extend(room_script(world, room))
    lines = lines[:sentences - 1] + ["score"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return len(lines)


# --- the data files -----------------------------------------------------

CLASSNAMES = {"room": "room", "container": "container", "key": "key", "item": "item",
              "food": "food", "book": "book", "clothing": "clothing", "supporter": "supporter",
              "person": "person", "box": "box", "player": "player"}


def ordered(world):
    """Objects in the order of definition: each room, then what it holds,
    so that a parent is always defined before what it holds; the player
    comes last."""
    return world.objects


def vl_value(v):
    if isinstance(v, str) and v.startswith(("r", "o")) and v[1:].isdigit():
        return v
    if isinstance(v, str):
        return '"%s"' % v
    if v is None:
        return "nil"
    return str(v)


def write_vl(world, path):
    out = ["; generated world: %d objects in %d rooms" % (len(world.objects), len(world.rooms))]
    for o in ordered(world):
        props = ["(id . %d)" % o.id]
        if o.nouns:
            props.append("(nouns %s)" % " ".join(o.nouns))
            props.append("(adjectives %s)" % " ".join(o.adjectives))
        props.append('(desc . "%s")' % o.desc)
        for k, v in o.props.items():
            props.append("(%s . %s)" % (k, vl_value(v)))
        parent = o.parent.name if o.parent else "nil"
        out.append("(object %s %s (%s) (%s) nil)" % (o.name, parent, CLASSNAMES[o.cls], " ".join(props)))
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def py_tuple(ws):
    return "(%s)" % "".join('"%s", ' % w for w in ws).rstrip(" ")


def write_py(world, path):
    out = ["# generated world: %d objects in %d rooms" % (len(world.objects), len(world.rooms))]
    for o in ordered(world):
        props = ["id=%d" % o.id]
        if o.nouns:
            props.append("nouns=%s" % py_tuple(o.nouns))
            props.append("adjectives=%s" % py_tuple(o.adjectives))
        props.append('desc="%s"' % o.desc)
        for k, v in o.props.items():
            props.append("%s=%s" % (k, '"%s"' % v if isinstance(v, str) else repr(v)))
        parent = '"%s"' % o.parent.name if o.parent else "None"
        cls = CLASSNAMES[o.cls].capitalize()
        out.append('O("%s", %s, %s, %s)' % (o.name, parent, cls, ", ".join(props)))
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def write_lua(world, path):
    out = ["-- generated world: %d objects in %d rooms" % (len(world.objects), len(world.rooms))]
    for o in ordered(world):
        props = ["id = %d" % o.id]
        if o.nouns:
            props.append("nouns = {%s}" % ", ".join('"%s"' % w for w in o.nouns))
            props.append("adjectives = {%s}" % ", ".join('"%s"' % w for w in o.adjectives))
        props.append('desc = "%s"' % o.desc)
        for k, v in o.props.items():
            if v is not None:
                props.append("%s = %s" % (k, '"%s"' % v if isinstance(v, str) else v))
        parent = '"%s"' % o.parent.name if o.parent else "nil"
        cls = CLASSNAMES[o.cls].capitalize()
        out.append('O("%s", %s, %s, {%s})' % (o.name, parent, cls, ", ".join(props)))
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def write_scm(world, path):
    out = ["; generated world: %d objects in %d rooms" % (len(world.objects), len(world.rooms))]
    for o in ordered(world):
        props = ["(id . %d)" % o.id]
        if o.nouns:
            props.append("(nouns %s)" % " ".join(o.nouns))
            props.append("(adjectives %s)" % " ".join(o.adjectives))
        props.append('(desc . "%s")' % o.desc)
        for k, v in o.props.items():
            if v is None:
                v = "#f"
            elif isinstance(v, str) and not (v[:1] in "ro" and v[1:].isdigit()):
                v = '"%s"' % v
            props.append("(%s . %s)" % (k, v))
        parent = "'" + o.parent.name if o.parent else "#f"
        cls = "player-class" if o.cls == "player" else CLASSNAMES[o.cls]
        out.append("(O '%s %s %s '(%s))" % (o.name, parent, cls, " ".join(props)))
    out.append("(play)")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    outdir = sys.argv[1]
    n = int(sys.argv[2])
    world = World(n)
    link_rooms(world)
    # fewer sentences in bigger worlds, where each one costs more
    sentences = int(sys.argv[3]) if len(sys.argv) > 3 else max(20, 200000 // n)
    os.makedirs(outdir, exist_ok=True)
    write_vl(world, os.path.join(outdir, "world.vl"))
    write_py(world, os.path.join(outdir, "world.py"))
    write_lua(world, os.path.join(outdir, "world.lua"))
    write_scm(world, os.path.join(outdir, "world.scm"))
    lines = write_script(world, os.path.join(outdir, "script.txt"), sentences)
    open(os.path.join(outdir, "empty.txt"), "w").close()
    print("%d objects, %d rooms, %d script lines" % (len(world.objects), len(world.rooms), lines))


if __name__ == "__main__":
    main()
