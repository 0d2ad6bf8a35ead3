; Calls handlers whose addresses are kept scrambled (XOR $5A) and put
; together at run time: through JMP (vector), through the RTS trick, and an
; IRQ handler installed the same way. No operand names the handlers.
        *= $c000

        ldx #0
each    lda handlers_lo,x
        eor #$5a
        sta vector
        lda handlers_hi,x
        eor #$5a
        sta vector+1
        txa
        pha
        jsr call
        pla
        tax
        inx
        cpx #3
        bne each

        lda returns_hi
        eor #$5a
        pha
        lda returns_lo
        eor #$5a
        pha
        rts                     ; into finish, by the RTS trick

call    jmp (vector)

vector  .word 0

first   lda #1
        sta $d020
        ldy #8
-       dey
        bne -
        rts

second  lda $d012
        and #$0f
        tax
        lda colours,x
        sta $d021
        rts

third   ldx #39
-       lda #$20
        sta $0400,x
        dex
        bpl -
        rts

finish  sei
        lda irq_lo
        eor #$5a
        sta $0314
        lda irq_hi
        eor #$5a
        sta $0315
        lda #$81
        sta $d01a
        lda #$7f
        sta $dc0d
        lda #$40
        sta $d012
        cli
idle    jmp idle

irq     inc $d019
        inc $0400
        ldx counter
        inx
        stx counter
        cpx #50
        bcc +
        lda #0
        sta counter
        inc $d020
+       jmp $ea81

counter .byte 0
handlers_lo .byte (<first) ^ $5a, (<second) ^ $5a, (<third) ^ $5a
handlers_hi .byte (>first) ^ $5a, (>second) ^ $5a, (>third) ^ $5a
returns_lo .byte (<(finish-1)) ^ $5a
returns_hi .byte (>(finish-1)) ^ $5a
irq_lo  .byte (<irq) ^ $5a
irq_hi  .byte (>irq) ^ $5a
colours .byte 0, 11, 12, 15, 1, 15, 12, 11, 0, 6, 14, 3, 1, 3, 14, 6
