; A BASIC line that starts the code, a text printed through the KERNAL,
; and an interrupt routine hooked into the IRQ vector at $0314.
; hello-irq.prg is this source assembled with ACME, hello-irq.lst its
; listing by korpel-list --analyze:
;   acme --format cbm -o examples/hello-irq.prg examples/hello-irq.s
*=$0801
        !byte $0b,$08,$0a,$00,$9e,$32,$30,$36,$31,$00,$00,$00   ; 10 SYS2061
start   ldx #0
loop    lda text,x
        beq done
        jsr $ffd2               ; CHROUT
        inx
        bne loop
done    sei
        lda #<irq
        sta $0314
        lda #>irq
        sta $0315
        cli
        rts
irq     inc $d020
        jmp $ea31
text    !text "HELLO, WORLD", 13, 0
