@echo off
type nul > empty.txt
copy nul empty2.txt > nul
for %%f in (empty*.txt) do if exist %%f echo %%f made
echo Printed line> prn
echo Second line>> lpt1:
copy empty.txt prn > nul
type c:\dos\printer.out
if exist prn echo The printer is there
md con
echo to nowhere > nul
echo to nowhere either > aux
echo to the screen > con
if exist con\nul echo a directory called CON
copy devices.bat nul
