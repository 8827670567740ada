#!/bin/sh
# Lists every place in the program that opens a file for reading by a path without CReadOpen
# (platform/core/ReadOpen.h), the one open that looks at the name once and never follows another
# user's link: open(2), fopen, the C++ file streams, QFile, the XML library's file readers, the
# imaging library's and the toolkit's image readers. Each must be on the list of allowed opens
# (raw-opens-allowed.txt: the file, a text of the line, and why: a file the program made itself
# in its own folders, a resource compiled in, a system file); any other fails the check, and so
# does an entry that no longer matches a line.
# Usage: raw-opens.sh SOURCE_ROOT [ALLOWED_LIST]
set -eu
root=$1
allowed=${2:-$root/tests/support/raw-opens-allowed.txt}
cd "$root"

# The program's folders (not the tests or the benchmarks), less the routine itself and the
# system-call layer under it.
found=$(grep -rnE --include='*.cpp' --include='*.h' \
    -e '(^|[^A-Za-z0-9_.>])(::)?(open|openat|open64)[[:space:]]*\(' \
    -e 'sys_io::Open(At)?\(' \
    -e '(^|[^A-Za-z0-9_])(fopen|freopen|fopen64)[[:space:]]*\(' \
    -e '(^|[^A-Za-z_])(i|basic_i)?fstream[[:space:]]*(<[^>]*>)?[[:space:]]*[A-Za-z_]*[[:space:]]*[({]' \
    -e '(^|[^A-Za-z0-9_])QFile([[:space:]]+[A-Za-z_]+)?[[:space:]]*[({]' \
    -e '(xml|html)(Read|Parse|CtxtRead|ReaderFor|SAXUserParse|RecoverFile|CtxtReset)[A-Za-z]*File' \
    -e 'parseFromStream' \
    -e '(ReadImage|PingImage|MagickReadImage|ReadImages)[[:space:]]*\(' \
    -e '(^|[^A-Za-z0-9_])(QImage|QPixmap|QImageReader|QIcon|QMovie)[[:space:]]*\([^)]*([Pp]ath|[Ff]ile|[Nn]ame|QString|")' \
    app platform foundation carddb document grid views printing export richcontent shell \
    | grep -v '^platform/core/ReadOpen\.cpp:' | grep -v '^platform/core/SystemCalls\.cpp:' \
    | grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|\*)' \
    || true)
# A call may go on over the next lines: an open only for writing, of a folder or of a name alone
# (O_PATH) reads no file.
found=$(printf '%s\n' "$found" | while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}; rest=${hit#*:}; line=${rest%%:*}
    call=$(sed -n "${line},$((line + 2))p" "$file" | tr '\n' ' ')
    call=${call%%;*}
    printf '%s\n' "$call" | grep -qE 'O_WRONLY|O_PATH|O_DIRECTORY|QIODevice::open' || printf '%s\n' "$hit"
done)

status=0
unlisted=$(printf '%s\n' "$found" | awk -v allowed="$allowed" -F: '
    BEGIN {
        while ((getline entry < allowed) > 0) {
            if (entry ~ /^[[:space:]]*(#|$)/) continue
            split(entry, part, "|")
            n++; file[n] = part[1]; text[n] = part[2]
        }
    }
    NF >= 3 {
        line = $0; sub(/^[^:]+:[0-9]+:/, "", line)
        ok = 0
        for (i = 1; i <= n; i++) if ($1 == file[i] && index(line, text[i]) > 0) { ok = 1; used[i] = 1 }
        if (!ok) print
    }
    END { for (i = 1; i <= n; i++) if (!used[i]) print "stale entry: " file[i] "|" text[i] > "/dev/stderr" }
' 2>/tmp/raw-opens-stale.$$)
stale=$(cat /tmp/raw-opens-stale.$$); rm -f /tmp/raw-opens-stale.$$
if [ -n "$unlisted" ]; then
    echo "Files opened for reading by a path without CReadOpen (open them through it, or list them"
    echo "in $allowed with the reason):"
    printf '%s\n' "$unlisted"
    status=1
fi
if [ -n "$stale" ]; then
    echo "Entries of $allowed that match no open any more (remove them):"
    printf '%s\n' "$stale"
    status=1
fi
# A card file read because a name told the program to (appending, replacing, duplicates, choices,
# linked items) is read through CQueltData::LoadOtherFile, which refuses another user's link and
# brings nothing in; only the document's own open (read-only with its notice) calls LoadFile.
around=$(grep -rnE --include='*.cpp' --include='*.h' '(\.|->)LoadFile\([^,()]*,[^,()]*,' \
    app platform foundation carddb document grid views printing export richcontent shell \
    | grep -vE '^document/QueltDoc\.cpp:[0-9]+:.*m_data\.LoadFile\(path, 1, mode\)' || true)
if [ -n "$around" ]; then
    echo "Card files loaded by a path around CQueltData::LoadOtherFile (call it instead):"
    printf '%s\n' "$around"
    status=1
fi
[ $status -eq 0 ] && echo "raw opens: every open for reading by a path is CReadOpen's or listed"
exit $status
