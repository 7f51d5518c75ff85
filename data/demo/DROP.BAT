@echo off
rem DROP.BAT of the demo drive: an object dropped on its own object starts it with the dropped
rem object's path as the first argument; it says what that path is.
echo You dropped: %1
if "%1"=="" goto NONE
if exist %1\NUL goto DIR
if exist %1 goto FILE
if exist C:\VOLPANE\%1 goto FOLDER
echo That is nothing on the drives of this PC.
goto END
:NONE
echo Nothing: drag an object onto this one to see its path here.
goto END
:DIR
echo That is a directory.
goto END
:FILE
echo That is a file:
dir %1
goto END
:FOLDER
echo That is a folder of the desktop: its file is C:\VOLPANE\%1
:END
