.db 01h,02h,03h
.db 01h 02h
.db 01h,@X
.dw C000h,1234h
.dw 12h
.dw 49152d
.dt "AB"
.dt ""
.dt 41h
.dt "a;b" junk
.db
.db 064d,10000001b
.db 01h,,02h
.dt "Hello, World"
.dt "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"
.db 77h
