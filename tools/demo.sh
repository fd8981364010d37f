#!/bin/sh
# Runs the programs on sample data in a scratch folder.
set -eu
build="$1"
echo "Built in $build; the programs are not there yet."
