; label operands that lie in the image in another order than in the
; source each get the address of the label they name
.org 0200h
  jmp @A
.org 0100h
  call @B
.org 0300h
A:
  nop
B:
  mov HL,@A
