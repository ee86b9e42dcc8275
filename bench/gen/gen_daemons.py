#!/usr/bin/env python3
"""Writes the "daemons" program in the four languages (daemons.vl, .scm, .lua, .py).

daemons: daemon cycles, each daemon owned by an object and keeping its
state in its own parameters.

usage: gen_daemons.py OUTDIR   (the files in programs/daemons were written by it)
"""
import sys
D = 20
T = 30000

def vl():
    out = ["; daemons: daemon cycles.  Twenty worker daemons, each owned by an object",
           "; whose property it reads through self, keep their state in their own",
           "; parameters and allocate a little every turn, so the collector runs",
           "; between cycles; a last daemon ends the game after %d cycles." % T, "",
           "(object field nil nil nil nil)"]
    for k in range(1, D + 1):
        out.append("(object c%d field nil ((rate . %d)) nil)" % (k, k % 5 + 1))
    out.append("""
(set total 0)
(set trail nil)

(daemon worker (acc count)
  (set acc (mod (add (mul acc 31) (getprop self 'rate) count) 1000003))
  (set count (add1 count))
  (set total (mod (add total acc) 1000003))
  (set trail (list acc count)))

(daemon master (turns)
  (set turns (add1 turns))
  (if (>= turns @T@)
      (begin (print total "\\n") (terminate))))
""".replace("@T@", str(T)))
    for k in range(1, D + 1):
        out.append("(spawn (findobject 'c%d) worker %d 0)" % (k, k))
    out.append("(spawn nil master 0)")
    return "\n".join(out) + "\n"

def scm():
    out = ["; daemons: daemon cycles.  Twenty worker daemons, each owned by an object",
           "; (an association list) whose property it reads, keep their state in",
           "; their own frame (a mutable list) and allocate a little every turn; a",
           "; last daemon ends the game after %d cycles." % T, "",
           """; a daemon is (procedure owner frame)
(define daemons '())
(define done #f)
(define (spawn owner proc . args)
  (set! daemons (append daemons (list (list proc owner args)))))
(define (getprop o name) (cdr (assq name o)))

(define total 0)
(define trail '())

(define (worker self frame)
  (let ((acc (car frame)) (count (cadr frame)))
    (set! acc (modulo (+ (* acc 31) (getprop self 'rate) count) 1000003))
    (set! count (+ count 1))
    (set! total (modulo (+ total acc) 1000003))
    (set! trail (list acc count))
    (set-car! frame acc)
    (set-car! (cdr frame) count)))

(define (master self frame)
  (set-car! frame (+ (car frame) 1))
  (if (>= (car frame) @T@)
      (begin (display total) (newline) (set! done #t))))

; one cycle: every daemon once, in order of creation, until one ends the game
(define (run-daemons l)
  (if (and (pair? l) (not done))
      (let ((d (car l)))
        ((car d) (cadr d) (caddr d))
        (run-daemons (cdr l)))))
(define (game-loop)
  (run-daemons daemons)
  (if (not done) (game-loop)))
""".replace("@T@", str(T))]
    for k in range(1, D + 1):
        out.append("(define c%d (list (cons 'rate %d)))" % (k, k % 5 + 1))
    for k in range(1, D + 1):
        out.append("(spawn c%d worker %d 0)" % (k, k))
    out.append("(spawn #f master 0)")
    out.append("(game-loop)")
    return "\n".join(out) + "\n"

def lua():
    out = ["-- daemons: daemon cycles.  Twenty worker daemons, each owned by an object",
           "-- whose field it reads, keep their state in their own frame and allocate",
           "-- a little every turn; a last daemon ends the game after %d cycles." % T, "",
           """-- a daemon is {proc, owner, frame}
daemons = {}
done = false
function spawn(owner, proc, ...)
  daemons[#daemons + 1] = {proc, owner, {...}}
end

total = 0
trail = nil

function worker(self, frame)
  local acc, count = frame[1], frame[2]
  acc = (acc * 31 + self.rate + count) % 1000003
  count = count + 1
  total = (total + acc) % 1000003
  trail = {acc, count}
  frame[1], frame[2] = acc, count
end

function master(self, frame)
  frame[1] = frame[1] + 1
  if frame[1] >= @T@ then
    print(total)
    done = true
  end
end

function game_loop()
  while not done do
    for _, d in ipairs(daemons) do
      d[1](d[2], d[3])
      if done then break end
    end
  end
end
""".replace("@T@", str(T))]
    for k in range(1, D + 1):
        out.append("c%d = {rate = %d}" % (k, k % 5 + 1))
    for k in range(1, D + 1):
        out.append("spawn(c%d, worker, %d, 0)" % (k, k))
    out.append("spawn(nil, master, 0)")
    out.append("game_loop()")
    return "\n".join(out) + "\n"

def py():
    out = ["# daemons: daemon cycles.  Twenty worker daemons, each owned by an object",
           "# whose attribute it reads, keep their state in their own frame and",
           "# allocate a little every turn; a last daemon ends the game after %d cycles." % T, "",
           """class Thing:
    def __init__(self, **props):
        self.__dict__.update(props)

# a daemon is [procedure, owner, frame]
daemons = []
done = False
def spawn(owner, proc, *args):
    daemons.append([proc, owner, list(args)])

total = 0
trail = None

def worker(self, frame):
    global total, trail
    acc, count = frame
    acc = (acc * 31 + self.rate + count) % 1000003
    count += 1
    total = (total + acc) % 1000003
    trail = [acc, count]
    frame[0], frame[1] = acc, count

def master(self, frame):
    global done
    frame[0] += 1
    if frame[0] >= @T@:
        print(total)
        done = True

def game_loop():
    while not done:
        for d in daemons:
            d[0](d[1], d[2])
            if done:
                break
""".replace("@T@", str(T))]
    for k in range(1, D + 1):
        out.append("c%d = Thing(rate=%d)" % (k, k % 5 + 1))
    for k in range(1, D + 1):
        out.append("spawn(c%d, worker, %d, 0)" % (k, k))
    out.append("spawn(None, master, 0)")
    out.append("game_loop()")
    return "\n".join(out) + "\n"

for ext, f in (("vl", vl), ("scm", scm), ("lua", lua), ("py", py)):
    open(sys.argv[1] + "/daemons." + ext, "w").write(f())
