#!/usr/bin/env bash
# Writers beside readers on one database: WRITERS processes each make CHANGES mixed changes
# (add a user, a group, a share, a membership, then replace the user), one after another,
# while READERS processes list users, groups and shares over and over. Every change must
# succeed, every record must stand once afterwards, and no listing may be torn (a line not
# well formed, a header incomplete, a share cut short). Prints its figures and PASS or FAIL.
#
#   bench/stress.sh path/to/zarnacct [WRITERS [CHANGES [READERS]]]    (default 20 50 4)
#
# It builds nothing: give it a built tool (build-release/zarnacct for figures that mean
# something). It works in a scratch directory of its own, removed at the end.

set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 path/to/zarnacct [writers [changes [readers]]]" >&2
    exit 2
fi
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
writers=${2:-20}
changes=${3:-50}
readers=${4:-4}
rounds=$(( (changes + 4) / 5 ))
changes=$(( rounds * 5 ))

dir=$(mktemp -d "${TMPDIR:-/tmp}/zarn-stress-XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 2
unset ZARN_DIR # the tool would work on the database it names instead of the scratch one

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# Runs the tool; the text after its five-line banner must be Expected ("append": the message
# of an appended record) with exit code 0 and nothing on standard error.
check() {
    local expected=$1 log=$2
    shift 2
    local out err code
    out=$("$tool" "$@" 2>"$log.err"; echo "rc=$?")
    code=${out##*rc=}
    out=$(printf '%s' "${out%rc=*}" | tail -n +6 | tr -d '\r')
    err=$(cat "$log.err")
    if [ "$expected" = append ]; then
        case $out in "User written in with new userid: "[0-9]*) out=append ;; esac
    fi
    if [ "$code" != 0 ] || [ -n "$err" ] || [ "$out" != "$expected" ]; then
        echo "$* -> exit $code, output [$out], error [$err]" >>"$log"
    fi
}

writer() {
    local w=$1 j
    for ((j = 0; j < rounds; j++)); do
        check append "fail.w$w" -au "w${w}u$j" "a$j"
        check append "fail.w$w" -ag "w${w}g$j"
        check "" "fail.w$w" -as -- "/w$w/s$j" /s rwx 0 0
        check "" "fail.w$w" -am 0 $((1000 * w + j))
        check "User updated" "fail.w$w" -au "w${w}u$j" "b$j"
    done
}

# Checks one listing; prints why it is torn, or nothing.
torn() {
    local command=$1 file=$2
    awk -v command="$command" '
        { sub(/\r$/, "") }
        NR <= 5 { next }                               # the banner
        command == "-lu" && NR <= 10 { header = header $0 "|"; next }
        command == "-lg" && NR <= 9 { header = header $0 "|"; next }
        command == "-ls" && NR == 6 { header = $0; next }
        command == "-lu" && !/^[A-Za-z0-9]+ \[[0-9]+\]$/ && !/^  -> [A-Za-z0-9]+ \[[0-9]+\]$/ { bad = $0; exit }
        command == "-lg" && !/^[A-Za-z0-9]+ \[[0-9]+\]$/ { bad = $0; exit }
        command == "-ls" {
            n = (NR - 7) % 5
            if ((n == 0 && $0 != "") || (n == 1 && !/^shareid\.\.: [0-9]+$/) ||
                (n == 2 && !/^localpath: \/w[0-9]+\/s[0-9]+$/) || (n == 3 && $0 != "ftppath..: /s") ||
                (n == 4 && !/^access\.\.\.: rwx------------ [^ ]+ [^ ]+$/)) { bad = $0; exit }
        }
        END {
            if (bad != "") { print "line [" bad "]"; exit }
            if (command == "-lu" && header != "User listing:||username [id]|  in groups|-------------|") print "header [" header "]"
            if (command == "-lg" && header != "Group listing:||groupname [id]|--------------|") print "header [" header "]"
            if (command == "-ls" && header != "Share listing:") print "header [" header "]"
            if (command == "-ls" && NR > 6 && (NR - 6) % 5 != 0) print "a share cut short"
        }' "$file"
}

reader() {
    local r=$1 i=0 command why code
    local commands=(-lu -lg -ls)
    while [ ! -e writers.done ] || [ $i -eq 0 ]; do
        command=${commands[$(( (i + r) % 3 ))]}
        "$tool" "$command" >"listing.r$r" 2>"listing.r$r.err"
        code=$?
        why=$(torn "$command" "listing.r$r")
        if [ $code != 0 ] || [ -s "listing.r$r.err" ] || [ -n "$why" ]; then
            echo "$command -> exit $code, $why $(cat "listing.r$r.err")" >>"fail.r$r"
        fi
        i=$((i + 1))
    done
    echo $i >"count.r$r"
}

"$tool" -ag staff >/dev/null

start=$(now)
for ((r = 0; r < readers; r++)); do reader $r & done
for ((w = 0; w < writers; w++)); do writer $w & pids="${pids:-} $!"; done
wait $pids
written=$(now)
touch writers.done
wait
elapsed=$(seconds "$start" "$written")

# For scale, in this same run: the tool's usage text, as many times one after another as
# changes were made in all, divided among as many parallel lines as there were writers.
total=$((writers * changes))
ref_start=$(now)
for ((w = 0; w < writers; w++)); do
    (for ((k = 0; k < changes; k++)); do "$tool" >/dev/null; done) &
done
wait
reference=$(seconds "$ref_start" "$(now)")

# Every record once: users by name with the last password, groups by name, shares by local
# path, memberships by pair.
records=$(
    od -An -v -tu1 -w1024 zarnd.usr | awk '{ n = ""; for (i = 2; i <= 1 + $1; i++) n = n sprintf("%c", $i)
                                               p = ""; for (i = 11; i <= 10 + $10; i++) p = p sprintf("%c", $i)
                                               print "user " n " " p }'
    od -An -v -tu1 -w256 zarnd.grp | awk '{ n = ""; for (i = 2; i <= 1 + $1; i++) n = n sprintf("%c", $i); print "group " n }'
    od -An -v -tu1 -w1024 zarnd.sha | awk '{ n = ""; for (i = 13; i <= 12 + $12; i++) n = n sprintf("%c", $i); print "share " n }'
    od -An -v -tu4 -w16 zarnd.mem | awk '{ print "member " $1 " " $2 }'
)
expected=$(
    echo "group staff"
    for ((w = 0; w < writers; w++)); do
        for ((j = 0; j < rounds; j++)); do
            echo "user w${w}u$j b$j"
            echo "group w${w}g$j"
            echo "share /w$w/s$j"
            echo "member $((1000 * w + j)) 0"
        done
    done
)
missing=$(comm -23 <(sort <<<"$expected") <(sort <<<"$records") | head -3)
extra=$(comm -13 <(sort <<<"$expected") <(sort <<<"$records") | head -3)

listings=0
for ((r = 0; r < readers; r++)); do listings=$((listings + $(cat "count.r$r"))); done
failures=$(cat fail.* 2>/dev/null | wc -l)

echo "writers:   $writers x $changes changes = $total changes in ${elapsed} s" \
    "($(awk -v n=$total -v t="$elapsed" 'BEGIN { printf "%.0f", n / t }') changes/s)"
echo "readers:   $readers, $listings listings meanwhile"
echo "reference: $total runs of the usage text, $writers at a time: ${reference} s"
echo "records:   $(wc -l <<<"$records") in the files, $(wc -l <<<"$expected") expected"
status=PASS
if [ "$failures" -gt 0 ]; then
    status=FAIL
    echo "failed runs: $failures, for instance:"
    cat fail.* | head -5 | sed 's/^/  /'
fi
if [ -n "$missing" ] || [ -n "$extra" ]; then
    status=FAIL
    [ -n "$missing" ] && echo "missing or changed, for instance: $(tr '\n' ';' <<<"$missing")"
    [ -n "$extra" ] && echo "not expected, for instance: $(tr '\n' ';' <<<"$extra")"
fi
echo "$status"
[ $status = PASS ]
