(collect)
(print "after\n")
