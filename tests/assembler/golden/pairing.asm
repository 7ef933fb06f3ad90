; label jumps are paired with the source in image order
.org 0200h
  jmp @A
.org 0100h
  jmp @B
.org 0300h
A:
  nop
B:
  nop
