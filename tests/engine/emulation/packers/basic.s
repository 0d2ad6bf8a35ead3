; A BASIC program without machine code: 10 PRINT "PACKED BASIC", 20 FOR
; I=1 TO 3: PRINT I: NEXT, 30 END (tokens from the C64 user's guide's
; keyword table: PRINT $99, FOR $81, TO $A4, NEXT $82, END $80).
!cpu 6510
*=$0801
l10     !word l20, 10
        !byte $99
        !text "\"PACKED BASIC\"", 0
l20     !word l30, 20
        !byte $81
        !text "I=1"
        !byte $a4
        !text "3:"
        !byte $99
        !text "I:"
        !byte $82, 0
l30     !word l40, 30
        !byte $80, 0
l40     !word 0
