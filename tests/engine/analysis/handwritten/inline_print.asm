; Prints lines of text that follow each JSR to the print routine: the
; routine takes its return address off the stack, reads the text up to its
; zero byte and returns behind it.
        *= $0801
        .word (+), 10
        .null $9e, format("%d", start)
+       .word 0

chrout  = $ffd2
ptr     = $fb

start   jsr print
        .null $93, "INLINE TEXT AFTER A JSR", $0d
        jsr print
        .null "SECOND LINE", $0d
        ldx #3
again   jsr print
        .null "REPEATED ", $0d
        dex
        bne again
        jsr wait
        jsr print
        .null "DONE", $0d
        rts

print   pla
        sta ptr
        pla
        sta ptr+1
        ldy #0
next    inc ptr
        bne +
        inc ptr+1
+       lda (ptr),y
        beq end
        jsr chrout
        jmp next
end     lda ptr+1
        pha
        lda ptr
        pha
        rts

wait    ldx #0
-       ldy #0
-       dey
        bne -
        dex
        bne --
        rts
