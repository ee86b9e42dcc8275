(class w nil nil nil)
(class k63 (w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w w) ((p . 1)) nil)
(object o nil (k63) nil nil)
