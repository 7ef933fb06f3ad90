.equ !SPEED 03h
.equ !BASE C000h
.equ !BIG 49152d
.equ SPEED 03h
.equ !speed 04h
.equ !BIN 00000011b
.equ !DEC 010d
.equ !X 01h 02h
  mov A,!NEXT
.equ !NEXT 05h
  mov A,!SPEED
  mov HL,!BASE
  mov B,!DEC
  mov C,!X
.equ !W 1100000000000000b
.equ
  mov D,!BIN
