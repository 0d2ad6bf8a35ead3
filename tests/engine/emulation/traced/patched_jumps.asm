; A dispatcher that patches its own JMP: the target's bytes come from a
; table of offsets added to a base at run time, so only running finds the
; routines. Ends in a loop that waits for the raster.
        *= $c000

        ldy #0
next    lda offsets,y
        bmi done
        clc
        adc #<routines
        sta patch+1
        lda #>routines
        adc #0
        sta patch+2
        tya
        pha
        jsr patch
        pla
        tay
        iny
        bne next
done
wait    lda $d012
        cmp #$80
        bne wait
        inc $d020
        jmp wait

patch   jmp $ffff

routines
r_clear ldx #0
        lda #$20
-       sta $0400,x
        sta $0500,x
        inx
        bne -
        rts
r_text  ldx #0
-       lda text,x
        beq +
        sta $0400,x
        inx
        bne -
+       rts
r_beep  lda #$0f
        sta $d418
        lda #$11
        sta $d404
        rts
r_sum   lda #0
        ldx #7
-       clc
        adc numbers,x
        dex
        bpl -
        sta $c800
        rts

offsets .byte r_clear - routines, r_text - routines, r_beep - routines, r_sum - routines, $ff
text    .text "PATCHED", 0
numbers .byte 1, 2, 3, 4, 5, 6, 7, 8
