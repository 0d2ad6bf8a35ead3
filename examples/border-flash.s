; Flashes the border and the SID's volume in time with the raster beam
; until the space bar is pressed. border-flash.prg is this source
; assembled with ca65 into a flat binary, behind the load address bytes
; 00 C0; border-flash.lst is its listing by korpel-list.
        .setcpu "6502"
        .org    $C000
        sei
wait:   lda     $D012           ; raster line
        cmp     #$80
        bne     wait
        inc     $D020           ; border colour
        lda     $D020
        and     #$0F
        sta     $D418           ; volume
        lda     #$7F
        sta     $DC00           ; select every keyboard row
        lda     $DC01
        cmp     #$EF            ; space bar alone
        bne     wait
        lda     #$00
        sta     $D418
        cli
        rts
