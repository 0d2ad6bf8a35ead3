; A raster interrupt through the KERNAL's vector at $0314 that runs colour
; bars from a table and scrolls a message, with the usual exit through the
; KERNAL's handler.
        *= $0801
        .word (+), 10
        .null $9e, format("%d", start)
+       .word 0

start   sei
        lda #$7f
        sta $dc0d
        lda $dc0d
        lda #<irq
        sta $0314
        lda #>irq
        sta $0315
        lda #$01
        sta $d01a
        lda #$32
        sta $d012
        lda $d011
        and #$7f
        sta $d011
        cli
        ldx #0
-       lda title,x
        beq +
        sta $0400,x
        inx
        bne -
+       rts

irq     asl $d019
        ldx #0
bars    lda colours,x
        ldy delays,x
-       dey
        bne -
        sta $d020
        inx
        cpx #ncolours
        bne bars
        lda #0
        sta $d020
        inc frame
        lda frame
        and #7
        bne +
        jsr scroll
+       jmp $ea31

scroll  ldx #0
-       lda $0401,x
        sta $0400,x
        inx
        cpx #39
        bne -
        ldy offset
        lda title,y
        bne +
        ldy #0
        sty offset
        lda title
+       sta $0427
        inc offset
        rts

frame   .byte 0
offset  .byte 0
colours .byte 6, 14, 3, 1, 3, 14, 6, 0, 9, 8, 7, 1, 7, 8, 9
ncolours = * - colours
delays  .byte 8, 8, 8, 8, 8, 8, 8, 9, 8, 8, 8, 8, 8, 8, 8
title   .text "RASTER BARS THROUGH THE IRQ VECTOR", 0
