@echo off
rem One pick of MENU.BAT: PROG leaves the errorlevel a key would.
PROG exit %1
if errorlevel 9 goto quit
if errorlevel 3 goto games
if errorlevel 2 goto work
if errorlevel 1 goto tools
goto end
:tools
echo Tools
goto end
:work
echo Word processing
goto end
:games
echo Games
goto end
:quit
echo Leaving the menu
:end
