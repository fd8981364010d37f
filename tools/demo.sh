#!/bin/sh
# Lays fresh sample data in demo/ and shows each program there as a newcomer meets it: the
# night's screen (held until a key), nvdump's table, nvaccounts' list, nvconfig's form.
set -eu
build="$(cd "$1" && pwd)"
mkdir -p demo
cd demo
rm -f NIGHT.JNL APPLY.JNL  # what an earlier demo left unfinished belongs to the file laid before
"$build/tools/nvsample" USER.NRV
echo "A fresh sample USER.NRV is in $(pwd)."
onTerminal=false
[ -t 0 ] && [ -t 1 ] && onTerminal=true

# The key that goes on, after the screen it follows.
waitForKey() {
    printf '%s' "$1"
    old=$(stty -g)
    stty -icanon -echo min 1
    dd bs=1 count=1 >/dev/null 2>&1 || true
    stty "$old"
    echo
}

# The night's screen stays when the program ends (it is drawn on the terminal's own screen, not
# its alternate one), so that it can be read before the next program.
heldScreen=""
if $onTerminal && infocmp >/dev/null 2>&1; then
    heldScreen="$(pwd)/.terminfo"
    infocmp -x | sed -e 's/smcup=[^,]*,//' -e 's/rmcup=[^,]*,//' | tic -x -o "$heldScreen" - 2>/dev/null || heldScreen=""
fi
echo "Running nvmaint, tonight's night (a key pressed pauses it after each account; Enter goes on)."
status=0
if [ -n "$heldScreen" ]; then
    TERMINFO="$heldScreen" "$build/maint/nvmaint" || status=$?
else
    "$build/maint/nvmaint" || status=$?
fi
echo "nvmaint ended with status $status (see nvmaint(1)); a second run tonight pays nothing."
$onTerminal && waitForKey "Press a key for nvdump's table of the accounts. "

echo "nvdump: what USER.NRV holds after the night (nvdump --summary for the economy at a glance):"
"$build/inspector/nvdump"

if $onTerminal; then
    waitForKey "Press a key for nvaccounts, the account editor (Enter opens one, Esc leaves). "
    status=0
    "$build/accounts/nvaccounts" || status=$?
    echo "nvaccounts ended with status $status."
    echo "Running nvconfig: Enter at the banner; Tab, Shift+Tab or Alt+letter move,"
    echo "F10 saves CONFIG.NRV, Esc leaves without saving."
    status=0
    "$build/config/nvconfig" || status=$?
    echo "nvconfig ended with status $status."
else
    echo "nvaccounts and nvconfig are full-screen programs: run 'make demo' on a terminal to try them."
fi
