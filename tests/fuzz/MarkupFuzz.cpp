// The markup models: the HXML document, HTML tags and BODY attributes, CSS rules, declarations
// and selector groups.
//
// Input: a selector byte, then the text (code page 932). Promises: a tag, a rule and a selector
// group written out and parsed again write out the same.
#include "CssStyle.h"
#include "CssStyleSelector.h"
#include "FuzzSupport.h"
#include "HtmlBodyAttributes.h"
#include "HtmlElement.h"
#include "HxmlDocument.h"
#include "TextWidth.h"

namespace {

// CString stops at a zero byte; so does every text these parsers are given.
CString MarkupText(std::string_view bytes) { return CString(bytes.substr(0, bytes.find('\0'))); }

// A selector the reader had to make sense of (an empty '#' name, say) is written in the form it
// understood, one such piece a round, so the writing may differ from the text for a few rounds;
// it must come to rest: a writing read and written again the same.
template <class Rewrite>
void CheckComesToRest(const CString& once, Rewrite rewrite, const char* what) {
    CString previous = once, next = rewrite(once);
    for (int round = 0; next != previous && round <= once.GetLength(); ++round) {
        previous = next;
        next = rewrite(next);
    }
    FUZZ_CHECK(next == previous, std::string(what) + " writing never comes to rest: " +
                                     quelt_fuzz::Hex(previous.ToStdString()) + " read again " +
                                     quelt_fuzz::Hex(next.ToStdString()));
}

void FuzzMarkup(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned selector = in.Byte();
    const CString text = MarkupText(in.Rest());
    switch (selector % 6) {
    case 0: {
        CHXMLDocument doc;
        FUZZ_CHECK(doc.LoadFromText(text) == 1, "LoadFromText");
        const CString once = doc.SaveToText(selector & 8 ? TRUE : FALSE);
        (void)doc.GetDocumentElement();
        CHXMLDocument again;
        again.LoadFromText(once);
        (void)again.SaveToText(FALSE);
        break;
    }
    case 1: {
        CHtmlElement element;
        element.ParseTag(text);
        const CString once = element.GetText(selector & 8 ? TRUE : FALSE);
        // A server script tag's start tag is written without its '%' marks (its callers write
        // those), so it reads back as another tag.
        // Nor can a tag whose name begins with '%': written out it may read as a script tag.
        if (element.IsScript() || element.GetName().Left(1) == "%") break;
        // A value is written inside its quotes as it stands: one holding its own quote mark (an
        // unquoted value read from outside text may) cannot come back the same.
        for (int a = 0; a < element.GetAttributes().GetSize(); ++a) {
            const CHtmlAttribute& attribute = element.GetAttributes()[a];
            const char mark = attribute.GetQuoteKind() == CHtmlAttribute::kSingleQuote ? '\'' : '"';
            if (attribute.GetValue().Find(mark) >= 0) return;
            // Nor one in double quotes ending in a backslash: written before the closing quote,
            // the two read as the backslash form's closing mark. (Values are never escaped.)
            const CString& value = attribute.GetValue();
            if (attribute.GetQuoteKind() == CHtmlAttribute::kDoubleQuote && !value.IsEmpty() &&
                value[value.GetLength() - 1] == '\\')
                return;
            // Nor an attribute without a name ("b/=v" gives b and one) after a valueless one:
            // written "b =v", it reads as that one's value.
            if (a > 0 && attribute.GetName().IsEmpty() && element.GetAttributes()[a - 1].GetValue().IsEmpty())
                return;
            // Nor a name beginning with a TAB, CR or other white space (after a value it starts
            // a name): written after the blank that parts attributes, it is trimmed or skipped.
            const CString& name = attribute.GetName();
            if (!name.IsEmpty() && IsAsciiSpace(static_cast<unsigned char>(name[0]))) return;
        }
        CHtmlElement again;
        again.ParseTag(element.GetStartTag());
        FUZZ_CHECK(again.GetStartTag() == element.GetStartTag(),
                   "tag comes back changed: " + quelt_fuzz::Hex(element.GetStartTag().ToStdString()) +
                       " read again " + quelt_fuzz::Hex(again.GetStartTag().ToStdString()));
        (void)once;
        break;
    }
    case 2: {
        CHtmlBodyAttributes body;
        body.ParseBodyTag(text);
        const CString tag = body.BuildBodyTag(FALSE);
        (void)body.BuildBodyCss(selector & 8 ? TRUE : FALSE);
        (void)GetTagAttributeValue(text, "bgcolor");
        (void)GetTagColorAttribute(text, "text");
        // A colour is kept as its last six characters and written after a '#', so a longer one
        // read from outside text comes back cut. And the reader finds an attribute by its name
        // after a blank anywhere in the tag, so a value holding a blank or a quote may hide
        // the next one. Only six-character colours and values without those are compared.
        for (const CString* color : {&body.m_backgroundColor, &body.m_textColor, &body.m_linkColor,
                                     &body.m_visitedLinkColor, &body.m_activeLinkColor})
            if (!color->IsEmpty() && color->GetLength() != 6) return;
        for (const CString* value : {&body.m_background, &body.m_backgroundColor, &body.m_textColor,
                                     &body.m_linkColor, &body.m_visitedLinkColor, &body.m_activeLinkColor,
                                     &body.m_topMargin, &body.m_leftMargin})
            if (value->FindOneOf(" \"") >= 0) return;
        CHtmlBodyAttributes again;
        again.ParseBodyTag(tag);
        FUZZ_CHECK(again.BuildBodyTag(FALSE) == tag, "BODY tag comes back changed: " + quelt_fuzz::Hex(tag.ToStdString()) +
                                                         " read again " +
                                                         quelt_fuzz::Hex(again.BuildBodyTag(FALSE).ToStdString()));
        break;
    }
    case 3: {
        CStyle style;
        style.ParseRule(text);
        const CString once = style.ToText(FALSE, selector & 8 ? TRUE : FALSE);
        const BOOL lower = selector & 8 ? TRUE : FALSE;
        CheckComesToRest(once, [lower](const CString& t) {
            CStyle reread;
            reread.ParseRule(t);
            return reread.ToText(FALSE, lower);
        }, "rule");
        break;
    }
    case 4: {
        CStyle style;
        style.SetDeclarationText(text);
        const CString once = style.ToText(TRUE, FALSE);
        (void)style.GetProperty("color");
        style.SetProperty("color", "red");
        style.RemoveProperty("margin");
        CStyle again;
        again.SetDeclarationText(once);
        FUZZ_CHECK(again.ToText(TRUE, FALSE) == once, "declarations come back changed");
        break;
    }
    default: {
        CStyleName name;
        name.ParseText(text);
        const CString once = name.ToText();
        CheckComesToRest(once, [](const CString& t) {
            CStyleName group;
            group.ParseText(t);
            return group.ToText();
        }, "selector group");
        break;
    }
    }
}

// Hand-made inputs covering the main paths.
void MakeMarkupSeeds(std::vector<std::string>& seeds) {
    seeds.emplace_back("\x01<a href=\"x.html\" target=_blank>link</a>", sizeof "\x01<a href=\"x.html\" target=_blank>link</a>" - 1);
    seeds.emplace_back("\x02<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" BGPROPERTIES=\"FIXED\">", sizeof "\x02<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" BGPROPERTIES=\"FIXED\">" - 1);
    seeds.emplace_back("\x03h1, p.note, #top a:hover { color: red; margin: 0 1px; }", sizeof "\x03h1, p.note, #top a:hover { color: red; margin: 0 1px; }" - 1);
    seeds.emplace_back("\x04" "color: red; font-family: \"MS Gothic\", serif; margin:0", sizeof "\x04" "color: red; font-family: \"MS Gothic\", serif; margin:0" - 1);
    seeds.emplace_back("\x05" "div.a p, ul li:first-child", sizeof "\x05" "div.a p, ul li:first-child" - 1);
    seeds.emplace_back("\x00<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><root a=\"1\"><c>t</c></root>", sizeof "\x00<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><root a=\"1\"><c>t</c></root>" - 1);
    seeds.emplace_back("\x07<% server %>", sizeof "\x07<% server %>" - 1);
}

}  // namespace

QUELT_FUZZ_TARGET(markup, FuzzMarkup, MakeMarkupSeeds);
