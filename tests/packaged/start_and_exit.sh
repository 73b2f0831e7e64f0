#!/usr/bin/env bash
# Starts the packaged program as a customer does: unpacks the archive into an empty folder, answers the questions of
# the first start with keys, which creates the base of the current year, then starts it once more and ends it through
# the main menu ("4 СЕРВИС", "1 Выход"). Each start must end with code 0. Runs under its own virtual display.
#
# usage: start_and_exit.sh ARCHIVE
set -euo pipefail

if [ -z "${KELMGZ_IN_DISPLAY:-}" ]; then
    archive=$(realpath "$1")
    KELMGZ_IN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$archive"
fi

archive=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
tar -xzf "$archive" -C "$folder"
cd "$folder/kelmgz"
year=$(date +%Y)
limit=120 # seconds for any one thing to happen; only a hang comes near it

fail() {
    echo "FAILED: $*" >&2
    shot=${KELMGZ_SHOT:-/tmp/kelmgz-packaged-failure.png}
    import -window root "$shot" 2>/dev/null && echo "The screen is in $shot" >&2
    [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null || true
    exit 1
}

start() {
    ./kelmgz >"$folder/output.txt" 2>&1 &
    pid=$!
}

# The visible windows of the program: the main window, message boxes, open menus.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true; }

# waitFor DESCRIPTION COMMAND...: runs the command until it succeeds.
waitFor() {
    local what=$1 deadline=$((SECONDS + limit))
    shift
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
        [ $SECONDS -lt $deadline ] || fail "no $what in $limit s"
        sleep 0.2
    done
}

# The id of the visible window of the program whose title matches the pattern.
windowNamed() {
    local window
    for window in $(windows); do
        if [[ "$(xdotool getwindowname "$window" 2>/dev/null)" =~ $1 ]]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}
hasWindow() { windowNamed "$1" >/dev/null; }
hasNoWindow() { ! hasWindow "$1"; }
windowCount() { windows | wc -l; }
hasMoreWindowsThan() { [ "$(windowCount)" -gt "$1" ]; }

# keysTo PATTERN KEY...: gives the window the keyboard, as a click on it would, and presses the keys. Without a window
# manager nobody gives the focus back to the main window when a message box closes.
keysTo() {
    local window
    window=$(windowNamed "$1") || fail "no window named $1"
    shift
    xdotool windowfocus --sync "$window" key --delay 100 "$@"
}

endsWithZero() {
    local deadline=$((SECONDS + limit)) code=0
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the program did not end in $limit s"
        sleep 0.2
    done
    wait "$pid" || code=$?
    pid=
    [ "$code" -eq 0 ] || fail "the program ended with code $code: $(cat "$folder/output.txt")"
}

main=" Версия от "

echo "First start: creating the base of $year"
start
waitFor "question about the base of $year" hasWindow "/g$year/\$"
keysTo "/g$year/\$" Return # "Да" is the default of "База данных на ...г. не существует. Создать?"
waitFor "question about the shared list" hasWindow '^Выбор$'
keysTo '^Выбор$' shift+Tab space # "Нет" is the default of "Добавить в список базу данных ...?"
waitFor "end of the question" hasNoWindow '^Выбор$'
keysTo "$main" ctrl+F4 # closes "Стандартные установки"
waitFor "notice that the base was added" hasWindow '^kelmgz$'
keysTo '^kelmgz$' Return
endsWithZero
[ -f "g$year/gz_data.dbc" ] || fail "no base g$year/gz_data.dbc"
[ -f adm/planbas.dbf ] || fail "no shared list adm/planbas.dbf"
grep -q "g$year" adm/planbas.dbf || fail "the shared list does not name g$year"

echo "Second start: ending through the menu"
start
waitFor "main window" hasWindow "$main.*g$year/gz_data.dbc"
# The first-run checklist is open and keeps the service menu disabled until it is closed. Each try closes the window on
# top and opens the menu; a menu that opens is one more window.
shown=$(windowCount)
for ((try = 0; ; try++)); do
    keysTo "$main" Escape ctrl+F4 alt+4
    deadline=$((SECONDS + 5))
    until hasMoreWindowsThan "$shown" || [ $SECONDS -ge $deadline ]; do sleep 0.2; done
    hasMoreWindowsThan "$shown" && break
    [ "$try" -lt 10 ] || fail "the menu \"4 СЕРВИС\" did not open"
done
xdotool key 1 # "1 Выход"
endsWithZero
echo "The packaged program started, created its base and ended through its menu."
