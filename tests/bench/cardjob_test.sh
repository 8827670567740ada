#!/bin/sh
# cardjob refuses, with the reason and without writing a result, the files that the card data
# cannot hold as they are; it writes the others, in the forms they were read in.
#   cardjob_test.sh CARDJOB FIXTURES [MILLISECONDS]
# MILLISECONDS bounds an answer given at once (1000; more under the sanitizers, whose checks make
# the job several times slower).
set -u
job=$1
cards=$2/cards
bound=${3:-1000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0

# The job fails with one line: what it could not do and why, as the program says it.
refuses_path() {  # path, words the reason holds[, result name]
    result="$out/${3:-result.csv}"
    "$job" "$1" "$result" 2>"$out/err"
    rc=$?
    if [ "$rc" -ne 1 ] || ! grep -qF -- "$2" "$out/err" || [ "$(wc -l <"$out/err")" -ne 1 ] ||
        [ "$(wc -c <"$out/err")" -gt 1000 ] || [ -e "$result" ]; then
        echo "FAIL $1: exit $rc, result $(ls "$result" 2>/dev/null), said: $(head -c 2000 "$out/err")"
        status=1
    fi
    rm -f "$result"
}
refuses() {  # fixture, words the reason holds
    refuses_path "$cards/$1" "$2"
}

refuses hostile_many_values.csv "line 2 holds a zero byte or more than 300 values"
refuses hostile_nul.csv "line 3 holds a zero byte"
refuses emoji_utf8.csv "characters that code page 932 cannot hold"
# Files it cannot read, with the reason the program gives.
printf 'a,b\r\n1,"open\r\n2,x\r\n' >"$out/unclosed.csv"
refuses_path "$out/unclosed.csv" "2行目から始まる値の引用符が閉じていません。"
refuses_path "$out/missing.csv" "ファイルが見つかりません。"
: >"$out/empty.csv"
refuses_path "$out/empty.csv" "cannot read $out/empty.csv: ファイルが空です。"
refuses utf16.csv "utf16.csv: UTF-16で書かれたファイルは読み込めません。"
# The XML and JSON readers' reasons, each on a line: a start tag of 100,000 attributes, a number
# of a million digits.
awk 'BEGIN { printf "<QUELT><CARD";
             for (i = 0; i < 100000; i++) printf " a%d=\"\"", i;
             printf "><a>x</a></CARD></QUELT>\n" }' >"$out/attributes.xml"
refuses_path "$out/attributes.xml" \
    "XMLファイルの読み込みに失敗しました - $out/attributes.xml: 開始タグの属性が256個を超えています（1行目、8桁目）"
# Files the XML reader's look at the bytes cannot follow, refused at once: an attribute list of
# 20,000 defaults over 100 cards, and 100,000 attributes in IBM037 and in UTF-7. And the same
# kinds of file in Shift_JIS, where the second byte of ゼ (83 5B) and ゾ (83 5D) looks like markup:
# 100,000 attributes after a document type ゼ, the defaults after a document type ゾ, and 10 MB of
# instructions in a value after a CDATA section holding "ゾ]><!--".
awk 'BEGIN { printf "<!DOCTYPE QUELT [\n<!ATTLIST CARD";
             for (i = 0; i < 20000; i++) printf " a%d CDATA \"\"", i;
             printf ">\n]>\n<QUELT>\n";
             for (i = 0; i < 100; i++) printf "<CARD><a>x</a></CARD>\n";
             printf "</QUELT>\n" }' >"$out/defaults.xml"
many() {  # encoding: the declaration, then the card of 100,000 attributes
    printf '<?xml version="1.0" encoding="%s"?>' "$1"
    awk 'BEGIN { printf "\n<QUELT><CARD";
                 for (i = 0; i < 100000; i++) printf " a%d=\"\"", i;
                 printf "><a>x</a></CARD></QUELT>\n" }'
}
many IBM037 | iconv -f UTF-8 -t IBM037 >"$out/IBM037.xml"
sjis='<?xml version="1.0" encoding="Shift_JIS"?>\n'
{ printf "$sjis"'<!DOCTYPE Q\203\133>\n'
  awk 'BEGIN { printf "<QUELT>\n<CARD";
               for (i = 0; i < 100000; i++) printf " a%d=\"\"", i;
               printf "><a>x</a></CARD>\n</QUELT>\n" }'; } >"$out/ze.xml"
{ printf "$sjis"'<!DOCTYPE \203\135 [\n<!ELEMENT CARD ANY>\n'
  awk 'BEGIN { printf "<!ATTLIST CARD";
               for (i = 0; i < 20000; i++) printf " a%d CDATA \"\"", i;
               printf ">\n]>\n<QUELT>\n";
               for (i = 0; i < 100; i++) printf "<CARD><a>x</a></CARD>\n";
               printf "</QUELT>\n" }'; } >"$out/zo.xml"
{ printf "$sjis"'<QUELT><CARD><a><![CDATA[\203\135]><!--]]>'
  awk 'BEGIN { for (i = 0; i < 2000000; i++) printf "a<?p?>";
               printf "</a></CARD></QUELT>\n" }'; } >"$out/cdata.xml"
# In UTF-7 the declaration stands as it is and the markup after it is in base64.
{ many UTF-7 | head -c 38; many UTF-7 | tail -c +39 | iconv -f UTF-8 -t UTF-7; } >"$out/UTF-7.xml"
subset=内部サブセットを持つ文書型宣言は読み込めません
for case in "defaults.xml:$subset（1行目、17桁目）" \
            "IBM037.xml:この文字コードのXMLは読み込めません：EBCDIC" \
            "UTF-7.xml:この文字コードのXMLは読み込めません：UTF-7" \
            "ze.xml:開始タグの属性が256個を超えています（4行目、1桁目）" \
            "zo.xml:$subset（2行目、13桁目）" \
            "cdata.xml:タグを挟まずに続くコメント、処理命令、CDATAセクションが10000個を超えています（2行目、60031桁目）"; do
    file=${case%%:*}
    start=$(date +%s%N)
    refuses_path "$out/$file" "XMLファイルの読み込みに失敗しました - $out/$file: ${case#*:}"
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    [ "$ms" -lt "$bound" ] || { echo "FAIL $file took $ms ms"; status=1; }
done
awk 'BEGIN { printf "{\"items\":[\"a\"],\"cards\":[[";
             for (i = 0; i < 100000; i++) printf "1234567890";
             printf "]]}\n" }' >"$out/number.qcj"
refuses_path "$out/number.qcj" "JSON解析失敗 - $out/number.qcj: 数として読めない値があります（1行目、26桁目）"
# What the XML and JSON writers could not do: a folder that is not there.
refuses_path "$cards/enc_sjis.csv" "cannot write $out/none/result.xml: " none/result.xml
refuses_path "$cards/enc_sjis.csv" "cannot write $out/none/result.qcj: " none/result.qcj
grep -qF "ファイルが見つかりません。" "$out/err" || { echo "FAIL the JSON writer's reason: $(cat "$out/err")"; status=1; }
# U+301C and U+FF5E (EF BD 9E) in one file.
printf 'a\r\n\343\200\234\r\n\357\275\236\r\n' >"$out/both.csv"
refuses_path "$out/both.csv" "both the JIS and the code page 932 form of U+301C (U+FF5E)"

# Files written back byte for byte: UTF-8 holding the JIS forms of the look-alike characters, JIS
# with its kana in ESC ( I runs, and a dictionary-like UTF-8 file of many look-alikes, large
# enough to be read in chunks.
awk 'BEGIN { printf "\350\246\213\345\207\272\343\201\227,x\n";
             for (i = 0; i < 150000; i++)
                 printf "%d\343\200\234\343\201\202,\342\210\222%d\342\200\224\n", i, i % 97 }' \
    >"$out/dict.csv"
for input in "$cards/lookalikes_utf8.csv" "$cards/jis_kana_escape.csv" "$out/dict.csv"; do
    if ! "$job" "$input" "$out/result.csv" || ! cmp -s "$input" "$out/result.csv"; then
        echo "FAIL $input is not written back as it was read"
        status=1
    fi
    rm -f "$out/result.csv"
done

# --keep looks for its word as the cards hold it: U+2212 (E2 88 92), which a UTF-8 file is read
# with as its code page look-alike, is found, and the cards holding it are written back as they
# were. A word code page 932 cannot hold at all is refused.
awk 'BEGIN { printf "name,value\n";
             for (i = 0; i < 30000; i++)
                 if (i % 3 == 0) printf "a%d,\342\210\222%d\n", i, i; else printf "b%d,%d\n", i, i }' \
    >"$out/minus.csv"
awk 'NR == 1 || /\342\210\222/' "$out/minus.csv" >"$out/expected.csv"
if ! "$job" --keep "$(printf '\342\210\222')" "$out/minus.csv" "$out/result.csv" 2>"$out/err" ||
    ! cmp -s "$out/expected.csv" "$out/result.csv"; then
    echo "FAIL --keep U+2212 does not keep the cards holding it: $(cat "$out/err")"
    status=1
fi
rm -f "$out/result.csv"
# Written as XML or as a JSON card file, the result holds the kept cards alone too: 10000 of them.
"$job" --keep "$(printf '\342\210\222')" "$out/minus.csv" "$out/result.xml" 2>"$out/err"
"$job" --keep "$(printf '\342\210\222')" "$out/minus.csv" "$out/result.qcj" 2>>"$out/err"
xml_cards=$(grep -c '^<CARD no=' "$out/result.xml")
json_cards=$(grep -c -e '^\[' -e '^"cards":\[\[' "$out/result.qcj")  # one card a line
if [ "$xml_cards" != 10000 ] || [ "$json_cards" != 10000 ]; then
    echo "FAIL --keep wrote $xml_cards XML and $json_cards JSON cards, not 10000: $(cat "$out/err")"
    status=1
fi
rm -f "$out/result.xml" "$out/result.qcj"
"$job" --keep "$(printf '\360\237\230\200')" "$out/minus.csv" "$out/result.csv" 2>"$out/err"
if [ $? -ne 1 ] || ! grep -qF "code page 932 cannot hold" "$out/err" || [ -e "$out/result.csv" ]; then
    echo "FAIL --keep U+1F600 is not refused: $(cat "$out/err")"
    status=1
fi

# --keep folds its word by both tables the cards are read with. The punctuation look-alikes: U+22EF
# is looked for as U+2026, which the card holds. The JIS forms, each of the seven: a UTF-8 file
# holding U+301C, U+2016, U+2212, U+00A2, U+00A3, U+00AC and U+2014 on cards of their own keeps,
# for each, the card holding it, written back in its JIS form.
title='\350\246\213\345\207\272\343\201\227,value\n'  # 見出し: the file reads as UTF-8
printf "${title}a,x\342\200\246y\nb,xy\n" >"$out/dots.csv"
printf "${title}a,x\342\200\246y\n" >"$out/expected.csv"
if ! "$job" --keep "$(printf '\342\213\257')" "$out/dots.csv" "$out/result.csv" 2>"$out/err" ||
    ! cmp -s "$out/expected.csv" "$out/result.csv"; then
    echo "FAIL --keep U+22EF does not keep the card holding U+2026: $(cat "$out/err")"
    status=1
fi
rm -f "$out/result.csv"
jis_forms='\343\200\234 \342\200\226 \342\210\222 \302\242 \302\243 \302\254 \342\200\224'
{
    printf "$title"
    n=0
    for form in $jis_forms; do
        n=$((n + 1))
        printf "c$n,x${form}y\nplain$n,xy\n"
    done
} >"$out/forms.csv"
n=0
for form in $jis_forms; do
    n=$((n + 1))
    printf "${title}c$n,x${form}y\n" >"$out/expected.csv"
    if ! "$job" --keep "$(printf "$form")" "$out/forms.csv" "$out/result.csv" 2>"$out/err" ||
        ! cmp -s "$out/expected.csv" "$out/result.csv"; then
        echo "FAIL --keep of JIS form $form does not keep the card holding it: $(cat "$out/err")"
        status=1
    fi
    rm -f "$out/result.csv"
done

# A read-only input is no reason to refuse another file as the result.
cp "$cards/enc_sjis.csv" "$out/plain.csv"
chmod 0444 "$out/plain.csv"
if ! "$job" "$out/plain.csv" "$out/result.csv" || ! cmp -s "$cards/enc_sjis.csv" "$out/result.csv"; then
    echo "FAIL a plain file is not written as it was read"
    status=1
fi
# Another user's link at the name the job reads, leading to a private file of the user (a folder
# that others may write): the job refuses it, with whose link it is and where it leads, whether
# its result would go to that name or elsewhere, and writes nothing. Only root can give a link to
# another user.
if [ "$(id -u)" = 0 ]; then
    mkdir -m 700 "$out/private"
    printf 'name\nprivate\n' >"$out/private/secret.csv"
    chmod 600 "$out/private/secret.csv"
    before=$(stat -c '%i %Y' "$out/private/secret.csv")
    ln -s "$out/private/secret.csv" "$out/shared.csv"
    chown -h 65534:65534 "$out/shared.csv"
    why="was read read-only, so its result is not written: its name is another user's link: $out/shared.csv: このファイル名は他のユーザー（nobody）が作ったリンクです。リンク先は $out/private/secret.csv です。"
    refuses_path "$out/shared.csv" "$why" from-shared.csv
    if "$job" "$out/shared.csv" "$out/shared.csv" 2>"$out/err" || ! grep -qF "$why" "$out/err" ||
        [ "$(stat -c '%i %Y' "$out/private/secret.csv")" != "$before" ] || [ ! -L "$out/shared.csv" ]; then
        echo "FAIL another user's link was written through or replaced: $(cat "$out/err")"
        status=1
    fi
    # Their link anywhere on the way is theirs too: further along the user's own link, and a
    # folder of the path.
    mkdir -m 700 "$out/home"
    ln -s "$out/shared.csv" "$out/home/cur.csv"
    ln -s "$out/private" "$out/sub"
    chown -h 65534:65534 "$out/sub"
    for way in "$out/home/cur.csv" "$out/sub/secret.csv"; do
        refuses_path "$way" "its name is another user's link: $way: このファイル名は他のユーザー（nobody）が作ったリンクです。リンク先は $out/private/secret.csv です。" from-way.csv
    done
    # The user's own link in a folder the group may write without the sticky bit, which the
    # other member moved onto the shared card file's name: it stands where they put it, and the
    # job refuses it as their link, saying who may write the folder. In a folder of the user's
    # own the same link is followed.
    shared=$(id -g nobody)
    mkdir -m 770 "$out/team"
    chgrp "$shared" "$out/team"
    chmod 711 "$out"
    ln -s "$out/private/secret.csv" "$out/team/mine.csv"
    setpriv --reuid=nobody --regid="$shared" --clear-groups mv "$out/team/mine.csv" "$out/team/Q.csv"
    refuses_path "$out/team/Q.csv" "its name is another user's link: $out/team/Q.csv: このファイル名は、グループ（$(getent group "$shared" | cut -d: -f1)）の他のユーザーも書き込めるフォルダーにあるリンクです。リンク先は $out/private/secret.csv です。" from-team.csv
    ln -s "$out/private/secret.csv" "$out/home/Q.csv"
    if ! "$job" "$out/home/Q.csv" "$out/from-home.csv" 2>"$out/err" ||
        ! grep -q private "$out/from-home.csv"; then
        echo "FAIL the user's link in a folder of their own is not followed: $(cat "$out/err")"
        status=1
    fi
    # The card file's settings, kept 0660 for a group that holds another account, name the
    # linked items' file outside the folder: with nobody to ask, the job reads nothing of it and
    # writes nothing, and says why. Settings of the user's own group (root's, which holds root
    # alone) are followed.
    mkdir -m 755 "$out/orders"
    cp "$2/linked/orders.csv" "$out/orders/orders.csv"
    sed "s|\"products.csv\"|\"$out/private/products.csv\"|" "$2/linked/orders.qcj" >"$out/orders/orders.qcj"
    cp "$2/linked/products.csv" "$out/private/products.csv"
    chmod 600 "$out/private/products.csv"
    chmod 660 "$out/orders/orders.qcj"
    chgrp "$shared" "$out/orders/orders.qcj"
    export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_RUNTIME_DIR="$out/home/run"
    mkdir -p -m 700 "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    refuses_path "$out/orders/orders.csv" "$out/orders/orders.csv names a file that the job does not read, having nobody to ask: 設定ファイル $out/orders/orders.qcj はグループ（$(getent group "$shared" | cut -d: -f1)）の他のユーザーも書き込めるものです。この設定が指定している次のファイルは、カードファイルのフォルダーの外にあります。: $out/private/products.csv: 読み込みますか？" from-orders.csv
    chgrp 0 "$out/orders/orders.qcj"
    apple=$(printf '\202\350\202\361\202\262')  # りんご, the linked name of A01
    if ! "$job" "$out/orders/orders.csv" "$out/orders/result.csv" 2>"$out/err" ||
        ! grep -qF "$apple" "$out/orders/result.csv"; then
        echo "FAIL settings of the user's own group are not followed: $(cat "$out/err")"
        status=1
    fi
fi
exit $status
