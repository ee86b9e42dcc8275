#!/usr/bin/env python3
"""Writes the "props" program in the four languages (props.vl, .scm, .lua, .py).

props: property and method lookups through a chain of classes.

usage: gen_props.py OUTDIR   (the files in programs/props were written by it)
"""
import sys
# (name, class, own properties)
objs = []
classes = ["thing", "item", "container", "chest"]
for i in range(1, 25):
    cls = classes[i % 4]
    own = [("id", i)]
    if i % 3 == 0:
        own.append(("weight", i % 7 + 1))
    if i % 5 == 0 and cls != "thing":
        own.append(("value", i % 4 + 2))
    objs.append(("o%d" % i, cls, own))
sweeps = 40
per = 100

def vl():
    out = ["; props: property and method lookups through a chain of classes:",
           "; getprop/hasprop/setprop on objects whose properties are their own or",
           "; inherited from one to four classes up, and methods found the same way,",
           "; called with (method ...) and by name from inside other methods.", "",
           """(class thing nil ((weight . 1) (size . 2) (nouns thing))
  ((describe () (add (getprop self 'weight) (getprop self 'size)))))
(class item (thing) ((value . 3) (portable . 1))
  ((worth () (mul (getprop self 'value) (describe)))))
(class container (item) ((capacity . 10))
  ((room-left () (sub (getprop self 'capacity) (getprop self 'weight)))))
(class chest (container) ((locked . 1))
  ((unlock (k) (setprop self 'locked 0) (add k (room-left)))))

(object shelf nil nil nil nil)"""]
    for name, cls, own in objs:
        props = " ".join("(%s . %d)" % p for p in own)
        out.append("(object %s shelf (%s) (%s) nil)" % (name, cls, props))
    out.append("""(set shelf (findobject 'shelf))

(function probe (o k)
  (let ((s (add (getprop o 'weight) (getprop o 'size) (getprop o 'id))))
    (if (hasprop o 'value) (set s (add s (method o worth))))
    (if (hasprop o 'capacity) (set s (add s (method o room-left))))
    (if (subclassof? o 'chest) (set s (add s (method o unlock k))))
    (if (hasprop o 'locked) (setprop o 'locked k))
    (setprop o 'visits (add (or (getprop o 'visits) 0) 1))
    (mod (add s (getprop o 'visits)) 1000003)))

; every object on the shelf, newest first
(function sweep (k)
  (let ((o (child shelf)) (s 0))
    (loop
      (if (null? o) (return s))
      (set s (mod (add (mul s 3) (probe o k)) 1000003))
      (set o (sibling o)))))

(function sweeps (n k)
  (let ((s 0))
    (loop
      (if (= n 0) (return s))
      (set s (mod (add (mul s 7) (sweep k)) 1000003))
      (set k (add1 k))
      (set n (sub1 n)))))

(set total 0)""")
    for r in range(sweeps):
        out.append("(set total (mod (add (mul total 31) (sweeps %d %d)) 1000003))" % (per, r * per))
    out.append('(print total "\\n")')
    return "\n".join(out) + "\n"

def scm():
    out = ["; props: property and method lookups through a chain of classes.",
           "; An object is a mutable list (name class own-properties next-sibling);",
           "; a class is (name superclass properties methods); properties are",
           "; association lists, methods procedures taking the object first.", "",
           """(define (make-class name super props methods) (list name super props methods))
(define (class-super c) (cadr c))
(define (class-props c) (caddr c))
(define (class-methods c) (cadddr c))
(define (make-object name class props) (list name class props #f))
(define (object-class o) (cadr o))
(define (object-props o) (caddr o))
(define (object-sibling o) (cadddr o))

; the property pair for name, the object's own first, then up the classes
(define (find-property o name)
  (or (assq name (object-props o))
      (let loop ((c (object-class o)))
        (and c (or (assq name (class-props c)) (loop (class-super c)))))))
(define (getprop o name)
  (let ((p (find-property o name))) (and p (cdr p))))
(define (hasprop o name)
  (let ((p (find-property o name))) (and p (car p))))
(define (setprop o name value)
  (let ((p (assq name (object-props o))))
    (if p
        (set-cdr! p value)
        (set-car! (cddr o) (cons (cons name value) (object-props o))))
    name))
(define (subclassof? o name)
  (let loop ((c (object-class o)))
    (and c (or (eq? (car c) name) (loop (class-super c))))))
(define (method o name . args)
  (let loop ((c (object-class o)))
    (let ((m (assq name (class-methods c))))
      (if m (apply (cdr m) o args) (loop (class-super c))))))

(define thing
  (make-class 'thing #f (list (cons 'weight 1) (cons 'size 2) (cons 'nouns '(thing)))
    (list (cons 'describe (lambda (self) (+ (getprop self 'weight) (getprop self 'size)))))))
(define item
  (make-class 'item thing (list (cons 'value 3) (cons 'portable 1))
    (list (cons 'worth (lambda (self) (* (getprop self 'value) (method self 'describe)))))))
(define container
  (make-class 'container item (list (cons 'capacity 10))
    (list (cons 'room-left (lambda (self) (- (getprop self 'capacity) (getprop self 'weight)))))))
(define chest
  (make-class 'chest container (list (cons 'locked 1))
    (list (cons 'unlock (lambda (self k) (setprop self 'locked 0) (+ k (method self 'room-left)))))))

; the shelf's objects, newest first
(define shelf #f)
(define (put-on-shelf o)
  (set-car! (cdddr o) shelf)
  (set! shelf o))"""]
    for name, cls, own in objs:
        props = " ".join("(cons '%s %d)" % p for p in own)
        out.append("(put-on-shelf (make-object '%s %s (list %s)))" % (name, cls, props))
    out.append("""
(define (probe o k)
  (let ((s (+ (getprop o 'weight) (getprop o 'size) (getprop o 'id))))
    (if (hasprop o 'value) (set! s (+ s (method o 'worth))))
    (if (hasprop o 'capacity) (set! s (+ s (method o 'room-left))))
    (if (subclassof? o 'chest) (set! s (+ s (method o 'unlock k))))
    (if (hasprop o 'locked) (setprop o 'locked k))
    (setprop o 'visits (+ (or (getprop o 'visits) 0) 1))
    (modulo (+ s (getprop o 'visits)) 1000003)))

(define (sweep k)
  (let loop ((o shelf) (s 0))
    (if (not o)
        s
        (loop (object-sibling o) (modulo (+ (* s 3) (probe o k)) 1000003)))))

(define (sweeps n k)
  (let loop ((n n) (k k) (s 0))
    (if (= n 0)
        s
        (loop (- n 1) (+ k 1) (modulo (+ (* s 7) (sweep k)) 1000003)))))

(define total 0)""")
    for r in range(sweeps):
        out.append("(set! total (modulo (+ (* total 31) (sweeps %d %d)) 1000003))" % (per, r * per))
    out.append('(display total) (newline)')
    return "\n".join(out) + "\n"

def lua():
    out = ["-- props: property and method lookups through a chain of classes, each",
           "-- class a metatable whose __index is the class itself.", "",
           """Thing = {name = "thing", weight = 1, size = 2, nouns = {"thing"}}
Thing.__index = Thing
function Thing.describe(self) return self.weight + self.size end

Item = setmetatable({name = "item", super = Thing, value = 3, portable = 1}, Thing)
Item.__index = Item
function Item.worth(self) return self.value * self:describe() end

Container = setmetatable({name = "container", super = Item, capacity = 10}, Item)
Container.__index = Container
function Container.room_left(self) return self.capacity - self.weight end

Chest = setmetatable({name = "chest", super = Container, locked = 1}, Container)
Chest.__index = Chest
function Chest.unlock(self, k) self.locked = 0; return k + self:room_left() end

function subclassof(o, name)
  local c = getmetatable(o)
  while c do
    if c.name == name then return true end
    c = c.super
  end
  return false
end

-- the shelf's objects, newest first
shelf = nil
function put_on_shelf(class, props)
  local o = setmetatable(props, class)
  o.sibling = shelf
  shelf = o
end"""]
    for name, cls, own in objs:
        props = ", ".join("%s = %d" % p for p in own)
        out.append("put_on_shelf(%s, {%s})" % (cls.capitalize(), props))
    out.append("""
function probe(o, k)
  local s = o.weight + o.size + o.id
  if o.value ~= nil then s = s + o:worth() end
  if o.capacity ~= nil then s = s + o:room_left() end
  if subclassof(o, "chest") then s = s + o:unlock(k) end
  if o.locked ~= nil then o.locked = k end
  o.visits = (o.visits or 0) + 1
  return (s + o.visits) % 1000003
end

function sweep(k)
  local o, s = shelf, 0
  while o do
    s = (s * 3 + probe(o, k)) % 1000003
    o = o.sibling
  end
  return s
end

function sweeps(n, k)
  local s = 0
  while n ~= 0 do
    s = (s * 7 + sweep(k)) % 1000003
    k = k + 1
    n = n - 1
  end
  return s
end

total = 0""")
    for r in range(sweeps):
        out.append("total = (total * 31 + sweeps(%d, %d)) %% 1000003" % (per, r * per))
    out.append('print(total)')
    return "\n".join(out) + "\n"

def py():
    out = ["# props: attribute and method lookups through a chain of classes.", "",
           """class Thing:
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
    shelf = o"""]
    for name, cls, own in objs:
        props = ", ".join("%s=%d" % p for p in own)
        out.append("put_on_shelf(%s, %s)" % (cls.capitalize(), props))
    out.append("""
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

total = 0""")
    for r in range(sweeps):
        out.append("total = (total * 31 + sweeps(%d, %d)) %% 1000003" % (per, r * per))
    out.append('print(total)')
    return "\n".join(out) + "\n"

for ext, f in (("vl", vl), ("scm", scm), ("lua", lua), ("py", py)):
    open(sys.argv[1] + "/props." + ext, "w").write(f())
