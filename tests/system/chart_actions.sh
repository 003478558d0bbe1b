#!/usr/bin/env bash
# chart_actions.sh PROGRAM ARTEFACT_DIR
#
# The built program on an X display (run under tools/with-xvfb), driven only by
# keys with xdotool, as a user keeps or shares a chart: a birth date typed
# into the dialog, then F1 (the help comes up), Ctrl+S (a file name typed
# into the file dialog, Enter: a PNG with the three curves; again, an SVG
# picture with lines in their colours and the sentence; once more under a
# limit on the file's size, which a box refuses), Ctrl+P (the print
# dialog comes up; Enter prints to a PDF file, whose page has the curves;
# again over that file on a full disk: はい to Qt's question, a 印刷エラー box,
# the file unchanged), Ctrl+C (the clipboard offers the chart as an image,
# read back with xclip, and the sentence as text), and
# Ctrl+X (exit code 0). Screenshots of each step go to ARTEFACT_DIR.
#
# The program runs in a home folder of its own, where the print dialog puts
# the PDF file. As root the script runs in a mount namespace of its own and
# that folder is a small tmpfs, filled up for the full disk; elsewhere the
# disk is made full for the program alone by a file-size limit set on it
# (prlimit), its writes then failing as on a full disk (the program itself
# ignores SIGXFSZ).
set -euo pipefail
if [ "$(id -u)" = 0 ] && [ -z "${CHART_ACTIONS_NAMESPACE:-}" ] &&
    unshare -m --propagation private true 2>/dev/null; then
    CHART_ACTIONS_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$@"
fi
program=$(realpath "$1")
artefacts=$(realpath -m "$2")
mkdir -p "$artefacts"
work=$(mktemp -d)
disk=$work/disk
mkdir "$disk"
tmpfs=
if [ -n "${CHART_ACTIONS_NAMESPACE:-}" ] && mount -t tmpfs -o size=16m tmpfs "$disk"; then tmpfs=1; fi
trap 'kill "$pid" 2>/dev/null || true; [ -z "$tmpfs" ] || umount -l "$disk"; rm -rf "$work"' EXIT
pid=
fail() { printf 'chart_actions: FAILED: %s\n' "$*" >&2; shot failed; exit 1; }
step() { printf 'chart_actions: %s\n' "$*"; }
shot() { import -window root "$artefacts/chart_actions_$1.png" 2>/dev/null || true; }
# until_true WHAT COMMAND...: waits until COMMAND succeeds, polling, for at
# most 10 s; fails with WHAT otherwise.
until_true() {
    local what=$1 tries=100
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "$what"
        sleep 0.1
    done
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# The first visible window of this title, waited for.
window() {
    until_true "no window \"$1\"" visible "$1"
    xdotool search --onlyvisible --name "$1" | head -1
}
gone() { until_true "the window \"$1\" is still open" eval "! visible '$1'"; }
# The keyboard focus given to a window, and there.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
focus() {
    xdotool windowfocus --sync "$1"
    until_true "the window $1 did not get the focus" focused "$1"
}
keys() { xdotool key --delay 80 "$@"; }
# Pixels of each curve's colour (navy, maroon, green) in a picture: at least
# `least` of each (more than the legend's sample lines have), or the curves
# are not there.
curves() {
    local file=$1 least=$2 colour n
    for colour in 'rgb(0,0,128)' 'rgb(128,0,0)' 'rgb(0,128,0)'; do
        n=$(convert "$file" -alpha off -fill black +opaque "$colour" -fill white -opaque "$colour" \
            -format '%[fx:round(mean*w*h)]' info:)
        [ "$n" -ge "$least" ] || fail "$file: $n pixels of $colour (a curve), fewer than $least"
    done
}
# Saves the chart through the file dialog (Ctrl+S) as this file.
save_as() {
    keys ctrl+s
    save=$(window '画像として保存')
    focus "$save"
    keys ctrl+a
    xdotool type --delay 30 "$1"
    keys Return
    settled "$1"
}
# Whether a file is written to its end: a PNG's last chunk, an SVG's
# closing tag, a PDF's end-of-file mark.
complete() {
    [ -s "$1" ] || return 1
    case $1 in
        *.png) [ "$(tail -c 8 "$1" | head -c 4)" = IEND ] ;;
        *.svg) tail -c 16 "$1" | grep -q '</svg>' ;;
        *.pdf) tail -c 16 "$1" | grep -q '%%EOF' ;;
    esac
}
# Waits for a file to be written to its end.
settled() { until_true "no whole file $1" complete "$1"; }

# No print server (a machine's real printers stay out of it): the print
# dialog then prints to a PDF file.
export HOME=$disk QT_QPA_PLATFORM=xcb CUPS_SERVER=$work/no-cups.sock
cd "$disk"
"$program" 2>"$work/stderr" &
pid=$!
main=$(window pemuのバイオリズム)
focus "$main"

step "Ctrl+S before there is a chart: nothing comes up"
keys ctrl+s

step "birth date 1990-05-12"
keys F10 Return
dialog=$(window '誕生日の入力')
# The keys are handled in turn: a save dialog for Ctrl+S would be up by now.
if visible 画像として保存; then fail "the save dialog came up without a chart"; fi
focus "$dialog"
keys Tab Tab ctrl+a && xdotool type --delay 60 1990
keys Tab ctrl+a && xdotool type --delay 60 5
keys Tab ctrl+a && xdotool type --delay 60 12
keys Return
gone '誕生日の入力'
focus "$main"

step "F1: the help"
keys F1
help=$(window '操作説明')
shot help
focus "$help"
keys Return
gone 操作説明
focus "$main"

step "the windows open, a chart drawn"

step "Ctrl+S: a file name typed into the file dialog, Enter"
keys ctrl+s
save=$(window '画像として保存')
focus "$save"
shot save_dialog
keys ctrl+a
xdotool type --delay 30 "$work/saved.png"
keys Return
settled "$work/saved.png"
[ "$(head -c 4 "$work/saved.png" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "saved.png is not a PNG"
curves "$work/saved.png" 300
cp "$work/saved.png" "$artefacts/chart_actions_saved.png"
focus "$main"

step "Ctrl+S again: an SVG picture"
save_as "$work/saved.svg"
head -c 5 "$work/saved.svg" | grep -q '<?xml' || fail "saved.svg is not SVG"
grep -q '<desc>1990年5月12日に生まれて' "$work/saved.svg" || fail "saved.svg does not describe the chart"
for colour in '#000080' '#800000' '#008000'; do
    grep -q "stroke=\"$colour\"" "$work/saved.svg" || fail "saved.svg has no line in $colour (a curve)"
done
focus "$main"

step "Ctrl+S under a limit on the file's size (ulimit -f): a box says why, nothing is left, the program runs on"
limit=$(prlimit --pid "$pid" --fsize --raw --noheadings --output SOFT)
prlimit --pid "$pid" --fsize=1024:
keys ctrl+s
save=$(window '画像として保存')
focus "$save"
keys ctrl+a
xdotool type --delay 30 "$work/limited.png"
keys Return
refused=$(window 保存エラー)
shot save_limited
[ ! -e "$work/limited.png" ] || fail "limited.png was written under the limit"
if ls -A "$work" | grep -q '^\.pemu-biorhythm-'; then fail "a temporary file was left"; fi
prlimit --pid "$pid" --fsize="$limit":
focus "$refused"
keys Return
gone 保存エラー
focus "$main"

step "Ctrl+P: the print dialog; Enter prints to a PDF file"
keys ctrl+p
print=$(window '印刷')
focus "$print"
shot print_dialog
keys Return
pdf_found() { pdf=$(find "$work" -maxdepth 2 -name '*.pdf' | head -1); [ -n "$pdf" ]; }
until_true "printing made no PDF file" pdf_found
settled "$pdf"
[ "$(dirname "$pdf")" = "$disk" ] || fail "printed to $pdf, not in the program's folder"
pdfinfo "$pdf" >"$work/pdfinfo" || fail "pdfinfo does not read $pdf"
grep -Eq '^Pages: +1$' "$work/pdfinfo" || fail "$pdf: not one page: $(cat "$work/pdfinfo")"
pdftoppm -r 100 -aa no -aaVector no -png -singlefile "$pdf" "$work/printed"
cp "$work/printed.png" "$artefacts/chart_actions_printed.png"
curves "$work/printed.png" 400
focus "$main"

step "Ctrl+P again, over that file, on a full disk: a box says so, the file kept"
if [ -n "$tmpfs" ]; then
    dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
    df -k "$disk" | awk 'NR == 2 && $4 > 0 { exit 1 }' || fail "the tmpfs is not full: $(df -k "$disk")"
else
    limit=$(prlimit --pid "$pid" --fsize --output SOFT --noheadings | tr -d ' ')
    prlimit --pid "$pid" --fsize=4096: || fail "no file-size limit could be set on the program"
fi
kept=$(md5sum <"$pdf")
keys ctrl+p
print=$(window '印刷')
focus "$print"
keys Return
# Qt asks whether to replace the file, in a box of the dialog's title.
asked() { question=$(xdotool search --onlyvisible --name '^印刷$' | grep -vx "$print" | head -1); [ -n "$question" ]; }
until_true "no question whether to replace $pdf" asked
focus "$question"
keys y
box=$(window '印刷エラー')
shot print_failed
[ "$(md5sum <"$pdf")" = "$kept" ] || fail "the file printed over on a full disk changed"
pdfinfo "$pdf" >/dev/null || fail "pdfinfo does not read $pdf after the failed print"
[ "$(find "$disk" -name '.pemu-biorhythm-*' | wc -l)" = 0 ] || fail "a temporary file was left beside $pdf"
focus "$box"
keys Return
gone '印刷エラー'
if [ -n "$tmpfs" ]; then rm "$disk/filler"; else prlimit --pid "$pid" --fsize="$limit":; fi
focus "$main"

step "Ctrl+C: the chart on the clipboard"
keys ctrl+c
offers_image() { timeout 10 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx 'image/png'; }
until_true "the clipboard offers no image" offers_image
timeout 10 xclip -selection clipboard -t image/png -o >"$work/clipboard.png"
curves "$work/clipboard.png" 300
for target in UTF8_STRING 'text/plain;charset=utf-8'; do
    text=$(timeout 10 xclip -selection clipboard -t "$target" -o)
    grep -q '1990年5月12日' <<<"$text" || fail "the clipboard's text as $target is not the sentence: $text"
done

step "Ctrl+X"
keys ctrl+x
ended() { ! kill -0 "$pid" 2>/dev/null; }
until_true "the program is still running after Ctrl+X" ended
wait "$pid" && code=0 || code=$?
pid=
[ "$code" = 0 ] || fail "exit code $code"
step "passed"
