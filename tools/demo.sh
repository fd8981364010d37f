#!/bin/sh
# Lays fresh sample data in demo/ and runs the programs there.
set -eu
build="$(cd "$1" && pwd)"
mkdir -p demo
cd demo
rm -f USER.NRV
"$build/tools/nvsample" USER.NRV
echo "Sample USER.NRV laid in $(pwd). Running nvmaint (press a key to pause after each account)..."
"$build/maint/nvmaint"
echo "nvmaint ended with status $?."
