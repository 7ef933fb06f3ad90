  jmp @Here
  nop
Here:
  nop
  call @Missing
  nop
  nop
  nop
  jnc @missing
