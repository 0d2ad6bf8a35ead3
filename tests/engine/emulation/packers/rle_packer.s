; An RLE decruncher that banks out BASIC and the KERNAL ($01 = $35), moves
; itself with its data under the BASIC ROM at $A000, blanks the screen,
; flashes the border, uses LAX and ends with the RTS trick through a tail
; in the tape buffer that banks the ROMs back in. The data:
; literal bytes, or ESCAPE count value; ESCAPE 0 ends it.
!cpu 6510
*=$0801
        !word line_end, 10
        !byte $9e
        !text "2061", 0
line_end
        !word 0
        sei
        ldx #tail_end - tail
-       lda tail - 1, x
        sta $0334 - 1, x
        dex
        bne -
        lda #$35
        sta $01
        lda #<block
        sta $fb
        lda #>block
        sta $fc
        lda #$00
        sta $fd
        lda #$a0
        sta $fe
        ldx #>(block_end - block + 255)
        ldy #0
-       lda ($fb), y
        sta ($fd), y
        iny
        bne -
        inc $fc
        inc $fe
        dex
        bne -
        jmp $a000
block
!pseudopc $a000 {
        lda #<.data
        sta $fb
        lda #>.data
        sta $fc
        lda #$01
        sta $fd
        lda #$08
        sta $fe
        lda #$0b
        sta $d011
.next   ldy #0
        lax ($fb), y
        jsr .source
        cpx #ESCAPE
        bne .literal
        lda ($fb), y
        jsr .source
        tax
        beq .done
        lda ($fb), y
        jsr .source
.repeat sta ($fd), y
        jsr .target
        dex
        bne .repeat
        jmp .next
.literal
        txa
        sta ($fd), y
        jsr .target
        inc $d020
        jmp .next
.done   lda #$1b
        sta $d011
        lda #>(ENTRY - 1)
        pha
        lda #<(ENTRY - 1)
        pha
        jmp $0334
.source inc $fb
        bne +
        inc $fc
+       rts
.target inc $fd
        bne +
        inc $fe
+       rts
.data   !binary "payload.rle"
}
block_end
tail
!pseudopc $0334 {
        lda #$37
        sta $01
        cli
        rts
}
tail_end
