; Names equal in their first 21 characters are one name.
TwentyOneCharsLongXYZ_first:
TwentyOneCharsLongXYZ_second:
  jmp @TwentyOneCharsLongXYZ
