10 REM Move back and forth five times
20 FOR I = 1 TO 5
30 PRINT "Pass ";I
40 NEXT I
50 END
