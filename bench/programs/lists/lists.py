# lists: building, walking, reversing and merge-sorting lists of numbers,
# with length, nth, member and append written over the same cells.
# A cell is the pair (element, rest); the empty list is None.

# n pseudo-random numbers below 65537, newest first
def make_random(n, seed):
    l, x, i = None, seed, 0
    while i < n:
        x = (x * 75 + 74) % 65537
        l = (x, l)
        i += 1
    return l

def rev(l):
    r = None
    while l is not None:
        r = (l[0], r)
        l = l[1]
    return r

# the elements of r, reversed, in front of tail
def append_rev(r, tail):
    while r is not None:
        tail = (r[0], tail)
        r = r[1]
    return tail

# deal the elements alternately into two lists
def split(l):
    a = b = None
    while True:
        if l is None:
            return a, b
        a = (l[0], a)
        l = l[1]
        if l is None:
            return a, b
        b = (l[0], b)
        l = l[1]

def merge(a, b):
    r = None
    while True:
        if a is None:
            return append_rev(r, b)
        elif b is None:
            return append_rev(r, a)
        elif a[0] <= b[0]:
            r = (a[0], r)
            a = a[1]
        else:
            r = (b[0], r)
            b = b[1]

def msort(l):
    if l is None or l[1] is None:
        return l
    a, b = split(l)
    return merge(msort(a), msort(b))

# sum of position * element, positions from 1
def weigh(l):
    s, i = 0, 1
    while l is not None:
        s = (s + i * l[0]) % 1000003
        i += 1
        l = l[1]
    return s

def length(l):
    n = 0
    while l is not None:
        n += 1
        l = l[1]
    return n

def nth(n, l):
    while n > 0 and l is not None:
        n -= 1
        l = l[1]
    return None if l is None else l[0]

def member(x, l):
    while l is not None:
        if l[0] == x:
            return l
        l = l[1]
    return None

# copy of a in front of b
def append(a, b):
    return append_rev(rev(a), b)

def one_round(n, seed):
    l = make_random(n, seed)
    s = msort(l)
    return (weigh(s)
            + length(s)
            + nth(n // 2, s)
            + length(member(nth(10, l), s))
            + weigh(rev(append(l, s)))) % 1000003

total = 0
total = (total * 31 + one_round(2000, 1)) % 1000003
total = (total * 31 + one_round(2000, 2)) % 1000003
total = (total * 31 + one_round(2000, 3)) % 1000003
total = (total * 31 + one_round(2000, 4)) % 1000003
total = (total * 31 + one_round(2000, 5)) % 1000003
total = (total * 31 + one_round(2000, 6)) % 1000003
total = (total * 31 + one_round(2000, 7)) % 1000003
total = (total * 31 + one_round(2000, 8)) % 1000003
total = (total * 31 + one_round(2000, 9)) % 1000003
total = (total * 31 + one_round(2000, 10)) % 1000003
total = (total * 31 + one_round(2000, 11)) % 1000003
total = (total * 31 + one_round(2000, 12)) % 1000003
total = (total * 31 + one_round(2000, 13)) % 1000003
total = (total * 31 + one_round(2000, 14)) % 1000003
total = (total * 31 + one_round(2000, 15)) % 1000003
total = (total * 31 + one_round(2000, 16)) % 1000003
total = (total * 31 + one_round(2000, 17)) % 1000003
total = (total * 31 + one_round(2000, 18)) % 1000003
total = (total * 31 + one_round(2000, 19)) % 1000003
total = (total * 31 + one_round(2000, 20)) % 1000003
total = (total * 31 + one_round(2000, 21)) % 1000003
total = (total * 31 + one_round(2000, 22)) % 1000003
total = (total * 31 + one_round(2000, 23)) % 1000003
total = (total * 31 + one_round(2000, 24)) % 1000003
total = (total * 31 + one_round(2000, 25)) % 1000003
print(total)
