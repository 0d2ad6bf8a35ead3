; A program of machine code alone, loaded and started at $1000: it copies
; a table up, prints a line and runs on.
!cpu 6510
*=$1000
start   ldx #0
-       lda table, x
        sta $c000, x
        inx
        bne -
-       lda message, x
        beq +
        jsr $ffd2
        inx
        bne -
+
flash   inc $d020
        jmp flash
message !text "MACHINE CODE", 13, 0
table   !for i, 0, 255 { !byte ((i * 13) & $ff) | $40 }
