@echo off
set NAME = Volpane
echo [%NAME %]
echo [%NAME%]
set NAME =
echo [%NAME %]
