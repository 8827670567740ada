#!/bin/sh
# Reads the record of opens (OpenRecord.cpp) and fails on every open of a name for reading or
# writing that the program made outside the one routine that decides names. Each recorded caller
# is symbolized (addr2line): the first frame in the source tree says whose open it was. One in a
# folder of the tests' own code (their fixtures, their checks of an output) is the test's; one
# elsewhere in the source tree is the program's, and fails unless a "caller" entry of the allowed
# list names one of its callers, or a "path" entry its name (which the record applies too: so
# the list can be checked again on a record kept). Code that no code of the tree called (the test
# framework's, a library's own thread) is not the program's.
# Usage: open-record-check.sh RECORD_FOLDER ALLOWED_LIST SOURCE_ROOT [TEST_FOLDER...]
set -eu
record=$1
allowed=$2
root=${3%/}
shift 3
tests=$*

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# exe, kind, path, addresses: one line per caller of an executable.
cat "$record"/*.rec 2>/dev/null | awk -F'\t' 'NF >= 3' >"$work/records" || true
if [ ! -s "$work/records" ]; then
    echo "open record: no open outside the routine recorded in $record"
    exit 0
fi

# Each executable's addresses, symbolized in one run: "exe<TAB>address<TAB>function<TAB>file:line".
cut -f1 "$work/records" | sort -u >"$work/exes"
: >"$work/symbols"
while IFS= read -r exe; do
    awk -F'\t' -v exe="$exe" '$1 == exe && $4 != "" { n = split($4, a, ","); for (i = 1; i <= n; i++) print a[i] }' \
        "$work/records" | sort -u >"$work/addresses"
    [ -s "$work/addresses" ] || continue
    if [ ! -e "$exe" ]; then
        awk -v exe="$exe" '{ print exe "\t" $0 "\t??\t??:0" }' "$work/addresses" >>"$work/symbols"
        continue
    fi
    addr2line -a -f -C -i -e "$exe" <"$work/addresses" | awk -v exe="$exe" '
        FNR == NR { want[++n] = $0; next }
        /^0x[0-9a-f]+$/ { at++; part = 0; next }
        { part++
          if (part == 1) fn = $0
          else if (part == 2) print exe "\t" want[at] "\t" fn "\t" $0 }
    ' "$work/addresses" - >>"$work/symbols"
done <"$work/exes"

# The tree's top folders: a compile cache shared between checkouts of the tree may have given an
# object the file names of another checkout, which are the tree's all the same.
tops=$(cd "$root" && for d in */; do
    [ -d "$d" ] || continue
    case $d in build*) ;; *) printf '%s|' "${d%/}" ;; esac
done)
tops=${tops%|}

awk -F'\t' -v root="$root/" -v tops="$tops" -v tests="$tests" -v allowed="$allowed" '
    BEGIN {
        nt = split(tests, testDir, " ")
        while ((getline entry < allowed) > 0) {
            if (entry ~ /^path /) {
                sub(/^path /, "", entry); sub(/[[:space:]]*\|.*$/, "", entry)
                # A pattern may begin with a folder of the environment, which each line of the
                # record gives as it was when the call was made.
                folder = ""
                if (match(entry, /^\$[A-Z_0-9]+/)) {
                    folder = substr(entry, 2, RLENGTH - 1); entry = substr(entry, RLENGTH + 1)
                }
                gsub(/[.^$()+{}\\|]/, "\\\\&", entry)
                gsub(/\*/, ".*", entry); gsub(/\?/, ".", entry)
                paths[++np] = entry "$"; pathFolder[np] = folder
            }
            if (entry !~ /^caller /) continue
            sub(/^caller /, "", entry); sub(/[[:space:]]*\|.*$/, "", entry)
            callers[++nc] = entry
        }
    }
    FILENAME == ARGV[1] { fn[$1 "\t" $2] = $3; where[$1 "\t" $2] = $4; next }
    {
        exe = $1; kind = $2; path = $3
        split("", folders)
        for (i = 5; i <= NF; i++) {
            at = index($i, "=")
            if (at > 1) folders[substr($i, 1, at - 1)] = substr($i, at + 1)
        }
        for (p = 1; p <= np; p++) {
            if (pathFolder[p] == "" && substr(paths[p], 1, 1) != "/") {
                # No folder: a name the call gave alone.
                if ("GIVEN" in folders && folders["GIVEN"] ~ ("^" paths[p])) next
                continue
            }
            if (pathFolder[p] == "") {
                if (path ~ ("^" paths[p])) next
                continue
            }
            base = folders[pathFolder[p]]
            if (base == "") continue
            gsub(/[][.^$()+{}\\|*?]/, "\\\\&", base)
            if (path ~ ("^" base paths[p])) next
        }
        # A way of callers is told once, with the first name it opened (an open without one, by
        # its name).
        if (told[exe "\t" $4 "\t" ($4 == "" ? path : "")]++) next
        n = split($4, frame, ",")
        whose = ""; trace = ""; known = 0
        for (i = 1; i <= n; i++) {
            key = exe "\t" frame[i]
            at = where[key]; sub(/ \(discriminator [0-9]+\)$/, "", at)
            while (sub(/\/[^\/]+\/\.\.\//, "/", at)) {}
            file = at; sub(/:[0-9?]+$/, "", file)
            if (index(file, "/open-record/") > 0) continue
            if (fn[key] != "??") known = 1
            trace = trace "\n      " fn[key] " (" at ")"
            if (whose != "") continue
            if (index(file, root) == 1) rel = substr(file, length(root) + 1)
            else if (tops != "" && file !~ /^\/usr\// && match(file, "/(" tops ")/"))
                rel = substr(file, RSTART + 1)
            else continue
            whose = "program"
            for (t = 1; t <= nt; t++)
                if (index(rel, testDir[t] "/") == 1) whose = "test"
        }
        # Code linked in from a library (the test framework) that no code of the tree called.
        if (whose == "test" || (whose == "" && known)) next
        for (c = 1; c <= nc; c++) if (index(trace, callers[c]) > 0) next
        if (trace == "") trace = "\n      (no caller in the executable)"
        sub(/.*\//, "", exe)
        printf "%s: %s of %s%s\n", exe, kind, path, trace
        failed = 1
    }
    END { exit failed }
' "$work/symbols" "$work/records" >"$work/report" && status=0 || status=1

if [ $status -ne 0 ]; then
    echo "Files the program opened by a name outside the one routine (CReadOpen, CFile): open them"
    echo "through it, or list them in $allowed with the reason:"
    cat "$work/report"
    exit 1
fi
echo "open record: every open of a name the program made went through the routine or is listed"
