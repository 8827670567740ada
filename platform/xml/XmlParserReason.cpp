/*
 * Turns one libxml2 error into a one-line Japanese reason. XmlParserReason first settles the codes
 * that libxml2 raises for more than one fault, telling them apart by a phrase in the error's
 * message or by the fields it carries. It then looks the code up in kReasons and fills the
 * placeholders through Fill and Name. Codes the table lacks fall back by domain or code range, and
 * last of all to a general reason that carries the number. IsAttributeValueTooLong is shared with
 * the reader's error handler, which uses it to move the error's place back to the value's opening
 * quote.
 */
#include "XmlParserReason.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include <cstring>
#include <string_view>

#include "Codec932.h"
#include "XmlReader.h"

namespace {

// A reason by the error's code: {1} and {2} stand for the names the error carries, {n} for its
// number (a line, a depth).
struct CodeReason {
    int code;
    const char* text;
};

// The table is searched in order and the first matching code wins, so each code should appear
// once. The switch in XmlParserReason runs first; a case there that only breaks still reaches this
// table.
constexpr CodeReason kReasons[] = {
    {XML_ERR_DOCUMENT_START, "文書の始まりが正しくありません"},
    {XML_ERR_DOCUMENT_EMPTY, "文書が空です"},
    // What the parser reads in blocks says so where the document ends early, too.
    {XML_ERR_DOCUMENT_END, "文書が途中で終わっているか、ルート要素の後に余分な内容があります"},
    {XML_ERR_INVALID_HEX_CHARREF, "16進数の文字参照が正しくありません"},
    {XML_ERR_INVALID_DEC_CHARREF, "10進数の文字参照が正しくありません"},
    {XML_ERR_INVALID_CHARREF, "文字参照が正しくありません"},
    {XML_ERR_CHARREF_AT_EOF, "文字参照の途中で文書が終わっています"},
    {XML_ERR_CHARREF_IN_PROLOG, "ルート要素の前に文字参照は置けません"},
    {XML_ERR_CHARREF_IN_EPILOG, "ルート要素の後に文字参照は置けません"},
    {XML_ERR_ENTITYREF_AT_EOF, "実体参照の途中で文書が終わっています"},
    {XML_ERR_ENTITYREF_IN_PROLOG, "ルート要素の前に実体参照は置けません"},
    {XML_ERR_ENTITYREF_IN_EPILOG, "ルート要素の後に実体参照は置けません"},
    {XML_ERR_ENTITYREF_NO_NAME, "「&」の後に実体の名前がありません"},
    {XML_ERR_ENTITYREF_SEMICOL_MISSING, "実体参照が「;」で終わっていません"},
    {XML_ERR_PEREF_NO_NAME, "「%」の後に実体の名前がありません"},
    {XML_ERR_PEREF_SEMICOL_MISSING, "パラメータ実体参照が「;」で終わっていません"},
    {XML_ERR_UNDECLARED_ENTITY, "宣言されていない実体（&{1};）を参照しています"},
    // The same where the document names an outside DTD, which is never read.
    {XML_WAR_UNDECLARED_ENTITY, "宣言されていない実体（&{1};）を参照しています"},
    {XML_ERR_UNPARSED_ENTITY, "解析対象外の実体（&{1};）を参照しています"},
    {XML_ERR_ENTITY_IS_EXTERNAL, "外部の実体（&{1};）は読み込めません"},
    {XML_ERR_ENTITY_IS_PARAMETER, "パラメータ実体（%{1};）を本文で参照しています"},
    {XML_ERR_UNKNOWN_ENCODING, "この文字コードのXMLは読み込めません：{1}"},
    {XML_ERR_UNSUPPORTED_ENCODING, "この文字コードのXMLは読み込めません：{1}"},
    {XML_ERR_STRING_NOT_STARTED, "引用符（\"か'）が必要です"},
    {XML_ERR_STRING_NOT_CLOSED, "引用符が閉じていません"},
    {XML_ERR_NS_DECL_ERROR, "名前空間の宣言が正しくありません"},
    {XML_ERR_LT_IN_ATTRIBUTE, "属性の値に「<」は使えません"},
    {XML_ERR_ATTRIBUTE_NOT_STARTED, "属性の値は引用符で囲んでください"},
    {XML_ERR_ATTRIBUTE_NOT_FINISHED, "属性の値の引用符が閉じていません"},
    {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, "属性 {1} に値がありません"},
    {XML_ERR_ATTRIBUTE_REDEFINED, "属性 {1} が重複しています"},
    {XML_ERR_LITERAL_NOT_STARTED, "引用符で囲んだ文字列が必要です"},
    {XML_ERR_LITERAL_NOT_FINISHED, "引用符で囲んだ文字列が閉じていません"},
    {XML_ERR_COMMENT_NOT_FINISHED, "コメントが閉じていません"},
    {XML_ERR_PI_NOT_STARTED, "処理命令が正しくありません"},
    {XML_ERR_PI_NOT_FINISHED, "処理命令が閉じていません"},
    {XML_ERR_XMLDECL_NOT_STARTED, "XML宣言が正しくありません"},
    {XML_ERR_XMLDECL_NOT_FINISHED, "XML宣言が「?>」で閉じていません"},
    {XML_ERR_DOCTYPE_NOT_FINISHED, "文書型宣言が閉じていません"},
    {XML_ERR_MISPLACED_CDATA_END, "テキストの中に「]]>」は置けません"},
    {XML_ERR_CDATA_NOT_FINISHED, "CDATAセクションが閉じていません"},
    {XML_ERR_RESERVED_XML_NAME, "XML宣言は文書の先頭にしか置けません"},
    {XML_ERR_SPACE_REQUIRED, "空白が必要です"},
    {XML_ERR_NAME_REQUIRED, "名前がないか、名前に使えない文字で始まっています"},
    {XML_ERR_URI_REQUIRED, "文書型宣言のシステム識別子がありません"},
    {XML_ERR_PUBID_REQUIRED, "文書型宣言の公開識別子がありません"},
    {XML_ERR_LT_REQUIRED, "「<」が必要です"},
    {XML_ERR_GT_REQUIRED, "開始タグ<{1}>が「>」で閉じていません"},
    {XML_ERR_LTSLASH_REQUIRED, "終了タグが必要です"},
    {XML_ERR_EQUAL_REQUIRED, "属性の名前の後に「=」が必要です"},
    {XML_ERR_TAG_NAME_MISMATCH, "開始タグ<{1}>（{n}行目）と終了タグ</{2}>が対応していません"},
    {XML_ERR_TAG_NOT_FINISHED, "開始タグ<{1}>（{n}行目）の終了タグがないまま文書が終わっています"},
    {XML_ERR_STANDALONE_VALUE, "standaloneの値はyesかnoです"},
    {XML_ERR_ENCODING_NAME, "文字コードの名前が正しくありません"},
    {XML_ERR_HYPHEN_IN_COMMENT, "コメントの中に「--」は置けません"},
    {XML_ERR_INVALID_ENCODING, "宣言された文字コードとして読めないバイトがあります"},
    {XML_ERR_VALUE_REQUIRED, "値が必要です"},
    {XML_ERR_NOT_WELL_BALANCED, "開始タグと終了タグの対応が正しくありません"},
    {XML_ERR_EXTRA_CONTENT, "余分な内容があります"},
    {XML_ERR_ENTITY_LOOP, "実体が自分自身を参照しています"},
    {XML_ERR_INVALID_URI, "URIが正しくありません"},
    {XML_ERR_URI_FRAGMENT, "URIに「#」以降の部分は使えません"},
    {XML_ERR_VERSION_MISSING, "XML宣言にバージョンがありません"},
    {XML_ERR_UNKNOWN_VERSION, "このバージョンのXMLは読み込めません：{1}"},
    {XML_ERR_VERSION_MISMATCH, "XMLのバージョンが合いません"},
    {XML_ERR_NAME_TOO_LONG, "名前が長すぎます"},
    {XML_NS_ERR_XML_NAMESPACE, "xml接頭辞の名前空間が正しくありません"},
    {XML_NS_ERR_UNDEFINED_NAMESPACE, "名前空間の接頭辞 {1} が宣言されていません"},
    {XML_NS_ERR_QNAME, "接頭辞付きの名前が正しくありません"},
    {XML_NS_ERR_ATTRIBUTE_REDEFINED, "属性 {1}:{2} が重複しています"},
    {XML_NS_ERR_EMPTY, "名前空間の宣言が空です"},
    {XML_NS_ERR_COLON, "名前の「:」の使い方が正しくありません"},
    {XML_I18N_CONV_FAILED, "宣言された文字コードとして読めないバイトがあります"},
    {XML_IO_ENCODER, "宣言された文字コードとして読めないバイトがあります"},
};

// A name the error carries, cut so that the reason stays on a short line.
std::string Name(const xmlChar* name) {
    // A null name gives an empty string, so "{1}" then vanishes from the reason. The 30 passed to
    // utf::OneLine is what keeps a name short.
    return name ? utf::OneLine(reinterpret_cast<const char*>(name), 30) : std::string();
}

std::string Fill(std::string_view text, const xmlError& error) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A placeholder is exactly three bytes. For example, "属性 {1} が重複しています" with str1 "id"
        // becomes "属性 id が重複しています". The Japanese text's multi-byte UTF-8 never holds a byte equal
        // to '{', so only real braces match.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
            const char what = text[i + 1];
            if (what == '1') out += Name(reinterpret_cast<const xmlChar*>(error.str1));
            if (what == '2') out += Name(reinterpret_cast<const xmlChar*>(error.str2));
            if (what == 'n') out += std::to_string(error.int1);
            // Skips the letter and the closing brace. A brace pair with any other letter, such as
            // "{x}", is dropped without output.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool Says(const xmlError& error, const char* words) {
    // With no message, every phrase test fails and the error falls through to its code's general
    // reason.
    return error.message && std::strstr(error.message, words) != nullptr;
}

// What stands where the parser looked for the root element's start tag: the character, with its
// code; empty at the end of the document (it holds nothing but white space and markup before).
std::string WhatStandsInsteadOfTheRoot(const xmlError& error) {
    const auto* ctxt = static_cast<const xmlParserCtxt*>(error.ctxt);
    // With any pointer missing, the empty result sends XML_ERR_DOCUMENT_EMPTY on to the table's
    // "文書が空です".
    if (!ctxt || !ctxt->input || !ctxt->input->cur || !ctxt->input->end) return {};
    const xmlChar* at = ctxt->input->cur;
    if (at >= ctxt->input->end || *at == 0) return {};
    // Allows at most four bytes, the longest UTF-8 character, and never more than remain in the
    // input. xmlGetUTF8Char then sets length to the bytes the character used.
    int length = static_cast<int>(std::min<std::ptrdiff_t>(ctxt->input->end - at, 4));
    const int code = xmlGetUTF8Char(at, &length);
    // A negative code means the bytes here are not valid UTF-8, so nothing is shown.
    if (code < 0) return {};
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    // A byte-order mark inside the text reads as U+FEFF, so it is named as a second mark.
    if (code == 0xFEFF) return std::string("二つ目のバイト順マーク（") + hex + "）";
    const std::string shown(reinterpret_cast<const char*>(at), static_cast<std::size_t>(length));
    // Control characters are told by their code alone, because the character itself would not
    // show.
    if (code < 0x20 || code == 0x7F) return std::string("制御文字（") + hex + "）";
    return "「" + shown + "」（" + hex + "）";
}

}  // namespace

bool IsAttributeValueTooLong(const xmlError& error) {
    // Needs both the code and the message phrase, since the same code also means an unclosed
    // quote.
    return error.code == XML_ERR_ATTRIBUTE_NOT_FINISHED && Says(error, "AttValue length too long");
}

std::string XmlParserReason(const xmlError& error) {
    // Codes that libxml2 gives for more than one fault, told apart by what the error carries.
    switch (error.code) {
        case XML_ERR_INTERNAL_ERROR:
            if (Says(error, "Excessive depth"))
                return "要素の入れ子が" + std::to_string(error.int1) + "段を超えています";
            if (Says(error, "Huge input lookup")) return "一つの名前か値が長すぎます";
            break;
        case XML_ERR_NO_MEMORY:
            // libxml2 reports a text over its limit as a memory error. The limit told is
            // kMaxTextBytes, so with 10000000 the reason reads "一つのテキストが10000000バイトを超えています".
            if (Says(error, "huge text node"))
                return "一つのテキストが" + std::to_string(CXmlReader::kMaxTextBytes) +
                       "バイトを超えています";
            return "メモリが足りません";
        case XML_ERR_ATTRIBUTE_NOT_FINISHED:
            if (IsAttributeValueTooLong(error))
                return "一つの属性の値が" + std::to_string(CXmlReader::kMaxTextBytes) +
                       "バイトを超えています";
            break;
        case XML_ERR_DOCUMENT_EMPTY: {
            // libxml2 says so also where something other than a tag stands first.
            const std::string what = WhatStandsInsteadOfTheRoot(error);
            // Only when something stands there. At the true end of the document, the table's
            // "文書が空です" follows.
            if (!what.empty()) return "ルート要素の開始タグ（「<」）の前に" + what + "があります";
            break;
        }
        case XML_ERR_GT_REQUIRED:
            // An end tag's error carries no name. A start tag's does, and it goes to the table's
            // "開始タグ<{1}>".
            if (!error.str1) return "「>」がありません";  // an end tag's
            break;
        case XML_ERR_INVALID_CHAR:
            // A str1 beginning with "Bytes:" marks bytes that could not be decoded, rather than a
            // decoded character XML forbids.
            if (error.str1 && std::strncmp(error.str1, "Bytes:", 6) == 0)
                return "UTF-8として読めないバイトがあります（文字コードの宣言がないか、違っています）";
            return "XMLで使えない文字があります";
        default:
            break;
    }
    for (const CodeReason& reason : kReasons)
        if (reason.code == error.code) return Fill(reason.text, error);
    if (error.domain == XML_FROM_IO) return "ファイルを読み込めません";
    // The code range covers every code that libxml2's enumeration numbers between these two.
    if (error.domain == XML_FROM_DTD || (error.code >= XML_ERR_NOTATION_NOT_STARTED &&
                                         error.code <= XML_ERR_EXT_SUBSET_NOT_FINISHED))
        return "文書型宣言が正しくありません";
    // Keeps the code so an unlisted fault can still be told apart.
    return "XMLの書式が正しくありません（エラー番号" + std::to_string(error.code) + "）";
}
