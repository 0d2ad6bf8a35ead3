; A backward LZ decruncher in the shape of crunchers that decrunch in place
; from the top down: the stub copies the decruncher into the stack page,
; which moves the packed data down to just above the screen's last cell
; ($07E8 on), puts the effect's character in that cell ($07E7) and, while
; it works, steps it and the cell's colour once a byte; it writes the
; program from its end (OUT_END) down to OUT_START and ends with JMP ENTRY,
; or with -DBASIC_RUN=1 sets BASIC's end pointer and starts BASIC's RUN.
; The data (payload.lzb) is read from its end down: the tokens of the
; tests' LZ packer for the program reversed, stored reversed. LENGTH is the
; program's length, DATA_LENGTH the data's.
!cpu 6510
!ifndef OUT_START { OUT_START = $0801 }
!ifndef BASIC_RUN { BASIC_RUN = 0 }
OUT_END = OUT_START + LENGTH - 1
CELL = $07e7
DATA_AT = CELL + 1
STACK_AT = $0110
*=$0801
        !word line_end, 10
        !byte $9e
        !text "2061", 0
line_end
        !word 0
        sei
        ldx #decruncher_end - decruncher
-       lda decruncher - 1, x
        sta STACK_AT - 1, x
        dex
        bne -
        jmp STACK_AT
decruncher
!pseudopc STACK_AT {
.src = $fb
.dst = $fd
.from = $f7
.count = $f9
        ; The data down to DATA_AT, lowest byte first (the places overlap).
        lda #<data
        sta .src
        lda #>data
        sta .src + 1
        lda #<DATA_AT
        sta .dst
        lda #>DATA_AT
        sta .dst + 1
        lda #<DATA_LENGTH
        sta .count
        lda #>DATA_LENGTH
        sta .count + 1
        ldy #0
.move   lda (.src), y
        sta (.dst), y
        inc .src
        bne +
        inc .src + 1
+       inc .dst
        bne +
        inc .dst + 1
+       lda .count
        bne +
        dec .count + 1
+       dec .count
        lda .count
        ora .count + 1
        bne .move
        ldx #$51
        stx CELL
        ; Read from the data's end, write from the program's end, down.
        lda #<(DATA_AT + DATA_LENGTH)
        sta .src
        lda #>(DATA_AT + DATA_LENGTH)
        sta .src + 1
        lda #<(OUT_END + 1)
        sta .dst
        lda #>(OUT_END + 1)
        sta .dst + 1
.token  jsr .get
        beq .done
        tax
        bmi .match
.lit    jsr .get
        jsr .put
        dex
        bne .lit
        beq .token
.match  sec
        sbc #125
        tax
        jsr .get
        clc
        adc .dst
        sta .from
        lda .dst + 1
        adc #0
        sta .from + 1
.copy   lda (.from), y
        jsr .put
        lda .from
        bne +
        dec .from + 1
+       dec .from
        dex
        bne .copy
        beq .token
.get    lda .src
        bne +
        dec .src + 1
+       dec .src
        lda (.src), y
        rts
.put    pha
        lda .dst
        bne +
        dec .dst + 1
+       dec .dst
        pla
        sta (.dst), y
        inc CELL
        stx $dbe7
        rts
.done
!if BASIC_RUN {
        lda #<(OUT_END + 1)
        sta $2d
        lda #>(OUT_END + 1)
        sta $2e
        cli
        jsr $a659
        jsr $a533
        jmp $a7ae
} else {
        cli
        jmp ENTRY
}
}
decruncher_end
data    !binary "payload.lzb"
