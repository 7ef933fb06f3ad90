.org 0150h
.org 10h
  .db AAh
.org 0180h
.org 255d
  .db BBh
.org 00000001b
  .db CCh
.org @x
.org 49152d
.org FFF0h
.org 20h
  .db DDh
.org 0300h 10h
  .db EEh
