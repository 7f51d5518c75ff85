@echo off
rem ARGS.BAT of the demo drive: shows the arguments it got, then runs HELLO.EXE with them.
echo ARGS.BAT got: %1 %2 %3 %4 %5 %6 %7 %8 %9
if "%1"=="" echo (no arguments at all)
echo Now HELLO.EXE with the same arguments:
C:\DEMO\HELLO.EXE %1 %2 %3 %4 %5 %6 %7 %8 %9
