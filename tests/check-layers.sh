#!/bin/sh
# The layers as the includes say them, from the bottom: program/ (the frame); on it the game's
# data in three layers, number/ (the six-byte real, exact sums), record/ (strings, fields, the
# records and their descriptions) on number/, store/ (the disk, the files, the journals and the
# crash rules) on record/; and console/ (the screen, keys); terminal/ on console/, exchange/ (the
# values as they leave the programs and come back: nvdump's JSON) on record/ and console/, form/
# on record/ and console/ (never the files: a form edits values); bulletin/ (the score
# bulletins, which nvmaint writes and nvdump shows) on the data and console/ and the
# configuration record's layout in config/ (for the BBS's name); the programs' folders never
# include each other but for the settings' table
# in config/ that the inspector reads, the inspector never includes form/, and
# only the terminal includes ncurses; testing/ (scripted keys, a null display) is for tests,
# benchmarks and fuzz targets, never the programs. $1 is the project root.
cd "$1" || exit 1
status=0
breaks() {  # a message and the lines that break a rule, if any
    if [ -n "$2" ]; then
        echo "$1:"
        echo "$2"
        status=1
    fi
}
sources() { ls "$1"/*.h "$1"/*.cpp 2>/dev/null; }
includes() { sources "$1" | xargs -r grep -n '#include "' 2>/dev/null; }
breaks "program/ includes a layer above it" "$(includes program | grep -v '#include "program/')"
breaks "number/ includes a layer above it" "$(includes number | grep -v '#include "\(program\|number\)/')"
breaks "record/ includes a layer above it" "$(includes record | grep -v '#include "\(program\|number\|record\)/')"
breaks "store/ includes a layer above it" "$(includes store | grep -v '#include "\(program\|number\|record\|store\)/')"
breaks "console/ includes a layer beside or above it" "$(includes console | grep -v '#include "\(program\|console\)/')"
breaks "terminal/ includes more than console/ and program/" "$(includes terminal | grep -v '#include "\(program\|console\|terminal\)/')"
breaks "exchange/ includes more than record/, console/ and program/" "$(includes exchange | grep -v '#include "\(program\|number\|record\|console\|exchange\)/')"
breaks "bulletin/ includes more than the data, console/, program/ and the configuration record" \
    "$(includes bulletin | grep -v '#include "\(program\|number\|record\|store\|console\|bulletin\)/\|#include "config/config\(record\|file\)\.h"')"
breaks "testing/ includes a program's folder or form/" "$(includes testing | grep -v '#include "\(program\|number\|record\|store\|console\|terminal\|testing\)/')"
for program in maint config accounts inspector bulletin; do
    breaks "$program/ includes the test support" "$(includes $program | grep '#include "testing/')"
done
breaks "form/ includes the files, the terminal or a program's folder" "$(includes form | grep -v '#include "\(program\|number\|record\|console\|form\)/')"
breaks "maint/ includes another program's folder or form/" "$(includes maint | grep '#include "\(config\|form\|inspector\|accounts\)/')"
breaks "config/ includes another program's folder" "$(includes config | grep '#include "\(maint\|inspector\|accounts\)/')"
breaks "accounts/ includes another program's folder" "$(includes accounts | grep '#include "\(config\|inspector\|maint\)/')"
breaks "the inspector includes form/ or more of config/ than its data" \
    "$(includes inspector | grep '#include "\(form\|accounts\)/\|#include "config/' | grep -v 'config/config\(record\|settings\|file\)\.h')"
breaks "ncurses outside the terminal" "$(grep -ln 'curses.h' program/* number/* record/* store/* console/* exchange/* testing/* form/* bulletin/* maint/* config/* accounts/* inspector/*)"
exit $status
