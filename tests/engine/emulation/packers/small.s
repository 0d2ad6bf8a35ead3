; A program of under 256 bytes: a BASIC line, code that prints a line and
; colours the border, and its text.
!cpu 6510
*=$0801
        !word line_end, 10
        !byte $9e
        !text "2061", 0
line_end
        !word 0
start   ldx #0
-       lda message, x
        beq +
        jsr $ffd2
        inx
        bne -
+       lda #6
        sta $d020
        jmp *
message !text "SMALL AND PACKED", 13, 0
        !byte 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233
        !for i, 0, 39 { !byte (i * 29 + 7) & $ff }
