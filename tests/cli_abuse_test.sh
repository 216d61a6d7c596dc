#!/bin/sh
# SPDX-License-Identifier: MIT
# The velmar evaluator on hostile input: huge words, 10^5 arguments, bytes
# that are not UTF-8 or not printable, a word cut by an embedded NUL, and
# the like on standard input (`velmar exp -`).  Each
# must give exit status 2, nothing on stdout and one short line of
# printable ASCII on stderr.
#
# A NUL cannot reach a program inside an argument: the kernel ends every
# argument at its first NUL.  What can arrive is the word cut there, or, as
# xargs -0 hands it over, the two halves as two arguments.
velmar=$1
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=$tmp/out err=$tmp/err

# check WHAT RC: exit status RC was 2, stdout empty, stderr one line of at
# most 200 printable ASCII characters.
check() {
    what=$1 rc=$2
    if [ "$rc" -ne 2 ] || [ -s "$out" ] || [ "$(wc -l <"$err")" -ne 1 ] ||
        [ "$(wc -c <"$err")" -gt 200 ] || LC_ALL=C grep -q '[^ -~]' "$err"; then
        echo "FAIL: $what: expected exit 2 and one short printable line, got exit $rc:"
        head -c 600 "$out" "$err"; echo
        fails=$((fails + 1))
    fi
}

# bad WHAT ARGS...: run velmar with ARGS and check.
bad() {
    what=$1; shift
    "$velmar" "$@" >"$out" 2>"$err"
    check "$what" $?
}

# A word of N characters C.
word() {
    printf "%0$1d" 0 | tr 0 "$2"
}

big=$(word 100000 x)
bad "a 100000-character word" redupil "$big"
bad "100000 digits and a letter" redupil "$(word 100000 1)x"
bad "a 100000-character command" "$big" 1
# The longest single argument Linux passes (128 KiB with its NUL).
bad "a 131071-character word" ctansl 1 "$(word 131071 z)"

# shellcheck disable=SC2046
set -- $(yes 1 | head -n 100000)
bad "100000 arguments to redupil" redupil "$@"
bad "100000 arguments to ctansl" ctansl "$@"
bad "100000 arguments to demo" demo "$@"
set --

bad "bytes that are not UTF-8" redupil "$(printf '\377\376\200')"
bad "a truncated UTF-8 sequence" cchshl "$(printf '1.5\342\202')"
bad "a command that is not UTF-8" "$(printf 'redup\351l')" 1
bad "a newline inside a word" redupil "$(printf '1\n2')"
bad "terminal escapes" redupil "$(printf '\033[2J\033]0;x\007')"
bad "a carriage return" cchshl "$(printf '1\r')"

# A file of NUL-separated words "1" and "junk": xargs -0 passes them as two
# arguments, so redupil gets one too many.
printf '1\000junk\000' >"$tmp/words"
OUT=$out ERR=$err RC=$tmp/rc xargs -0 sh -c '"$@" >"$OUT" 2>"$ERR"; echo $? >"$RC"' sh \
    "$velmar" redupil <"$tmp/words"
check "a word cut by an embedded NUL (xargs -0)" "$(cat "$tmp/rc")"

# The same on standard input, where a NUL does reach the program: each
# input file to `velmar exp -`.  WHAT|PRINTF-FORMAT.
while IFS='|' read -r what input; do
    # shellcheck disable=SC2059
    printf "$input" >"$tmp/in"
    "$velmar" exp - <"$tmp/in" >"$out" 2>"$err"
    check "standard input: $what" $?
done <<'END'
a NUL inside a line|1\n2\0003\n
bytes that are not UTF-8|\377\376\200\n
terminal escapes|\033[2J\033]0;x\007\n
a good line, then a carriage return|1\n1\r\n
END
word 100000 x >"$tmp/in"
"$velmar" exp - <"$tmp/in" >"$out" 2>"$err"
check "standard input: a 100000-character line" $?
yes 1 | head -n 100000 >"$tmp/in"
echo 1 1 >>"$tmp/in"
"$velmar" exp - <"$tmp/in" >"$out" 2>"$err"
check "standard input: 100000 good lines, then a bad one" $?

# A long decimal that is a number is read, and correctly rounded: 0.333...
# with 100000 threes is the double nearest 1/3.
if ! "$velmar" redupil "0.$(word 100000 3)" >"$out" 2>"$err" ||
    ! grep -q 0x3FD5555555555555 "$out"; then
    echo "FAIL: 100000-digit decimal:"; cat "$out" "$err"; fails=$((fails + 1))
fi

[ "$fails" -eq 0 ] && echo "cli abuse: all cases passed"
exit "$fails"
