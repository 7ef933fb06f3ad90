.org 0150h
Start:
  jmp @End          ; forward reference
  jmp 0150h         ; no label: does not disturb the pairing
  call @start       ; names are case-insensitive
C:                  ; a label may be named like a register
  mov BC,@Table
  ld HL,@Table
  ldi DE,@Table
  mov SP,@c
  jz @Loop
Loop:
  nop
Table:
  .db 01h
End:
  ret
