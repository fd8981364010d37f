#!/bin/sh
# Lays fresh sample data in demo/ and runs the programs there.
set -eu
build="$(cd "$1" && pwd)"
mkdir -p demo
cd demo
rm -f NIGHT.JNL APPLY.JNL  # what an earlier demo left unfinished belongs to the file laid before
"$build/tools/nvsample" USER.NRV
echo "A fresh sample USER.NRV is in $(pwd)."
echo "Running nvmaint (a key pressed pauses it after each account; Enter goes on)."
status=0
"$build/maint/nvmaint" || status=$?
echo "nvmaint ended with status $status."
if [ -t 0 ] && [ -t 1 ]; then
    echo "Running nvconfig: Enter at the banner; Tab, Shift+Tab or Alt+letter move,"
    echo "F10 saves CONFIG.NRV, Esc leaves without saving."
    status=0
    "$build/config/nvconfig" || status=$?
    echo "nvconfig ended with status $status."
else
    echo "nvconfig is a full-screen program: run 'make demo' on a terminal to try it."
fi
