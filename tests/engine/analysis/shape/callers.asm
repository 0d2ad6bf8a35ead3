; A program whose callers and routines are known by hand: the references
; and routine tests read its assembled callers.prg.
; acme --format cbm -o callers.prg callers.asm

* = $0801
        !byte $0b,$08,$0a,$00,$9e,$32,$30,$36,$31,$00,$00,$00   ; 10 SYS2061

start   sei
        lda #<irq
        sta $0314
        lda #>irq
        sta $0315
        cli
        jsr clear
        jsr print
main    jsr wait
        jsr tail
        jsr wait
        jsr clear
        jsr wait
        jmp main

clear   lda #$20                ; called twice, ends in RTS
        ldx #0
-       sta $0400,x
        inx
        bne -
        rts

print   ldx #0                  ; called once, ends in the RTS behind its JMP
-       lda msg,x
        beq +
        jsr $ffd2
        inx
        bne -
+       jmp done
done    rts

wait    lda count               ; called three times
        sta count+1
        inc count
        rts

irq     inc $d020               ; the interrupt handler, stored into $0314
        jsr half
        jsr tail
        jmp $ea31

half    ldx #2                  ; called once, runs on into tail
tail    dex                     ; called twice
        rts

msg     !pet "hello", 0
count   !byte 0, 0
