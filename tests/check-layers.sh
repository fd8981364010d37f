#!/bin/sh
# The layers as the includes say them: common/ includes nothing above it, maint/ and config/
# never include each other, the inspector reads data tables and no form widgets, and only the
# terminal includes ncurses. $1 is the project root.
cd "$1" || exit 1
status=0
breaks() {  # a message and the lines that break a rule, if any
    if [ -n "$2" ]; then
        echo "$1:"
        echo "$2"
        status=1
    fi
}
breaks "common/ includes a layer above it" "$(grep -n '#include "' common/*.h common/*.cpp | grep -v '#include "common/')"
breaks "maint/ includes config/" "$(grep -n '#include "config/' maint/*.h maint/*.cpp)"
breaks "config/ includes maint/" "$(grep -n '#include "maint/' config/*.h config/*.cpp)"
breaks "the inspector includes form widgets" "$(grep -n '#include "config/\(form\|configform\|configrun\|textfield\|checkbox\)' inspector/*)"
breaks "ncurses outside the terminal" "$(grep -ln 'curses.h' common/* maint/* config/* inspector/* | grep -v '^common/terminal.cpp$')"
exit $status
