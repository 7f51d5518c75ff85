@echo off
md trash
echo x > trash\a.tmp
echo Cleaning
del trash\*.*
if exist trash\a.tmp echo still there
del trash\*.*
if not exist trash\a.tmp echo gone
rd trash
if not exist trash\nul echo trash removed
