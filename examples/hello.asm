; HELLO.ASM - a complete GamePak program for Torvelix.
;
; Once the Game Boy has started it at 0100h, the program
;   1. copies the two tiles of TILES.BIN into work RAM at C000h,
;   2. adds up the copied bytes and keeps the sum at C100h,
;   3. keeps the sum with its two halves exchanged at C101h,
;   4. writes 01h to C102h when the sum is 80h or more, else 00h,
;   5. writes the countdown 04h, 03h, 02h, 01h to C110h-C113h,
;   6. and then waits for ever.
; Alt+C, "Compile as GamePak", writes HELLO.GB beside this file.
;
; The dialect in brief: one instruction or directive per line;
; lower-case mnemonics, upper-case registers; literals of a fixed
; width (3Eh, C000h, 010d, 00001111b); "name:" alone on its line
; defines a label, "@name" uses it; "!name" is a constant; a
; semicolon starts a comment.

; ---- Constants -------------------------------------------------------

        .equ !TileRam C000h     ; where the tiles are copied to
        .equ !Results C100h     ; the three results, from here on
        .equ !Countdown C110h   ; the countdown, from here on
        .equ !Rounds 04h        ; the countdown's first number

; ---- Cartridge header ------------------------------------------------

        .org 0100h              ; the CPU starts here after booting
        nop
        jmp @Start              ; the header follows: jump over it

        .org 0104h              ; the logo, compared by the boot ROM
        .db CEh,EDh,66h,66h,CCh,0Dh,00h,0Bh
        .db 03h,73h,00h,83h,00h,0Ch,00h,0Dh
        .db 00h,08h,11h,1Fh,88h,89h,00h,0Eh
        .db DCh,CCh,6Eh,E6h,DDh,DDh,D9h,99h
        .db BBh,BBh,67h,63h,6Eh,0Eh,ECh,CCh
        .db DDh,DCh,99h,9Fh,BBh,B9h,33h,3Eh

        .org 0134h              ; the title, up to 16 characters
        .dt "HELLO"

        .org 0147h
        .db 00h                 ; cartridge type: ROM only
        .db 00h                 ; ROM size: 32 KB, no banks
        .db 00h                 ; no RAM on the cartridge
        .db 01h                 ; sold outside Japan
        .db 00h                 ; no licensee
        .db 00h                 ; version 0
; The header checksum (014Dh) and the global checksum (014Eh-014Fh)
; are filled in by the assembler.

; ---- Program ---------------------------------------------------------

        .org 0150h
Start:
        di                      ; no interrupts are used
        mov SP,FFFEh            ; the stack at the top of high RAM

        mov HL,@Tiles           ; copy the tiles ...
        mov DE,!TileRam         ; ... into work RAM;
        mov BC,"TILES.BIN"      ; the count is the size of the file
        push BC                 ; kept for adding up
        call @CopyBytes
        pop BC

        mov HL,!TileRam         ; add up the bytes that arrived
        call @SumBytes

        mov HL,!Results
        mov [HL],A              ; C100h: the sum
        inc HL
        swap A
        mov [HL],A              ; C101h: its halves exchanged
        inc HL
        mov C,00h
        test D.7                ; SumBytes left the sum in D as well
        jz @Small
        inc C
Small:
        mov [HL],C              ; C102h: 01h for a sum of 80h or more

        mov HL,!Countdown
        mov B,!Rounds
Count:
        mov [HL],B              ; Rounds, Rounds - 1, ..., 1
        inc HL
        dec B                   ; an 8-bit dec sets Z on reaching 0
        jnz @Count

Done:
        jmp @Done               ; nothing more to do

; ---- Subroutines -----------------------------------------------------

; CopyBytes: copies BC bytes from [HL] on to [DE] on.
; Leaves HL and DE just past the blocks, BC = 0000h and A = 00h.
CopyBytes:
        mov A,[HL]
        inc HL
        mov [DE],A
        inc DE
        dec BC                  ; a 16-bit dec sets no flags, so
        mov A,B                 ; B and C are tested together
        or C
        jnz @CopyBytes
        ret

; SumBytes: A = D = the 8-bit sum of BC bytes from [HL] on.
; Leaves HL just past the block and BC = 0000h.
SumBytes:
        mov D,00h
SumNext:
        mov A,[HL]
        add D                   ; A = A + D
        mov D,A
        inc HL
        dec BC
        mov A,B
        or C
        jnz @SumNext
        mov A,D
        ret

; ---- Data ------------------------------------------------------------

; Two 8 x 8 tiles of 16 bytes each: a smiley and a heart.
Tiles:
        .binfile "TILES.BIN"
