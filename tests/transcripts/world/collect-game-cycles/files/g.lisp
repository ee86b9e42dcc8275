(function tick (n) (set n (+ n 1)) (if (= n 3) (terminate)))
(spawn nil tick 1)
