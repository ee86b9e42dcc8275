#!/usr/bin/env python3
"""Writes the "strings" program in the four languages (strings.vl, .scm, .lua, .py).

strings: conversion between strings and identifiers and comparison of
strings without regard to case.

usage: gen_strings.py OUTDIR   (the files in programs/strings were written by it)
"""
words = ("Lamp lamp LAMP box Box coin Coins key KEY book Book apple chest Chest rope "
         "sword Sword shield torch Torch bottle water Water bread knife Knife knives "
         "cactus cacti index indices door Door window table Table chair bench robot "
         "Robot letter Letter map Map ring RING coat hat Hat glove boot Boot candle "
         "mirror Mirror feather stone Stone Rope sack Sack jewel Jewel shelf").split()
assert len(words) == 64, len(words)
probes = "lamp box coin key book apple chest rope".split()
rounds = 50
per = 50

def vl():
    q = lambda ws: " ".join('"%s"' % w for w in ws)
    out = ["; strings: conversion between strings and identifiers (str2sym, sym2str),",
           "; comparison of strings without regard to case (samestring?), and lookups",
           "; of the identifiers made (member, equal?).", "",
           "(set words '(%s))" % q(words),
           "(set probes '(%s))" % q(probes),
           "(set probesyms '(%s))" % " ".join(probes), "",
           """(function score-word (w i)
  (let ((s (str2sym w)) (n 0) (p probes))
    (if (samestring? (sym2str s) w) (set n (add1 n)))
    (loop
      (if (null? p) (return nil))
      (if (samestring? w (car p)) (set n (add n 3)))
      (set p (cdr p)))
    (if (member s probesyms) (set n (add n 5)))
    (if (equal? s 'lamp) (set n (add n 7)))
    (mul n i)))

(function one-round (k)
  (let ((l words) (i 1) (s 0))
    (loop
      (if (null? l) (return s))
      (set s (mod (add s (score-word (car l) (add i k))) 1000003))
      (set i (add1 i))
      (set l (cdr l)))))

(function rounds (n k)
  (let ((s 0))
    (loop
      (if (= n 0) (return s))
      (set s (mod (add (mul s 7) (one-round k)) 1000003))
      (set k (add1 k))
      (set n (sub1 n)))))

(set total 0)"""]
    for r in range(rounds):
        out.append("(set total (mod (add (mul total 31) (rounds %d %d)) 1000003))" % (per, r * per))
    out.append('(print total "\\n")')
    return "\n".join(out) + "\n"

def scm():
    q = lambda ws: " ".join('"%s"' % w for w in ws)
    out = ["; strings: conversion between strings and symbols (string->symbol,",
           "; symbol->string), comparison of strings without regard to case, and",
           "; lookups of the symbols made (memq, eq?).", "",
           "(define words '(%s))" % q(words),
           "(define probes '(%s))" % q(probes),
           "(define probesyms '(%s))" % " ".join(probes), "",
           """; equal texts, letters compared without regard to case; the characters are
; read through string ports (string-ref is unusable in the packaged TinyScheme)
(define (samestring? a b)
  (and (= (string-length a) (string-length b))
       (let ((pa (open-input-string a)) (pb (open-input-string b)))
         (let loop ()
           (let ((ca (read-char pa)) (cb (read-char pb)))
             (cond ((eof-object? ca) #t)
                   ((char=? (char-downcase ca) (char-downcase cb)) (loop))
                   (else #f)))))))

(define (score-word w i)
  (let ((s (string->symbol w)) (n 0))
    (if (samestring? (symbol->string s) w) (set! n (+ n 1)))
    (let loop ((p probes))
      (if (not (null? p))
          (begin
            (if (samestring? w (car p)) (set! n (+ n 3)))
            (loop (cdr p)))))
    (if (memq s probesyms) (set! n (+ n 5)))
    (if (eq? s 'lamp) (set! n (+ n 7)))
    (* n i)))

(define (one-round k)
  (let loop ((l words) (i 1) (s 0))
    (if (null? l)
        s
        (loop (cdr l) (+ i 1) (modulo (+ s (score-word (car l) (+ i k))) 1000003)))))

(define (rounds n k)
  (let loop ((n n) (k k) (s 0))
    (if (= n 0)
        s
        (loop (- n 1) (+ k 1) (modulo (+ (* s 7) (one-round k)) 1000003)))))

(define total 0)"""]
    for r in range(rounds):
        out.append("(set! total (modulo (+ (* total 31) (rounds %d %d)) 1000003))" % (per, r * per))
    out.append('(display total) (newline)')
    return "\n".join(out) + "\n"

def lua():
    q = lambda ws: ", ".join('"%s"' % w for w in ws)
    out = ["-- strings: comparison of strings without regard to case and lookups of",
           "-- the words; Lua strings are interned, so a string is its own symbol.", "",
           "words = {%s}" % q(words),
           "probes = {%s}" % q(probes),
           "probesyms = {%s}" % q(probes), "",
           """function samestring(a, b)
  return a:lower() == b:lower()
end

function member(x, t)
  for _, y in ipairs(t) do
    if y == x then return true end
  end
  return false
end

function score_word(w, i)
  local s = w  -- the symbol for w
  local n = 0
  if samestring(tostring(s), w) then n = n + 1 end
  for _, p in ipairs(probes) do
    if samestring(w, p) then n = n + 3 end
  end
  if member(s, probesyms) then n = n + 5 end
  if s == "lamp" then n = n + 7 end
  return n * i
end

function one_round(k)
  local s = 0
  for i, w in ipairs(words) do
    s = (s + score_word(w, i + k)) % 1000003
  end
  return s
end

function rounds(n, k)
  local s = 0
  while n ~= 0 do
    s = (s * 7 + one_round(k)) % 1000003
    k = k + 1
    n = n - 1
  end
  return s
end

total = 0"""]
    for r in range(rounds):
        out.append("total = (total * 31 + rounds(%d, %d)) %% 1000003" % (per, r * per))
    out.append('print(total)')
    return "\n".join(out) + "\n"

def py():
    q = lambda ws: ", ".join('"%s"' % w for w in ws)
    out = ["# strings: conversion between strings and interned symbols (sys.intern,",
           "# str), comparison without regard to case, and lookups of the symbols.", "",
           "import sys", "",
           "words = [%s]" % q(words),
           "probes = [%s]" % q(probes),
           "probesyms = [sys.intern(p) for p in probes]", "",
           """def samestring(a, b):
    return a.lower() == b.lower()

def score_word(w, i):
    s = sys.intern(w)
    n = 0
    if samestring(str(s), w):
        n += 1
    for p in probes:
        if samestring(w, p):
            n += 3
    if s in probesyms:
        n += 5
    if s is probesyms[0]:
        n += 7
    return n * i

def one_round(k):
    s = 0
    i = 1
    for w in words:
        s = (s + score_word(w, i + k)) % 1000003
        i += 1
    return s

def rounds(n, k):
    s = 0
    while n != 0:
        s = (s * 7 + one_round(k)) % 1000003
        k += 1
        n -= 1
    return s

total = 0"""]
    for r in range(rounds):
        out.append("total = (total * 31 + rounds(%d, %d)) %% 1000003" % (per, r * per))
    out.append('print(total)')
    return "\n".join(out) + "\n"

import sys
for ext, f in (("vl", vl), ("scm", scm), ("lua", lua), ("py", py)):
    open(sys.argv[1] + "/strings." + ext, "w").write(f())
