; world: the game engine played on the generated worlds, in Scheme (for
; both TinyScheme and Guile).  It does what the VOSAS engine and its
; sentence matcher do: the longest sentence pattern wins, every object of
; the tree is tested against each phrase, every combination of matching
; objects is offered to the action's condition, and the player is asked
; which object is meant.
;
; Strings are neither indexed nor compared here (string-ref, string=? and
; equal? on strings fail in the packaged TinyScheme): words are symbols,
; built through string ports, and compared with eq?.
;
; usage: tinyscheme engine.scm world.scm < script.txt

; --- objects and classes

; an object is a mutable list (name class properties parent child sibling);
; properties are an association list, the object's own first, then its
; classes', a class being (name superclass properties)
(define (make-obj name class props) (list name class props #f #f #f))
(define (obj-name o) (car o))
(define (obj-class o) (cadr o))
(define (obj-props o) (caddr o))
(define (obj-parent o) (cadddr o))
(define (obj-child o) (car (cddddr o)))
(define (obj-sibling o) (cadr (cddddr o)))
(define (set-parent! o v) (set-car! (cdddr o) v))
(define (set-child! o v) (set-car! (cddddr o) v))
(define (set-sibling! o v) (set-car! (cdr (cddddr o)) v))

(define (class-property c name)
  (and c (or (assq name (caddr c)) (class-property (cadr c) name))))
(define (getprop o name)
  (let ((p (or (assq name (obj-props o)) (class-property (obj-class o) name))))
    (and p (cdr p))))
(define (setprop o name v)
  (let ((p (assq name (obj-props o))))
    (if p
        (set-cdr! p v)
        (set-car! (cddr o) (cons (cons name v) (obj-props o))))))

(define thing (list 'thing #f (list (cons 'portable 0) (cons 'holder 0) (cons 'surface 0) (cons 'npc 0))))
(define room (list 'room #f (list (cons 'isroom 1))))
(define item (list 'item thing (list (cons 'portable 1))))
(define food (list 'food item (list (cons 'edible 1))))
(define book (list 'book item (list (cons 'readable 1))))
(define clothing (list 'clothing item (list (cons 'wearable 1) (cons 'worn 0))))
(define key (list 'key item (list (cons 'opens 1))))
(define box (list 'box item (list (cons 'holder 1) (cons 'isopen 1) (cons 'locked 0))))
(define container (list 'container thing (list (cons 'holder 1) (cons 'isopen 0) (cons 'locked 0))))
(define supporter (list 'supporter thing (list (cons 'surface 1))))
(define person (list 'person thing (list (cons 'npc 1))))
(define player-class (list 'player thing '()))

(define root (make-obj 'megaverse*** #f '()))

; depth first: an object, then what it holds, then its next siblings
(define (find-object name o)
  (and o
       (if (eq? (obj-name o) name)
           o
           (or (find-object name (obj-child o))
               (find-object name (obj-sibling o))))))

(define (unlink o)
  (let ((p (obj-parent o)))
    (if (eq? (obj-child p) o)
        (set-child! p (obj-sibling o))
        (let loop ((c (obj-child p)))
          (if (eq? (obj-sibling c) o)
              (set-sibling! c (obj-sibling o))
              (loop (obj-sibling c)))))))

(define (move o dest)
  (unlink o)
  (set-parent! o dest)
  (set-sibling! o (obj-child dest))
  (set-child! dest o))

(define (destroy o)
  (unlink o)
  (set-parent! o #f)
  (set-sibling! o #f))

(define (copy-alist l)
  (if (null? l) '() (cons (cons (caar l) (cdar l)) (copy-alist (cdr l)))))

; one object of the world: its parent is looked up by name
(define (O name parent class props)
  (let ((o (make-obj name class (copy-alist props)))
        (p (if parent (find-object parent root) root)))
    (set-parent! o p)
    (set-sibling! o (obj-child p))
    (set-child! p o)))

; --- player sentences

(define stdin (open-input-file "/dev/stdin"))

(define (word-char? c)
  (or (char-alphabetic? c) (char-numeric? c) (char=? c #\-) (char=? c #\')
      (> (char->integer c) 127)))

(define (read-sentence)
  (display "\n> ")
  (let ((c (read-char stdin)))
    (if (eof-object? c) (quit))
    (read-words c '())))

(define (read-words c acc)
  (cond ((or (eof-object? c) (char=? c #\newline)) (reverse acc))
        ((char-whitespace? c) (read-words (read-char stdin) acc))
        ((word-char? c) (read-word c (open-output-string) acc))
        (else
         (let ((port (open-output-string)))
           (write-char c port)
           (read-words (read-char stdin) (cons (string->symbol (get-output-string port)) acc))))))

(define (read-word c port acc)
  (if (and (not (eof-object? c)) (word-char? c))
      (begin
        (write-char (char-downcase c) port)
        (read-word (read-char stdin) port acc))
      (read-words c (cons (string->symbol (get-output-string port)) acc))))

(define articles '(a an the of))

(define (integer-word? w)
  (let ((n (string->number (symbol->string w))))
    (and n (exact? n) (integer? n))))

(define (ends? s e)
  (let ((n (string-length s)))
    (and (> n 2) (eq? (string->symbol (substring s (- n 2) n)) e))))

(define (plural? w s ending)
  (eq? w (string->symbol (string-append s ending))))

(define (match-plurality noun w)
  (or (eq? w noun)
      (let ((s (symbol->string noun)))
        (or (plural? w s "s")
            (plural? w s "es")
            (and (ends? s 'fe) (plural? w (substring s 0 (- (string-length s) 2)) "ves"))
            (and (ends? s 'us) (plural? w (substring s 0 (- (string-length s) 2)) "i"))
            (and (ends? s 'ex) (plural? w (substring s 0 (- (string-length s) 2)) "ices"))))))

(define (any-noun? nouns w)
  (and (pair? nouns)
       (or (match-plurality (car nouns) w) (any-noun? (cdr nouns) w))))

; 1 for a noun of o, 2 for an adjective, 0 for neither
(define (match-word w o)
  (if (any-noun? (getprop o 'nouns) w)
      1
      (let ((adjectives (getprop o 'adjectives)))
        (if (and (pair? adjectives) (memq w adjectives)) 2 0))))

; --- actions and the matcher

; an action is (name patterns condition code); in a pattern a slot is the
; number of its role: 0 actor, 1 subject, 2 instrument, 3 location
(define actions '())
(define (action name patterns condition code)
  (set! actions (append actions (list (list name patterns condition code)))))

(define words (list #f #f #f #f))     ; the words of each role's phrase
(define ptr (list #f #f #f #f))       ; the object of each role
(define quant (list #f #f #f #f))     ; the quantity of each role, while conditions run
(define (actor) (car ptr))
(define (subj) (cadr ptr))
(define (instr) (caddr ptr))
(define (loc) (cadddr ptr))
(define (set-nth! l k v) (set-car! (list-tail l k) v))

; (length . slots) for a complete match, else #f
(define (walk p s len slots)
  (cond ((null? s) (and (null? p) (cons len slots)))
        ((null? p) #f)
        ((symbol? (car p)) (and (eq? (car p) (car s)) (walk (cdr p) (cdr s) (+ len 1) slots)))
        ((null? (cdr p)) (cons (+ len 1) (+ slots 1)))
        (else
         (let ((rest (memq (cadr p) (cdr s))))
           (and rest (walk (cddr p) (cdr rest) (+ len 2) (+ slots 1)))))))

(define (words-before s rest)
  (if (eq? s rest) '() (cons (car s) (words-before (cdr s) rest))))

(define (bind-slots p s)
  (cond ((or (null? p) (null? s)) #t)
        ((symbol? (car p)) (bind-slots (cdr p) (cdr s)))
        ((null? (cdr p)) (set-nth! words (car p) s))
        (else
         (let ((rest (memq (cadr p) (cdr s))))
           (set-nth! words (car p) (words-before s rest))
           (bind-slots (cddr p) (cdr rest))))))

(define chosen #f)
(define found '())    ; the candidates, the last found first

(define (bind-search k)
  (if (< k 4)
      (object-search k root)
      (if ((caddr chosen))
          (set! found (cons (list (car ptr) (cadr ptr) (caddr ptr) (cadddr ptr)) found)))))

(define (object-search k o)
  (let ((phrase (list-ref words k)))
    (if (not phrase)
        (bind-search (+ k 1))
        (search-siblings k o phrase))))

; (nouns . quantity) when the phrase fits o, else #f
(define (scan-phrase phrase ws o q nouns)
  (cond ((null? ws) (cons nouns q))
        ((or (eq? (car ws) 'all) (integer-word? (car ws)))
         (if (and q (not (eq? q 'all)))
             (begin
               (display "There are too many numbers in \"")
               (display-words phrase)
               (display "\".\n")
               (scan-phrase phrase (cdr ws) o q nouns))
             (scan-phrase phrase (cdr ws) o
                          (if (eq? (car ws) 'all) 'all (string->number (symbol->string (car ws))))
                          nouns)))
        ((memq (car ws) articles) (scan-phrase phrase (cdr ws) o q nouns))
        (else
         (let ((m (match-word (car ws) o)))
           (cond ((= m 0) #f)
                 ((= m 1) (scan-phrase phrase (cdr ws) o q (+ nouns 1)))
                 (else (scan-phrase phrase (cdr ws) o q nouns)))))))

(define (display-words ws)
  (if (pair? ws)
      (begin
        (display (car ws))
        (if (pair? (cdr ws)) (display " "))
        (display-words (cdr ws)))))

(define (search-siblings k o phrase)
  (if o
      (let ((fit (scan-phrase phrase phrase o #f 0)))
        (if (and fit (>= (car fit) 1))
            (begin
              (set-nth! ptr k o)
              (set-nth! quant k (cdr fit))
              (bind-search (+ k 1))
              (set-nth! ptr k #f)
              (set-nth! quant k #f)))
        (object-search k (obj-child o))
        (search-siblings k (obj-sibling o) phrase))))

(define (object-vs-sentence o answer nouns)
  (cond ((null? answer) (>= nouns 1))
        ((memq (car answer) articles) (object-vs-sentence o (cdr answer) nouns))
        (else
         (let ((m (match-word (car answer) o)))
           (cond ((= m 1) (object-vs-sentence o (cdr answer) (+ nouns 1)))
                 ((= m 2) (object-vs-sentence o (cdr answer) nouns))
                 ((or (eq? (car answer) 'all) (integer-word? (car answer)))
                  (object-vs-sentence o (cdr answer) nouns))
                 (else #f))))))

(define (seen? o cands role)
  (and (pair? cands)
       (or (eq? (list-ref (car cands) role) o) (seen? o (cdr cands) role))))

; the objects of the role, each named at its last place in the list
(define (named-objects cands role)
  (cond ((null? cands) '())
        ((seen? (list-ref (car cands) role) (cdr cands) role) (named-objects (cdr cands) role))
        (else (cons (list-ref (car cands) role) (named-objects (cdr cands) role)))))

(define (name-objects named c rem)
  (if (pair? named)
      (begin
        (PrintObjectName (car named))
        (let ((rem (- rem 1)))
          (cond ((= rem 1) (display (if (> c 2) ", or " " or ")))
                ((> rem 1) (display ", ")))
          (name-objects (cdr named) c rem)))))

(define (first-answered cands role answer)
  (cond ((null? cands) #f)
        ((object-vs-sentence (list-ref (car cands) role) answer 0) (list-ref (car cands) role))
        (else (first-answered (cdr cands) role answer))))

(define (keep-with cands role o)
  (cond ((null? cands) '())
        ((eq? (list-ref (car cands) role) o) (cons (car cands) (keep-with (cdr cands) role o)))
        (else (keep-with (cdr cands) role o))))

; ask role by role; the result is the candidates left, or (answer . sentence)
; when an answer names none of the objects and is to be matched anew
(define (ask cands role)
  (if (= role 4)
      cands
      (if (not (list-ref (car cands) role))
          (ask cands (+ role 1))
          (let* ((named (named-objects cands role))
                 (c (length named)))
            (if (< c 2)
                (ask cands (+ role 1))
                (begin
                  (display "\nWhich do you mean, ")
                  (name-objects named c c)
                  (display "?\n")
                  (let* ((answer (read-sentence))
                         (pick (first-answered cands role answer)))
                    (if pick
                        (ask (keep-with cands role pick) (+ role 1))
                        (cons 'answer answer)))))))))

(define (choose-pattern acts best best-len best-slots)
  (if (null? acts)
      best
      (choose-in (car acts) (cadr (car acts)) acts best best-len best-slots)))

(define (choose-in act pats acts best best-len best-slots)
  (if (null? pats)
      (choose-pattern (cdr acts) best best-len best-slots)
      (let ((m (walk (car pats) sentence 0 0)))
        (if (and m (or (> (car m) best-len) (and (= (car m) best-len) (< (cdr m) best-slots))))
            (choose-in act (cdr pats) acts (cons act (car pats)) (car m) (cdr m))
            (choose-in act (cdr pats) acts best best-len best-slots)))))

(define sentence '())

(define (matcher the-actor s)
  (set! words (list #f #f #f #f))
  (set! ptr (list #f #f #f #f))
  (set! quant (list #f #f #f #f))
  (set! sentence s)
  (let ((best (choose-pattern actions #f -1 0)))
    (if (not best)
        (begin (display "no matching pattern found\n") #f)
        (let ((act (car best)))
          (set! chosen act)
          (bind-slots (cdr best) s)
          (set-nth! ptr 0 the-actor)
          (set! found '())
          (bind-search 0)
          (let ((cands found))
            (set! found '())
            (cond ((null? cands)
                   (display "I'm not sure what you're referring to.\n")
                   #f)
                  ((null? (cdr cands)) (run act (car cands)))
                  (else
                   (let ((left (ask cands 0)))
                     (cond ((eq? (car left) 'answer) (matcher the-actor (cdr left)))
                           ((null? (cdr left)) (run act (car left)))
                           (else
                            (display "I'm still not sure what you are referring to.\n")
                            #f))))))))))

(define (run act cand)
  (set! ptr (list (car cand) (cadr cand) (caddr cand) (cadddr cand)))
  ((cadddr act)))

(define (parser the-actor s)
  (newline)
  (matcher the-actor s))

; --- the game

(define player #f)
(define score 0)
(define turns 0)
(define fails 0)

(define (PrintObjectName o)
  (display "the ")
  (display (getprop o 'desc)))

(define (bump k o)
  (set! score (modulo (+ (* score 31) k (if o (getprop o 'id) 0)) 1000003))
  #t)

(define (held o) (eq? (obj-parent o) player))

(define (reachable p)
  (let ((r (obj-parent player)))
    (cond ((eq? p r) #t)
          ((eq? p player) #t)
          ((and (eqv? (getprop p 'holder) 1) (eqv? (getprop p 'isopen) 1))
           (or (eq? (obj-parent p) r) (eq? (obj-parent p) player)))
          ((eqv? (getprop p 'surface) 1) (eq? (obj-parent p) r))
          (else #f))))

(define (visible o) (reachable (obj-parent o)))

(define (list-contents o)
  (let loop ((c (obj-child o)) (n 0))
    (cond ((not c) n)
          ((eq? c player) (loop (obj-sibling c) n))
          (else
           (display "You see ")
           (PrintObjectName c)
           (display ".\n")
           (set! score (modulo (+ (* score 7) (getprop c 'id)) 1000003))
           (loop (obj-sibling c) (+ n 1))))))

(define (look-room)
  (display "You are in ")
  (display (getprop (obj-parent player) 'desc))
  (display ".\n")
  (list-contents (obj-parent player)))

(define (go dir)
  (let ((there (getprop (obj-parent player) dir)))
    (if there
        (begin
          (move player (find-object there root))
          (look-room)
          (bump 13 (obj-parent player)))
        (begin (display "You can't go that way.\n") (bump 14 #f)))))

(define (always) #t)

(action 'look '((look) (l)) always
  (lambda () (look-room) (bump 1 #f)))

(action 'examine '((examine 1) (x 1) (look at 1))
  (lambda () (visible (subj)))
  (lambda ()
    (display "You see nothing special about ")
    (PrintObjectName (subj))
    (display ".\n")
    (bump 2 (subj))))

(action 'take '((take 1) (get 1) (pick up 1))
  (lambda () (and (visible (subj)) (eqv? (getprop (subj) 'portable) 1) (not (held (subj)))))
  (lambda () (move (subj) player) (display "Taken.\n") (bump 3 (subj))))

(action 'drop '((drop 1) (put down 1))
  (lambda () (held (subj)))
  (lambda () (move (subj) (obj-parent player)) (display "Dropped.\n") (bump 4 (subj))))

(action 'put-in '((put 1 in 3) (put 1 into 3) (insert 1 into 3))
  (lambda ()
    (and (held (subj))
         (visible (loc))
         (eqv? (getprop (loc) 'holder) 1)
         (eqv? (getprop (loc) 'isopen) 1)
         (not (eq? (subj) (loc)))))
  (lambda ()
    (move (subj) (loc))
    (display "You put ")
    (PrintObjectName (subj))
    (display " in ")
    (PrintObjectName (loc))
    (display ".\n")
    (bump 5 (subj))
    (bump 50 (loc))))

(action 'put-on '((put 1 on 3))
  (lambda () (and (held (subj)) (visible (loc)) (eqv? (getprop (loc) 'surface) 1)))
  (lambda ()
    (move (subj) (loc))
    (display "Done.\n")
    (bump 6 (subj))
    (bump 60 (loc))))

(action 'look-in '((look in 1) (search 1))
  (lambda ()
    (and (visible (subj))
         (or (eqv? (getprop (subj) 'holder) 1) (eqv? (getprop (subj) 'surface) 1))))
  (lambda ()
    (if (and (eqv? (getprop (subj) 'holder) 1) (eqv? (getprop (subj) 'isopen) 0))
        (begin (display "It is closed.\n") (bump 70 (subj)))
        (begin (list-contents (subj)) (bump 7 (subj))))))

(action 'open '((open 1))
  (lambda ()
    (and (visible (subj)) (eqv? (getprop (subj) 'holder) 1) (eqv? (getprop (subj) 'isopen) 0)))
  (lambda ()
    (if (eqv? (getprop (subj) 'locked) 1)
        (begin (display "It is locked.\n") (bump 80 (subj)))
        (begin (setprop (subj) 'isopen 1) (display "Opened.\n") (bump 8 (subj))))))

(action 'close '((close 1) (shut 1))
  (lambda ()
    (and (visible (subj)) (eqv? (getprop (subj) 'holder) 1) (eqv? (getprop (subj) 'isopen) 1)))
  (lambda () (setprop (subj) 'isopen 0) (display "Closed.\n") (bump 9 (subj))))

(action 'give '((give 1 to 3) (offer 1 to 3))
  (lambda () (and (held (subj)) (visible (loc)) (eqv? (getprop (loc) 'npc) 1)))
  (lambda ()
    (move (subj) (loc))
    (PrintObjectName (loc))
    (display " accepts ")
    (PrintObjectName (subj))
    (display ".\n")
    (bump 10 (subj))
    (bump 100 (loc))))

(action 'show '((show 1 to 3))
  (lambda () (and (held (subj)) (visible (loc)) (eqv? (getprop (loc) 'npc) 1)))
  (lambda ()
    (PrintObjectName (loc))
    (display " is not impressed.\n")
    (bump 11 (subj))
    (bump 110 (loc))))

(action 'inventory '((inventory) (i) (take inventory)) always
  (lambda ()
    (if (= (list-contents player) 0) (display "You carry nothing.\n"))
    (bump 12 #f)))

(action 'north '((go north) (north) (n)) always (lambda () (go 'north)))
(action 'south '((go south) (south) (s)) always (lambda () (go 'south)))

(action 'peruse '((read 1))
  (lambda () (and (visible (subj)) (getprop (subj) 'readable)))
  (lambda ()
    (display "It reads: ")
    (display (getprop (subj) 'text))
    (display ".\n")
    (bump 15 (subj))))

(action 'eat '((eat 1))
  (lambda () (and (held (subj)) (getprop (subj) 'edible)))
  (lambda ()
    (display "Eaten.\n")
    (bump 16 (subj))
    (destroy (subj))
    (bump 16 #f)))

(action 'wear '((wear 1) (put on 1))
  (lambda ()
    (and (held (subj)) (getprop (subj) 'wearable) (eqv? (getprop (subj) 'worn) 0)))
  (lambda () (setprop (subj) 'worn 1) (display "You put it on.\n") (bump 17 (subj))))

(action 'remove '((remove 1) (take off 1))
  (lambda ()
    (and (held (subj)) (getprop (subj) 'wearable) (eqv? (getprop (subj) 'worn) 1)))
  (lambda () (setprop (subj) 'worn 0) (display "You take it off.\n") (bump 18 (subj))))

(action 'unlock '((unlock 1 with 2))
  (lambda ()
    (and (visible (subj))
         (eqv? (getprop (subj) 'locked) 1)
         (held (instr))
         (eqv? (getprop (subj) 'keyid) (getprop (instr) 'id))))
  (lambda () (setprop (subj) 'locked 0) (display "Unlocked.\n") (bump 19 (subj))))

(action 'lock '((lock 1 with 2))
  (lambda ()
    (and (visible (subj))
         (eqv? (getprop (subj) 'holder) 1)
         (eqv? (getprop (subj) 'locked) 0)
         (eqv? (getprop (subj) 'isopen) 0)
         (held (instr))
         (eqv? (getprop (subj) 'keyid) (getprop (instr) 'id))))
  (lambda () (setprop (subj) 'locked 1) (display "Locked.\n") (bump 20 (subj))))

(action 'wait '((wait) (z)) always
  (lambda () (display "Time passes.\n") (bump 21 #f)))

(action 'score '((score)) always
  (lambda ()
    (display (modulo (+ score (* turns 1000) fails) 1000003))
    (newline)
    #t))

(define (game-loop)
  (if (parser player (read-sentence))
      (set! turns (+ turns 1))
      (set! fails (+ fails 1)))
  (game-loop))

; called at the end of the world file
(define (play)
  (set! player (find-object 'player root))
  (game-loop))
