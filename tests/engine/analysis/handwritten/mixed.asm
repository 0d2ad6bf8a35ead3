; Routines mixed with their data: split tables of routine addresses used
; with an indirect JMP, a print routine that finds its text through TSX and
; the stack, and data placed between routines.
        *= $2000

chrout  = $ffd2
vec     = $fb
ptr     = $fd

main    ldx #0
-       stx index
        jsr run
        ldx index
        inx
        cpx #4
        bne -
        jsr say
        .null "ALL EFFECTS RUN"
        rts

run     lda effects_lo,x
        sta vec
        lda effects_hi,x
        sta vec+1
        jmp (vec)

index   .byte 0
effects_lo .byte <flash, <fade, <clear, <beep
effects_hi .byte >flash, >fade, >clear, >beep
palette .byte 0, 11, 12, 15, 1, 15, 12, 11

flash   ldx #7
-       lda palette,x
        sta $d020
        dex
        bpl -
        rts

fade    ldx #0
-       lda palette,x
        sta $d021
        inx
        cpx #8
        bne -
        rts

volume  .byte 15
notes   .byte $1c, $31, $2d, $4e

clear   lda #$20
        ldx #0
-       sta $0400,x
        sta $0500,x
        sta $0600,x
        sta $06e8,x
        inx
        bne -
        rts

beep    lda volume
        sta $d418
        ldx #3
-       lda notes,x
        sta $d401
        dex
        bpl -
        lda #0
        sta $d418
        rts

say     tsx
        lda $0101,x
        sta ptr
        lda $0102,x
        sta ptr+1
        ldy #1
-       lda (ptr),y
        beq +
        jsr chrout
        iny
        bne -
+       tya
        clc
        adc ptr
        sta $0101,x
        lda #0
        adc ptr+1
        sta $0102,x
        rts
