#!/bin/bash
# Sends two objects of the demo desktop to the host (send.vps) with HOME and the XDG folders
# pointed at a scratch folder whose user-dirs.dirs names a desktop folder of its own, so that
# the user's own desktop is never touched. hostlink_test.cpp inspects what it left.
# usage: hostlink.sh VPC SCRIPT WORK
set -eu
vpc=$1 script=$2 work=$3
rm -rf "$work"
mkdir -p "$work/home/.config" "$work/home/Bureau" "$work/c" "$work/snaps"
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
unset XDG_DESKTOP_DIR
printf '# written by hostlink.sh\nXDG_DESKTOP_DIR="$HOME/Bureau"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
"$vpc" --headless --script "$script" --fresh --drive "C=$work/c" --snap-dir "$work/snaps"
