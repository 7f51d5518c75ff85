@echo off
md work
echo one> work\a.txt
echo two> work\b.txt
echo three> work\c.log
for %%f in (work\*.txt) do type %%f
for %%f in (work\*.txt,work\*.log;missing.*) do echo Backing up %%f
copy work\*.txt work\*.bak > nul
dir /b /o-e work
for %%f in (work\*.bak) do del %%f
dir /b /l work
