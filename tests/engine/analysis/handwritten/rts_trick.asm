; A command dispatcher: each command's routine address minus one is pushed
; and an RTS jumps there, once from a table and once from immediates.
        *= $0801
        .word (+), 10
        .null $9e, format("%d", start)
+       .word 0

chrout  = $ffd2
getin   = $ffe4

start   lda #>(setup-1)
        pha
        lda #<(setup-1)
        pha
        rts

setup   lda #0
        sta $d020
        sta $d021
loop    jsr getin
        beq loop
        ldx #ncommands-1
find    cmp keys,x
        beq found
        dex
        bpl find
        bmi loop
found   jsr dispatch
        jmp loop

dispatch lda high,x
        pha
        lda low,x
        pha
        rts

red     lda #2
        sta $d020
        rts
green   lda #5
        sta $d020
        rts
blue    lda #6
        sta $d020
        rts
quit    pla
        pla
        jmp ($a002)

keys    .text "RGBQ"
ncommands = * - keys
routines = [red, green, blue, quit]
low     .byte <(routines - 1)
high    .byte >(routines - 1)
