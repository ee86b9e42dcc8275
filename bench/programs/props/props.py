# props: attribute and method lookups through a chain of classes.

class Thing:
    weight = 1
    size = 2
    nouns = ("thing",)
    sibling = None

    def describe(self):
        return self.weight + self.size

class Item(Thing):
    value = 3
    portable = 1

    def worth(self):
        return self.value * self.describe()

class Container(Item):
    capacity = 10

    def room_left(self):
        return self.capacity - self.weight

class Chest(Container):
    locked = 1

    def unlock(self, k):
        self.locked = 0
        return k + self.room_left()

# the shelf's objects, newest first
shelf = None
def put_on_shelf(cls, **props):
    global shelf
    o = cls()
    o.__dict__.update(props)
    o.sibling = shelf
    shelf = o
put_on_shelf(Item, id=1)
put_on_shelf(Container, id=2)
put_on_shelf(Chest, id=3, weight=4)
put_on_shelf(Thing, id=4)
put_on_shelf(Item, id=5, value=3)
put_on_shelf(Container, id=6, weight=7)
put_on_shelf(Chest, id=7)
put_on_shelf(Thing, id=8)
put_on_shelf(Item, id=9, weight=3)
put_on_shelf(Container, id=10, value=4)
put_on_shelf(Chest, id=11)
put_on_shelf(Thing, id=12, weight=6)
put_on_shelf(Item, id=13)
put_on_shelf(Container, id=14)
put_on_shelf(Chest, id=15, weight=2, value=5)
put_on_shelf(Thing, id=16)
put_on_shelf(Item, id=17)
put_on_shelf(Container, id=18, weight=5)
put_on_shelf(Chest, id=19)
put_on_shelf(Thing, id=20)
put_on_shelf(Item, id=21, weight=1)
put_on_shelf(Container, id=22)
put_on_shelf(Chest, id=23)
put_on_shelf(Thing, id=24, weight=4)

def probe(o, k):
    s = o.weight + o.size + o.id
    if hasattr(o, "value"):
        s += o.worth()
    if hasattr(o, "capacity"):
        s += o.room_left()
    if isinstance(o, Chest):
        s += o.unlock(k)
    if hasattr(o, "locked"):
        o.locked = k
    o.visits = getattr(o, "visits", 0) + 1
    return (s + o.visits) % 1000003

def sweep(k):
    o, s = shelf, 0
    while o is not None:
        s = (s * 3 + probe(o, k)) % 1000003
        o = o.sibling
    return s

def sweeps(n, k):
    s = 0
    while n != 0:
        s = (s * 7 + sweep(k)) % 1000003
        k += 1
        n -= 1
    return s

total = 0
total = (total * 31 + sweeps(100, 0)) % 1000003
total = (total * 31 + sweeps(100, 100)) % 1000003
total = (total * 31 + sweeps(100, 200)) % 1000003
total = (total * 31 + sweeps(100, 300)) % 1000003
total = (total * 31 + sweeps(100, 400)) % 1000003
total = (total * 31 + sweeps(100, 500)) % 1000003
total = (total * 31 + sweeps(100, 600)) % 1000003
total = (total * 31 + sweeps(100, 700)) % 1000003
total = (total * 31 + sweeps(100, 800)) % 1000003
total = (total * 31 + sweeps(100, 900)) % 1000003
total = (total * 31 + sweeps(100, 1000)) % 1000003
total = (total * 31 + sweeps(100, 1100)) % 1000003
total = (total * 31 + sweeps(100, 1200)) % 1000003
total = (total * 31 + sweeps(100, 1300)) % 1000003
total = (total * 31 + sweeps(100, 1400)) % 1000003
total = (total * 31 + sweeps(100, 1500)) % 1000003
total = (total * 31 + sweeps(100, 1600)) % 1000003
total = (total * 31 + sweeps(100, 1700)) % 1000003
total = (total * 31 + sweeps(100, 1800)) % 1000003
total = (total * 31 + sweeps(100, 1900)) % 1000003
total = (total * 31 + sweeps(100, 2000)) % 1000003
total = (total * 31 + sweeps(100, 2100)) % 1000003
total = (total * 31 + sweeps(100, 2200)) % 1000003
total = (total * 31 + sweeps(100, 2300)) % 1000003
total = (total * 31 + sweeps(100, 2400)) % 1000003
total = (total * 31 + sweeps(100, 2500)) % 1000003
total = (total * 31 + sweeps(100, 2600)) % 1000003
total = (total * 31 + sweeps(100, 2700)) % 1000003
total = (total * 31 + sweeps(100, 2800)) % 1000003
total = (total * 31 + sweeps(100, 2900)) % 1000003
total = (total * 31 + sweeps(100, 3000)) % 1000003
total = (total * 31 + sweeps(100, 3100)) % 1000003
total = (total * 31 + sweeps(100, 3200)) % 1000003
total = (total * 31 + sweeps(100, 3300)) % 1000003
total = (total * 31 + sweeps(100, 3400)) % 1000003
total = (total * 31 + sweeps(100, 3500)) % 1000003
total = (total * 31 + sweeps(100, 3600)) % 1000003
total = (total * 31 + sweeps(100, 3700)) % 1000003
total = (total * 31 + sweeps(100, 3800)) % 1000003
total = (total * 31 + sweeps(100, 3900)) % 1000003
print(total)
