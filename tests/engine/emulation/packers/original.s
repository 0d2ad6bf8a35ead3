; The program the packers pack: a BASIC line, code that prints and fills
; a table, and data of the kinds programs carry (text, a table, a run of
; zeros).
!cpu 6510
*=$0801
        !word line_end, 10
        !byte $9e
        !text "2061", 0
line_end
        !word 0
start   ldx #0
-       lda message,x
        beq +
        jsr $ffd2
        inx
        bne -
+       ldy #0
-       tya
        asl
        sta $c800,y
        iny
        bne -
        jmp *
message !text "PACKED OK", 13, 0
table   !for i, 0, 255 { !byte (i * 7) & $ff }
zeros   !fill 300, 0
text    !for i, 0, 11 { !text "THE QUICK BROWN FOX " }
