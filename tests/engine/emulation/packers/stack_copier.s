; A packer that only moves: the program follows the stub; the stub copies
; a copier into the stack page, which moves the program down to $0801 and
; jumps to its start. LENGTH and ENTRY come from the command line.
!cpu 6510
*=$0801
        !word line_end, 10
        !byte $9e
        !text "2061", 0
line_end
        !word 0
        sei
        ldx #copier_end - copier
-       lda copier - 1, x
        sta $0140 - 1, x
        dex
        bne -
        lda #<payload
        sta $fb
        lda #>payload
        sta $fc
        lda #$01
        sta $fd
        lda #$08
        sta $fe
        jmp $0140
copier
!pseudopc $0140 {
        ldy #0
.copy   lda ($fb), y
        sta ($fd), y
        inc $fb
        bne +
        inc $fc
+       inc $fd
        bne +
        inc $fe
+       lda $fd
        cmp #<($0801 + LENGTH)
        bne .copy
        lda $fe
        cmp #>($0801 + LENGTH)
        bne .copy
        cli
        jmp ENTRY
}
copier_end
payload !binary "payload.bin"
