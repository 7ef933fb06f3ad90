.org 0147h
.db 01h,02h
.org 014Dh
.db 00h
.org 014Eh
.dw 1234h
