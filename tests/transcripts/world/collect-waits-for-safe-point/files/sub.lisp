(collect)
(print "inside\n")
