Start:
Start:
loop: nop
  nop
hlt
MOV A,B
  nop junk
