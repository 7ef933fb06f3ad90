; subroutine
.org 0147h
.db 01h,02h
.org 014Dh
.db 33h
