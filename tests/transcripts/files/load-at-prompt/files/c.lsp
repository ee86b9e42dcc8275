(set c1 1)
(print "in c\n")
(exit)
(set c2 2)
