; b
;
;
;
;
(print "in b\n")
(print "b
line\n")
