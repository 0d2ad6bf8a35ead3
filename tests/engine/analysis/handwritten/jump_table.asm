; A menu driven by tables: a jump table of JMP instructions, a table of
; routine addresses called through JMP (indirect), strings found by a table
; of their addresses, and a sine table.
        *= $1000

chrout  = $ffd2
ptr     = $fb
vec     = $fd

        jmp init
        jmp show
        jmp animate

init    lda #0
        sta choice
        rts

show    ldx choice
        lda texts_lo,x
        sta ptr
        lda texts_hi,x
        sta ptr+1
        ldy #0
-       lda (ptr),y
        beq +
        jsr chrout
        iny
        bne -
+       txa
        asl a
        tax
        lda handlers,x
        sta vec
        lda handlers+1,x
        sta vec+1
        jmp (vec)

animate ldx #0
-       lda sine,x
        sta $d000
        sta $d001
        inx
        bne -
        rts

first   inc $d020
        rts
second  dec $d020
        rts
third   lda #0
        sta $d020
        rts

choice  .byte 0
handlers .word first, second, third
texts_lo .byte <one, <two, <three
texts_hi .byte >one, >two, >three
one     .null "FIRST ENTRY"
two     .null "SECOND ENTRY"
three   .null "THIRD ENTRY"
sine    .byte 128 + 100 * sin(range(256) * rad(360.0 / 256))
