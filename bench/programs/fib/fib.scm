; fib: doubly recursive calls with small integer arithmetic.
(define (fib n)
  (if (< n 2)
      n
      (+ (fib (- n 1)) (fib (- n 2)))))

(define total 0)
(set! total (modulo (+ total (fib 25)) 1000003))
(set! total (modulo (+ total (fib 26)) 1000003))
(set! total (modulo (+ total (fib 27)) 1000003))
(set! total (modulo (+ total (fib 27)) 1000003))
(display total) (newline)
