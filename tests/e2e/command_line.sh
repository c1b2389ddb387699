#!/usr/bin/env bash
# --help and --version print and exit 0 without a display; a broken resource
# index gives one clear line on standard error instead of a crash.
source "$(dirname "$0")/lib.sh"
unset DISPLAY
export QT_QPA_PLATFORM=xcb

out=$("$APP" --help) || fail "--help exited with $?"
grep -q -- "--simulate" <<<"$out" || fail "--help does not list --simulate"
out=$("$APP" --version) || fail "--version exited with $?"
grep -q "Corvane ZN40-LX" <<<"$out" || fail "--version: $out"
if "$APP" --bogus 2>"$E2E_TMP/err"; then fail "an unknown option was accepted"; fi
grep -q "unknown option" "$E2E_TMP/err" || fail "no message for an unknown option"

# A copy of the program beside a broken resource index.
start_x notray
mkdir -p "$E2E_TMP/prog"
cp "$APP" "$E2E_TMP/prog/corvane"
cp -r "$(dirname "$APP")/skin/" "$E2E_TMP/prog/skin"
cp -r "$(dirname "$APP")/DefaultData/" "$E2E_TMP/prog/DefaultData"
echo "<Res><Layout id=" >"$E2E_TMP/prog/skin/res.xml"
set +e
timeout 10 "$E2E_TMP/prog/corvane" 2>"$E2E_TMP/err" >/dev/null
status=$?
set -e
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] && [ "$status" -ne 124 ] || fail "broken index: status $status"
[ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] || { cat "$E2E_TMP/err"; fail "broken index: expected one line"; }
grep -q "resource index" "$E2E_TMP/err" || fail "broken index: $(cat "$E2E_TMP/err")"

# A broken language list and language file: the program still starts, in English.
echo "<Res><Layout id=\"XML_MAIN\" path=\"XML/main.ui\"/><Layout id=\"XML_MENU\" path=\"XML/Menus/menu.ui\" alias=\"menu.xml\"/></Res>" \
  >"$E2E_TMP/prog/skin/res.xml"
echo "{ not json" >"$E2E_TMP/prog/DefaultData/Language.config"
echo "<Language><Text id=" >"$E2E_TMP/prog/skin/lang/lan_en.xml"
"$E2E_TMP/prog/corvane" >"$E2E_TMP/app.log" 2>&1 &
APP_PIDS+=($!)
wait_main_window 5 >/dev/null || { cat "$E2E_TMP/app.log"; fail "no window with a broken language list"; }
echo "PASS"
