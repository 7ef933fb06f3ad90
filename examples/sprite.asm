; SPRITE.ASM - tiles and a sprite that the joypad moves.
;
; The program fills the background with a pattern tile and a row of
; hearts, puts the smiley of TILES.BIN on the screen as a sprite, and
; then, once a frame:
;   - moves the smiley one pixel with each direction key held,
;   - scrolls the background one pixel to the left while A is held.
; Ctrl+F9 builds SPRITE.GB and runs it; in Torvelix's own Game Boy
; screen the arrow keys are the pad and X is the A button.

; ---- Constants -------------------------------------------------------

        .equ !TileData 8000h    ; tile 0 is the first in video memory
        .equ !TileBytes 0030h   ; the pattern tile and the two of TILES.BIN
        .equ !Map 9800h         ; the background's 32 x 32 tile numbers
        .equ !MapBytes 0400h
        .equ !HeartRow 9862h    ; row 3, column 2 of the background
        .equ !HeartCount 0010h
        .equ !Oam FE00h         ; 40 sprites of 4 bytes: Y, X, tile, flags
        .equ !OamBytes 00A0h
; Sprite 0 is at FE00h: its Y at FE00h, X at FE01h, tile at FE02h.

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
        .dt "SPRITE"

        .org 0147h
        .db 00h                 ; cartridge type: ROM only
        .db 00h                 ; ROM size: 32 KB, no banks
        .db 00h                 ; no RAM on the cartridge
        .db 01h                 ; sold outside Japan
        .db 00h                 ; no licensee
        .db 00h                 ; version 0

; ---- Setting up ------------------------------------------------------

        .org 0150h
Start:
        di                      ; no interrupts are used
        mov SP,FFFEh
        call @WaitForVBlank     ; the screen may only be switched off
        mov A,00h               ; during the vertical blank
        mov [FF40h],A           ; LCD off: video memory is free

        mov HL,@Pattern         ; the three tiles
        mov DE,!TileData
        mov BC,!TileBytes
        call @CopyBytes

        mov HL,!Map             ; the whole background: pattern
        mov BC,!MapBytes
        mov E,00h
        call @FillBytes
        mov HL,!HeartRow        ; and a row of hearts
        mov BC,!HeartCount
        mov E,02h
        call @FillBytes

        mov HL,!Oam             ; no sprites but ours
        mov BC,!OamBytes
        mov E,00h
        call @FillBytes
        mov A,50h
        mov [FE00h],A        ; 16 more than the screen row
        mov A,54h
        mov [FE01h],A        ; 8 more than the screen column
        mov A,01h
        mov [FE02h],A     ; the smiley

        mov A,E4h               ; the four greys, lightest first
        mov [FF47h],A           ; for the background
        mov [FF48h],A           ; and for the sprites
        mov A,93h               ; LCD on, tiles at 8000h, sprites on
        mov [FF40h],A

; ---- Once a frame ----------------------------------------------------

Frame:
        call @WaitForVBlank
        call @ReadPad
        mov A,[FE01h]
        test B.0                ; right
        jz @NotRight
        inc A
NotRight:
        test B.1                ; left
        jz @NotLeft
        dec A
NotLeft:
        mov [FE01h],A
        mov A,[FE00h]
        test B.2                ; up
        jz @NotUp
        dec A
NotUp:
        test B.3                ; down
        jz @NotDown
        inc A
NotDown:
        mov [FE00h],A
        test C.0                ; A: scroll the background
        jz @Frame
        mov A,[FF43h]
        inc A
        mov [FF43h],A
        jmp @Frame

; ---- Subroutines -----------------------------------------------------

; WaitForVBlank: returns at the start of the next vertical blank, when
; the LCD reaches line 144 (90h). Changes A.
WaitForVBlank:
        mov A,[FF44h]
        cmp 90h                 ; still in this blank: wait for its end
        jz @WaitForVBlank
WaitForLine:
        mov A,[FF44h]
        cmp 90h
        jnz @WaitForLine
        ret

; ReadPad: B = the direction keys held (bit 0 right, 1 left, 2 up,
; 3 down), C = the buttons held (bit 0 A, 1 B, 2 Select, 3 Start).
; Changes A.
ReadPad:
        mov A,20h               ; select the direction keys
        mov [FF00h],A
        mov A,[FF00h]           ; read twice: the lines settle
        mov A,[FF00h]
        cpl                     ; a key held reads as 0
        and 0Fh
        mov B,A
        mov A,10h               ; select the buttons
        mov [FF00h],A
        mov A,[FF00h]
        mov A,[FF00h]
        cpl
        and 0Fh
        mov C,A
        mov A,30h               ; select neither
        mov [FF00h],A
        ret

; CopyBytes: copies BC bytes from [HL] on to [DE] on. Changes A.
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

; FillBytes: writes E to BC bytes from [HL] on. Changes A.
FillBytes:
        mov [HL],E
        inc HL
        dec BC
        mov A,B
        or C
        jnz @FillBytes
        ret

; ---- Data ------------------------------------------------------------

; Tile 0, the background: a small diamond on the lightest grey. Each
; row is two bytes, the low bits of its eight pixels, then the high bits.
Pattern:
        .db 00h,00h,00h,00h,10h,00h,28h,10h
        .db 10h,00h,00h,00h,00h,00h,00h,00h
; Tiles 1 and 2: the smiley and the heart.
Tiles:
        .binfile "TILES.BIN"
