@echo off
rem The menu of a DOS user's machine: each pick's errorlevel goes down the ladder.
for %%k in (1 3 2 9) do call MENUPICK %%k
echo Bye
