; subroutine
; Every form the dialect gained for the whole CPU, beside the old ones.
.equ !SPEED 03h
.equ !VECTOR 38h
.equ !LY FF44h
.equ !RAM C000h
.equ !ENTRY 0150h
Start:
  adc B
  adc 05h
  adc !SPEED
  sbc [HL]
  sbc 010d
  sbc !SPEED
  rlc B
  rrc C
  rl D
  rr E
  sla H
  sra L
  srl [HL]
  srl A
  bit [HL].0
  test [HL].7
  res [HL].3
  clr [HL].1
  set [HL].7
  rlca
  rrca
  rla
  rra
  scf
  ccf
  stop
Back:
  jr @Back
  jrz @Ahead
  jrnz @Back
  jrc 0000h
  jrnc @Ahead
  jmp HL
Ahead:
  mov A,[HL+]
  mov [HL+],A
  ld A,[HL-]
  ldi [HL-],A
  mov A,[C]
  mov [C],A
  add SP,FEh
  add SP,!SPEED
  mov HL,SP+05h
  mov HL,SP+!SPEED
  mov A,[!LY]
  mov [!LY],A
  mov A,[!RAM]
  mov [!RAM],SP
  mov A,[@Counter]
  mov [@Counter],A
  mov [@Save],SP
  and !SPEED
  or !SPEED
  xor !SPEED
  cmp !SPEED
  sub !SPEED
  add !SPEED
  jmp !ENTRY
  callnc !ENTRY
  rst !VECTOR
  mov [HL],!SPEED
Counter:
  .db !SPEED,01h
Save:
  .dw !RAM,0150h
Tile:
  .dp 01233210,33333333
  .dp 00000000
