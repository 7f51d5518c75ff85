@echo off
PATH C:\DOS
SET PROMPT=$p$g
if exist C:\VOLPANE\VOLPANE.EXE call C:\DOS\VL9.BAT
