(object box nil nil ((weight . 3)) nil)
(object coin box nil nil nil)
(object key hall nil nil nil)
