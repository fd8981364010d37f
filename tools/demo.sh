#!/bin/sh
# Lays fresh sample data in demo/ and runs the programs there.
set -eu
build="$(cd "$1" && pwd)"
mkdir -p demo
cd demo
"$build/tools/nvsample" USER.NRV
echo "A fresh sample USER.NRV is in $(pwd)."
echo "Running nvmaint: press a key during the run to pause after each account, Enter to go on."
status=0
"$build/maint/nvmaint" || status=$?
echo "nvmaint ended with status $status."
