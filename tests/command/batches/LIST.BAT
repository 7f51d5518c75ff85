@echo off
md src
md src\lib
echo x > src\main.c
echo x > src\lib\util.c
echo x > src\lib\util.h
dir /b /s src > files.lst
type files.lst
dir /s /b src\*.c
for %%f in (src\lib\*.c) do echo compiling %%f
