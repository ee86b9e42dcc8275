; lists: building, walking, reversing and merge-sorting lists of numbers,
; with the list primitives (length, list-ref, member, append) on the results.

; n pseudo-random numbers below 65537, newest first
(define (make-random n seed)
  (let loop ((l '()) (x seed) (i 0))
    (if (>= i n)
        l
        (let ((x2 (modulo (+ (* x 75) 74) 65537)))
          (loop (cons x2 l) x2 (+ i 1))))))

(define (rev l)
  (let loop ((l l) (r '()))
    (if (null? l)
        r
        (loop (cdr l) (cons (car l) r)))))

; the elements of r, reversed, in front of tail
(define (append-rev r tail)
  (if (null? r)
      tail
      (append-rev (cdr r) (cons (car r) tail))))

; deal the elements alternately into two lists: (a . b)
(define (split l)
  (let loop ((l l) (a '()) (b '()))
    (cond ((null? l) (cons a b))
          ((null? (cdr l)) (cons (cons (car l) a) b))
          (else (loop (cddr l) (cons (car l) a) (cons (cadr l) b))))))

(define (merge a b)
  (let loop ((a a) (b b) (r '()))
    (cond ((null? a) (append-rev r b))
          ((null? b) (append-rev r a))
          ((<= (car a) (car b)) (loop (cdr a) b (cons (car a) r)))
          (else (loop a (cdr b) (cons (car b) r))))))

(define (msort l)
  (if (or (null? l) (null? (cdr l)))
      l
      (let ((p (split l)))
        (merge (msort (car p)) (msort (cdr p))))))

; sum of position * element, positions from 1
(define (weigh l)
  (let loop ((l l) (s 0) (i 1))
    (if (null? l)
        s
        (loop (cdr l) (modulo (+ s (* i (car l))) 1000003) (+ i 1)))))

(define (one-round n seed)
  (let* ((l (make-random n seed))
         (s (msort l)))
    (modulo (+ (weigh s)
               (length s)
               (list-ref s (quotient n 2))
               (length (member (list-ref l 10) s))
               (weigh (rev (append l s))))
            1000003)))

(define total 0)
(set! total (modulo (+ (* total 31) (one-round 2000 1)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 2)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 3)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 4)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 5)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 6)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 7)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 8)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 9)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 10)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 11)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 12)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 13)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 14)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 15)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 16)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 17)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 18)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 19)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 20)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 21)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 22)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 23)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 24)) 1000003))
(set! total (modulo (+ (* total 31) (one-round 2000 25)) 1000003))
(display total) (newline)
