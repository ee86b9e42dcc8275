(print "a start\n")
(load "b.lsp") (print "a after b\n")
(print "a
end\n")
(print "a last\n")
