; Copies and fills memory with self-modifying code: the loops store into
; their own operands, and a table of screen line addresses drives them.
        *= $c000

        ldx #0
line    lda lines_lo,x
        sta dest+1
        lda lines_hi,x
        sta dest+2
        ldy #39
fillchr lda #$a0
dest    sta $0400,y
        dey
        bpl dest-2
        inc fillchr+1
        inx
        cpx #25
        bne line
        jsr copy
        rts

copy    lda #<message
        sta src+1
        lda #>message
        sta src+2
        ldy #0
src     lda $ffff,y
        beq done
        sta $0400+12*40,y
        iny
        bne src
done    rts

message .text "SELF-MODIFYING CODE", 0
lines_lo .byte <($0400 + range(25) * 40)
lines_hi .byte >($0400 + range(25) * 40)
