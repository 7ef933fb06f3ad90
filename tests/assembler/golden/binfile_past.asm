; A file running past the image: one message for its line.
.org 7FFFh
.binfile "Data.Bin"
.db 01h
