#!/bin/sh
# SPDX-License-Identifier: MIT
# The velmar evaluator: results with their bits, the accepted number forms,
# the one-line error with exit status 2 for every kind of bad input, and
# exit status 1 when standard output does not take the output.
velmar=$1
fails=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# expect_out "ARGS" "TEXT": exit 0 and TEXT among the output lines.
expect_out() {
    # shellcheck disable=SC2086
    if ! $velmar $1 >"$out" 2>"$err" || ! grep -qF -- "$2" "$out"; then
        echo "FAIL: velmar $1: expected '$2', got:"; cat "$out" "$err"; fails=$((fails + 1))
    fi
}

# expect_error WORD ARGS...: exit 2, nothing on stdout, one line on stderr
# naming WORD.
expect_error() {
    word=$1; shift
    "$velmar" "$@" >"$out" 2>"$err"
    rc=$?
    if [ "$rc" -ne 2 ] || [ -s "$out" ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qF -- "$word" "$err"; then
        echo "FAIL: velmar $*: expected exit 2 and one line naming '$word', got exit $rc:"
        cat "$out" "$err"; fails=$((fails + 1))
    fi
}

expect_out "ctansl 0.1 0.1" "ctansl   0.04000017777783422      0x3FA47AE73EC7ABF9"
expect_out "cchshl 1" "cosh     1.5430806348152437       0x3FF8B07551D9F550"
expect_out "cchshl 1" "sinh     1.1752011936438014       0x3FF2CD9FC44EB982"
expect_out "redupil 3" "0xBFC21FB54442D180"
expect_out "ctansl 0 bits:403EFC1B51CE100A" "ctansl   4.092778699936116e+26"
expect_out "demo" "cchshl 710"
# The correctly rounded functions under their own commands.  ARGS|TEXT.
while IFS='|' read -r args text; do
    expect_out "$args" "$text"
done <<'END'
exp 1|exp      2.718281828459045        0x4005BF0A8B145769
exp -inf|exp      0                        0x0000000000000000
exp 710|exp      inf                      0x7FF0000000000000
cosh -1|cosh     1.5430806348152437       0x3FF8B07551D9F550
sinh -1|sinh     -1.1752011936438014      0xBFF2CD9FC44EB982
sinh -0|sinh     -0                       0x8000000000000000
END

# Many arguments, a line each, from standard input (-) or a file (--from):
# the same lines as the arguments one by one.  The input has blank lines,
# tabs and leading blanks.
printf '1 1\n\n\t0.1   0.1\n  0 bits:403EFC1B51CE100A\n' >"$err.in"
for how in - --from; do
    if [ "$how" = - ]; then
        "$velmar" ctansl - <"$err.in" >"$out" 2>"$err"
    else
        "$velmar" ctansl --from "$err.in" >"$out" 2>"$err"
    fi
    rc=$?
    { "$velmar" ctansl 1 1; "$velmar" ctansl 0.1 0.1; "$velmar" ctansl 0 bits:403EFC1B51CE100A; } >"$err.want"
    [ "$rc" -eq 0 ] && [ ! -s "$err" ] && cmp -s "$out" "$err.want" ||
        { echo "FAIL: velmar ctansl $how: exit $rc:"; cat "$out" "$err"; fails=$((fails + 1)); }
done
printf '1\n-1\n' | "$velmar" cchshl - >"$out" 2>"$err"
[ "$(grep -c '^cosh     1.5430806348152437 ' "$out")" = 2 ] && [ "$(grep -c '^sinh ' "$out")" = 2 ] ||
    { echo "FAIL: velmar cchshl - on two lines:"; cat "$out" "$err"; fails=$((fails + 1)); }
# A bad line anywhere: exit 2, nothing printed, one line naming the line.
# WORD|INPUT (a printf format).
mkdir -p "$err.dir"
while IFS='|' read -r word input; do
    # shellcheck disable=SC2059
    printf "$input" >"$err.in"
    "$velmar" exp - <"$err.in" >"$out" 2>"$err"
    rc=$?
    if [ "$rc" -ne 2 ] || [ -s "$out" ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qF -- "$word" "$err"; then
        echo "FAIL: velmar exp - on '$input': expected exit 2 and one line naming '$word', got exit $rc:"
        cat "$out" "$err"; fails=$((fails + 1))
    fi
done <<'END'
line 3: 'abc'|1\n2\nabc\n
line 2: 'x'|1\nx\n3\n
line 2: expected 1 number (X), got 2|1\n1 2\n
'1.5\x0D'|1.5\r\n
END
expect_error "--from takes one FILE" exp --from
expect_error "--from takes one FILE" exp --from a b
expect_error "/nonexistent/args" exp --from /nonexistent/args
expect_error "a folder" exp --from "$err.dir"
expect_error "exp" exp - 1
rmdir "$err.dir"
rm -f "$err.in" "$err.want"
expect_out "--help" "usage: velmar"
expect_out "--help" "nan(N)"
expect_out "-h" "usage: velmar"
expect_out "help" "usage: velmar"
expect_out "--version" "velmar 0."
expect_out "-v" "velmar 0."
# Every option of velmar accuracy, in the help of both.  OPTION.
while read -r opt; do
    expect_out "--help" "$opt"
    if $velmar accuracy --help >/dev/null 2>&1; then
        expect_out "accuracy --help" "$opt"
    fi
done <<'END'
--samples N
--seed S
--svg FILE
--csv FILE
--bounds
--bounds-markdown FILE
--help
END
for text in "exp X" "cosh X" "sinh X" "--from FILE"; do
    expect_out "--help" "$text"
done

# Every accepted number form, read by redupil, which returns zeros,
# infinities and NaNs (payload and sign included) as they are.  ARG BITS.
# Where the processor's arithmetic gives its default NaN for every NaN
# operand (RISC-V), no NaN comes back as it went in: there a NaN's bits
# are the default NaN's.
if $velmar redupil 'nan(123)' | grep -q 0x7FF8000000000000; then
    default_nan=0x7FF8000000000000
else
    default_nan=
fi
while read -r arg bits; do
    case $default_nan:$arg in 0x*:*[nN][aA][nN]*) bits=$default_nan ;; esac
    expect_out "redupil $arg" "$bits"
done <<'END'
0x1.8p+1                 0xBFC21FB54442D180
0X1.8P1                  0xBFC21FB54442D180
bits:4008000000000000    0xBFC21FB54442D180
BITS:4008000000000000    0xBFC21FB54442D180
+3e0                     0xBFC21FB54442D180
+3.                      0xBFC21FB54442D180
.5                       0x3FE0000000000000
-0                       0x8000000000000000
1e999                    0x7FF0000000000000
-1e-999                  0x8000000000000000
inf                      0x7FF0000000000000
+Inf                     0x7FF0000000000000
-inf                     0xFFF0000000000000
INFINITY                 0x7FF0000000000000
-iNfInItY                0xFFF0000000000000
nan                      0x7FF8000000000000
NaN                      0x7FF8000000000000
+nan                     0x7FF8000000000000
-nan                     0xFFF8000000000000
nan(0)                   0x7FF8000000000000
nan(123)                 0x7FF800000000007B
-NAN(0x7B)               0xFFF800000000007B
nan(0X7ffffffffffff)     0x7FFFFFFFFFFFFFFF
nan(2251799813685247)    0x7FFFFFFFFFFFFFFF
END

expect_error "abc" redupil abc
expect_error "3x" redupil 3x
expect_error "1.5 " cchshl "1.5 "
expect_error "''" cchshl ""
expect_error "0x3FF0000000000000" redupil 0x3FF0000000000000
expect_error "bits:3FF" redupil bits:3FF
expect_error "bits:3FF000000000000G" redupil bits:3FF000000000000G
expect_error "cchshl" cchshl
expect_error "cchshl" cchshl 1 2
expect_error "ctansl" ctansl 1
expect_error "zz" ctansl 1 zz
expect_error "frobnicate" frobnicate 1
expect_error "demo" demo extra
expect_error "--help" --help extra
expect_error "--version" --version extra
expect_error "-v" -v extra
expect_error "-h" -h extra
# Near misses of the accepted forms.  ARG.
while read -r arg; do
    expect_error "$arg" redupil "$arg"
done <<'END'
infin
infinityy
nana
nan()
nan(abc)
nan(12
nan(-1)
nan(0x)
nan(0x8000000000000)
nan(2251799813685248)
+bits:4008000000000000
--3
END

# velmar accuracy: the table of bounds as CSV, read back as the Markdown
# rows of docs/accuracy.md; a bad option combination (exit 2) and an unreadable table (exit 1).
# A velmar built without MPFR (as in a cross build) has no accuracy
# command: one line that says so, exit 2.
if $velmar accuracy --help 2>&1 >/dev/null | grep -q 'needs MPFR'; then
    no_accuracy=1
else
    no_accuracy=0
fi
if [ $no_accuracy = 1 ]; then
    "$velmar" accuracy --samples 1 >"$out" 2>"$err"
    [ $? -eq 2 ] && [ ! -s "$out" ] && [ "$(wc -l <"$err")" -eq 1 ] ||
        { echo "FAIL: accuracy without MPFR"; cat "$out" "$err"; fails=$((fails + 1)); }
else
    csv=$(mktemp)
    if ! "$velmar" accuracy --bounds --samples 20 >"$csv" 2>"$err" ||
        [ "$(head -1 "$csv")" != "kernel,quantity,against,sign,lo,hi,im_lo,im_hi,proven_ulp,searched_ulp" ] ||
        ! "$velmar" accuracy --bounds-markdown "$csv" >"$out" ||
        ! grep -q '^| `_ctansl` | denominator | definition | +- | \[0, 1\] | \[0, 1\] | ' "$out"; then
        echo "FAIL: accuracy --bounds, --bounds-markdown:"; cat "$csv" "$out" "$err"; fails=$((fails + 1))
    fi
    # The same with the values after '=': the same bits.
    "$velmar" accuracy --bounds-markdown="$csv" >"$err.md" 2>"$err" && cmp -s "$out" "$err.md" ||
        { echo "FAIL: accuracy --bounds-markdown=FILE"; cat "$err"; fails=$((fails + 1)); }
    # And the largest seed, 2^64 - 1, is accepted in both forms.
    "$velmar" accuracy --bounds --samples 3 --seed 18446744073709551615 >"$out" 2>"$err" &&
        "$velmar" accuracy --bounds --samples=3 --seed=18446744073709551615 >"$err.csv" 2>"$err" &&
        cmp -s "$out" "$err.csv" ||
        { echo "FAIL: accuracy --samples=3 --seed=18446744073709551615"; cat "$err"; fails=$((fails + 1)); }
    rm -f "$csv" "$err.md" "$err.csv"
    # Options that are malformed, repeated, or would be ignored: exit 2 and
    # one line naming the option.  WORD ARGS...
    while read -r word args; do
        # shellcheck disable=SC2086
        expect_error "$word" accuracy $args
    done <<'END'
--samples     --samples
--samples     --samples=
--samples     --samples --seed 1
--samples     --samples=abc
--samples     --samples=-5
--samples     --samples 0
--samples     --samples 100000001
--seed        --seed 18446744073709551616
--svg         --svg=
--svg         --samples 1 --svg --csv
--svg         --svg=--csv
twice         --samples 5 --samples=6
twice         --bounds --bounds
--bounds      --bounds=1
--bounds      --bounds --svg map.svg
--bounds      --bounds --csv table.csv
--bounds-markdown --bounds-markdown bounds.csv --samples 5
--bounds-markdown --seed=2 --bounds-markdown bounds.csv
--bounds-markdown --bounds-markdown bounds.csv --bounds
--help        --help --samples 5
--frob        --frob
-x            -x
5             5
END
    # A table of bounds that is missing, a folder or no table: bad input.
    # WORD|FILE.
    printf 'kernel,quantity\n' >"$err.csv"
    while IFS='|' read -r word file; do
        expect_error "$word" accuracy --bounds-markdown "$file"
    done <<END
No such file|/nonexistent/bounds.csv
a folder|$(dirname "$err")
the first line|$err.csv
END
    rm -f "$err.csv"
fi

# No command at all: the one line of usage on stderr, exit 2.
expect_error "usage: velmar COMMAND"

# Output that stdout does not take (a full device, a closed descriptor):
# exit 1 and one line on stderr, for every command.  ARGS.
if [ -w /dev/full ]; then
    while read -r args; do
        case $no_accuracy:$args in 1:accuracy*) continue ;; esac
        # shellcheck disable=SC2086
        $velmar $args >/dev/full 2>"$err"
        rc=$?
        if [ "$rc" -ne 1 ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q "error writing standard output" "$err"; then
            echo "FAIL: velmar $args >/dev/full: expected exit 1 and one line, got exit $rc:"
            cat "$err"; fails=$((fails + 1))
        fi
    done <<'END'
cchshl 1
redupil 3
ctansl 1 1
exp 1
demo
--help
--version
accuracy --help
accuracy --samples 1
END
    # Line-buffered, each line fails as it is written and fclose has
    # nothing left to write: only the stream's error indicator shows the
    # failure.  Skipped where stdbuf cannot reach the evaluator (not
    # installed, or an emulated binary of another architecture, whose
    # loader cannot preload stdbuf's library and says so).
    if stdbuf -oL "$velmar" --version >/dev/null 2>"$err" && [ ! -s "$err" ]; then
        stdbuf -oL "$velmar" cchshl 1 >/dev/full 2>"$err"
        rc=$?
        if [ "$rc" -ne 1 ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q "error writing standard output" "$err"; then
            echo "FAIL: stdbuf -oL velmar cchshl 1 >/dev/full: expected exit 1 and one line, got exit $rc:"
            cat "$err"; fails=$((fails + 1))
        fi
    else
        echo "cli: stdbuf does not reach velmar here, the line-buffered case skipped"
    fi
else
    echo "cli: no /dev/full here, the full-device cases skipped"
fi
"$velmar" cchshl 1 >&- 2>"$err"
rc=$?
[ "$rc" -eq 1 ] && grep -q "error writing standard output" "$err" ||
    { echo "FAIL: velmar cchshl 1 >&-: exit $rc:"; cat "$err"; fails=$((fails + 1)); }

[ "$fails" -eq 0 ] && echo "cli: all cases passed"
exit "$fails"
