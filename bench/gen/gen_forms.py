#!/usr/bin/env python3
"""Writes the "forms" program in the four languages: many small top-level
forms (assignments, function definitions and redefinitions, calls, local
bindings, conditionals, list cells), read and evaluated one by one.

usage: gen_forms.py OUTDIR [COUNT]
"""
import os
import sys

FUNCS = 50      # distinct function names; later definitions replace earlier ones


def forms(count):
    """Yield (kind, i, j) for each form; j names a function."""
    for i in range(count):
        kind = i % 8
        j = (i // 8) % FUNCS
        yield kind, i, j


def header(count):
    return ("many small top-level forms (%d): assignments, function definitions "
            "and redefinitions, calls, local bindings, conditionals and list cells" % count)


def vl(count):
    out = ["; forms: " + header(count), "(set a 0)", "(set b 0)", "(set c 0)",
           "(set d 0)", "(set n 0)", "(set l nil)", "(set s nil)"]
    for k in range(FUNCS):
        out.append("(function f%d (x) (mod (add x %d) 1000003))" % (k, k))
    for kind, i, j in forms(count):
        out.append([
            "(set a (mod (add a %d) 1000003))" % i,
            "(function f%d (x) (mod (add (mul x %d) %d) 1000003))" % (j, j % 7 + 2, i),
            "(set a (mod (add a (f%d %d)) 1000003))" % ((j * 7) % FUNCS, i),
            "(let ((x %d) (y (mul %d 2))) (set b (mod (add b x y) 1000003)))" % (i, i),
            "(begin (set n (if (> n 20) 1 (add1 n))) (set l (cons %d (if (= n 1) nil l))))" % i,
            "(if (> a b) (set c (add c 1)) (set c (add c 2)))",
            "(cond ((= (mod a 3) 0) (set d (add d 1))) ((= (mod a 3) 1) (set d (add d 2))) (t (set d (add d 3))))",
            "(set s (list a b (car l)))",
        ][kind])
    out.append('(print (mod (add a b c d n (car l) (nth 2 s)) 1000003) "\\n")')
    return "\n".join(out) + "\n"


def scm(count):
    out = ["; forms: " + header(count), "(define a 0)", "(define b 0)", "(define c 0)",
           "(define d 0)", "(define n 0)", "(define l '())", "(define s '())"]
    for k in range(FUNCS):
        out.append("(define (f%d x) (modulo (+ x %d) 1000003))" % (k, k))
    for kind, i, j in forms(count):
        out.append([
            "(set! a (modulo (+ a %d) 1000003))" % i,
            "(define (f%d x) (modulo (+ (* x %d) %d) 1000003))" % (j, j % 7 + 2, i),
            "(set! a (modulo (+ a (f%d %d)) 1000003))" % ((j * 7) % FUNCS, i),
            "(let ((x %d) (y (* %d 2))) (set! b (modulo (+ b x y) 1000003)))" % (i, i),
            "(begin (set! n (if (> n 20) 1 (+ n 1))) (set! l (cons %d (if (= n 1) '() l))))" % i,
            "(if (> a b) (set! c (+ c 1)) (set! c (+ c 2)))",
            "(cond ((= (modulo a 3) 0) (set! d (+ d 1))) ((= (modulo a 3) 1) (set! d (+ d 2))) (else (set! d (+ d 3))))",
            "(set! s (list a b (car l)))",
        ][kind])
    out.append("(display (modulo (+ a b c d n (car l) (list-ref s 2)) 1000003)) (newline)")
    return "\n".join(out) + "\n"


def lua(count):
    out = ["-- forms: " + header(count),
           "a, b, c, d, n, l, s = 0, 0, 0, 0, 0, nil, nil"]
    for k in range(FUNCS):
        out.append("function f%d(x) return (x + %d) %% 1000003 end" % (k, k))
    for kind, i, j in forms(count):
        out.append([
            "a = (a + %d) %% 1000003" % i,
            "function f%d(x) return (x * %d + %d) %% 1000003 end" % (j, j % 7 + 2, i),
            "a = (a + f%d(%d)) %% 1000003" % ((j * 7) % FUNCS, i),
            "do local x, y = %d, %d * 2; b = (b + x + y) %% 1000003 end" % (i, i),
            "do if n > 20 then n = 1 else n = n + 1 end; if n == 1 then l = {%d, nil} else l = {%d, l} end end" % (i, i),
            "if a > b then c = c + 1 else c = c + 2 end",
            "if a % 3 == 0 then d = d + 1 elseif a % 3 == 1 then d = d + 2 else d = d + 3 end",
            "s = {a, b, l[1]}",
        ][kind])
    out.append("print((a + b + c + d + n + l[1] + s[3]) % 1000003)")
    return "\n".join(out) + "\n"


def py(count):
    out = ["# forms: " + header(count),
           "a = b = c = d = n = 0", "l = s = None"]
    for k in range(FUNCS):
        out.append("def f%d(x): return (x + %d) %% 1000003" % (k, k))
    for kind, i, j in forms(count):
        out.append([
            "a = (a + %d) %% 1000003" % i,
            "def f%d(x): return (x * %d + %d) %% 1000003" % (j, j % 7 + 2, i),
            "a = (a + f%d(%d)) %% 1000003" % ((j * 7) % FUNCS, i),
            "x, y = %d, %d * 2; b = (b + x + y) %% 1000003" % (i, i),
            "n = 1 if n > 20 else n + 1; l = (%d, None if n == 1 else l)" % i,
            "if a > b: c = c + 1\nelse: c = c + 2",
            "if a % 3 == 0: d = d + 1\nelif a % 3 == 1: d = d + 2\nelse: d = d + 3",
            "s = [a, b, l[0]]",
        ][kind])
    out.append("print((a + b + c + d + n + l[0] + s[2]) % 1000003)")
    return "\n".join(out) + "\n"


def main():
    outdir = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 40000
    os.makedirs(outdir, exist_ok=True)
    for ext, write in (("vl", vl), ("scm", scm), ("lua", lua), ("py", py)):
        with open(os.path.join(outdir, "forms." + ext), "w") as f:
            f.write(write(count))


if __name__ == "__main__":
    main()
