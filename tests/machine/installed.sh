#!/bin/bash
# Installs the build into a scratch prefix, moves the prefix elsewhere, and boots the installed
# vpc headless on a fresh drive: its files must come from the installation, not from the build
# (an installed interpreter and README.TXT carry a mark the build's copies do not), and the
# desktop it draws must be the build's own.
# usage: installed.sh CMAKE BUILD_DIR BUILD_VPC SCRIPT WORK
set -eu
cmake=$1 build=$2 build_vpc=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
export XDG_DATA_HOME=$work/xdg # never the user's own drive

"$cmake" --install "$build" --prefix "$work/staged" >"$work/install.log"
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
for f in bin/vpc libexec/volpane/command share/volpane/data/VL9.ICN share/man/man1/vpc.1.gz \
         share/applications/volpane.desktop share/icons/hicolor/48x48/apps/volpane.png \
         share/doc/volpane/copyright share/doc/volpane/changelog.gz; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
"$prefix/bin/vpc" --version | grep -q '^vpc (Volpane) ' || { echo "bad --version"; exit 1; }
zcat "$prefix/share/man/man1/vpc.1.gz" | grep -q -- '\\-\\-headless' || { echo "bad man page"; exit 1; }

# The marks: trailing bytes do not change what an ELF program does.
mark="installed-copy-$$"
printf '%s' "$mark" >>"$prefix/libexec/volpane/command"
printf 'REM %s\r\n' "$mark" >>"$prefix/share/volpane/demo/README.TXT"

run() { # run VPC NAME
    mkdir -p "$work/$2/c" "$work/$2/snaps"
    if ! "$1" --headless --script "$script" --fresh --drive "C=$work/$2/c" \
              --snap-dir "$work/$2/snaps" 2>"$work/$2/stderr"; then
        echo "$2 vpc failed:"; cat "$work/$2/stderr"; exit 1
    fi
}
run "$prefix/bin/vpc" installed
run "$build_vpc" built

grep -q "$mark" "$work/installed/c/COMMAND.COM" || { echo "COMMAND.COM is not the installed one"; exit 1; }
grep -q "$mark" "$work/installed/c/DEMO/README.TXT" || { echo "README.TXT is not the installed one"; exit 1; }
[ -e "$work/installed/c/VOLPANE/VOLPANE.EXE" ] || { echo "no VOLPANE.EXE on the drive"; exit 1; }
cmp "$work/installed/snaps/desktop.png" "$work/built/snaps/desktop.png" ||
    { echo "the installed vpc drew another desktop"; exit 1; }
echo "the installed vpc booted from its own files"
