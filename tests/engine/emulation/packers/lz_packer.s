; An LZ decruncher that runs in the zero page: the stub banks out the ROMs
; and I/O ($01 = $34), moves the packed data to DATA_AT (default $C000) and
; the decruncher to $0080 (clear of BASIC's pointers), which writes the
; program from OUT_START, banks the ROMs back in and starts it with BASIC's RUN. The data: a token t, 0 ends; 1-127:
; t literal bytes follow; 128-255: copy t - 125 bytes from d + 1 bytes back,
; d the next byte. OUT_START is where the program goes ($0801 unless
; given). With -DEFFECT=1 the border flashes while it works (I/O
; banked in for the store, as crunchers' effects do); with -DEXIT_JMP=1 it
; ends with JMP ENTRY instead of RUN, with -DEXIT_KEYS=1 by returning to
; BASIC with RUN typed into the keyboard buffer; -DRELINK=1 has BASIC
; relink the lines before RUN.
!cpu 6510
!ifndef DATA_AT { DATA_AT = $c000 }
!ifndef EFFECT { EFFECT = 0 }
!ifndef EXIT_JMP { EXIT_JMP = 0 }
!ifndef EXIT_KEYS { EXIT_KEYS = 0 }
!ifndef OUT_START { OUT_START = $0801 }
!ifndef RELINK { RELINK = 0 }
*=$0801
        !word line_end, 10
        !byte $9e
        !text "2061", 0
line_end
        !word 0
        sei
        lda #$34
        sta $01
!if EXIT_KEYS {
        ldx #tail_end - tail
-       lda tail - 1, x
        sta $0334 - 1, x
        dex
        bne -
}
        ldx #decruncher_end - decruncher
-       lda decruncher - 1, x
        sta $0080 - 1, x
        dex
        bne -
        lda #<data
        sta $fb
        lda #>data
        sta $fc
        lda #<DATA_AT
        sta $fd
        lda #>DATA_AT
        sta $fe
        ldx #>(data_end - data + 255)
        ldy #0
-       lda ($fb), y
        sta ($fd), y
        iny
        bne -
        inc $fc
        inc $fe
        dex
        bne -
        jmp $0080
decruncher
!pseudopc $0080 {
.src = $02
.dst = $04
.from = $06
        lda #<DATA_AT
        sta .src
        lda #>DATA_AT
        sta .src + 1
        lda #<OUT_START
        sta .dst
        lda #>OUT_START
        sta .dst + 1
.token  ldy #0
        lda (.src), y
        beq .done
        jsr .step
        tax
        bmi .match
.lit    lda (.src), y
        sta (.dst), y
        jsr .step
        jsr .out
        dex
        bne .lit
        beq .token
.match  sec
        sbc #125
        tax
        lda (.src), y
        jsr .step
        eor #$ff
        clc
        adc .dst
        sta .from
        lda .dst + 1
        adc #$ff
        sta .from + 1
.copy   lda (.from), y
        sta (.dst), y
        inc .from
        bne +
        inc .from + 1
+       jsr .out
        dex
        bne .copy
        beq .token
.step   inc .src
        bne +
        inc .src + 1
+       rts
.out
!if EFFECT {
        inc $01
        inc $d020
        dec $01
}
        inc .dst
        bne +
        inc .dst + 1
+       rts
.done
!if EXIT_JMP {
        lda #$37
        sta $01
        cli
        jmp ENTRY
} else {
        lda .dst
        sta $2d
        lda .dst + 1
        sta $2e
!if EXIT_KEYS {
        jmp $0334
} else {
        lda #$37
        sta $01
        cli
        jsr $a659
!if RELINK {
        jsr $a533
}
        jmp $a7ae
}
}
}
decruncher_end
!if EXIT_KEYS {
; Typing RUN needs $C6, where the decruncher lies: a tail in the tape
; buffer does it.
tail
!pseudopc $0334 {
        lda #$37
        sta $01
        cli
        ldx #3
-       lda .keys, x
        sta $0277, x
        dex
        bpl -
        lda #4
        sta $c6
        rts
.keys   !byte $52, $55, $4e, $0d
}
tail_end
}
data    !binary "payload.lz"
data_end
