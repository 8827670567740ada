#pragma once
// The help topics the program opens, each named here once with its number: the ヘルプ buttons
// and F1 of the dialogs and sheet pages name their topic, and the help shows the page
// resources/help/topic-<number>.html of it. A topic asked for anywhere is therefore in
// QUELT_HELP_PAGES, so the shipped pages can be checked against this one list.

#define QUELT_HELP_PAGES(X) \
    /* オプション (表示, 動作, 外部プログラム) */ \
    X(Options, 102) \
    /* The item property sheet and the linked-item dialog */ \
    X(ItemPosition, 143) \
    X(ItemEdit, 144) \
    X(ItemColor, 145) \
    X(ItemList, 165) \
    X(ItemType, 196) \
    X(LinkedItem, 211) \
    /* The formula editor and the read-only notice */ \
    X(Formula, 170) \
    X(ReadOnly, 201) \
    /* 検索CGI作成 and 検索フォーム設定 */ \
    X(CgiFile, 178) \
    X(CgiHtml, 179) \
    X(CgiCgi, 180) \
    X(CgiSelect, 181) \
    X(CgiList, 182) \
    X(CgiItemProp, 259) \
    X(CgiItem, 111) \
    /* The HTML export sheet */ \
    X(HtmlFile, 191) \
    X(HtmlHtml, 192) \
    X(HtmlList, 193) \
    X(HtmlCard, 190) \
    X(HtmlParam, 229) \
    /* The tag dialogs of HTML items */ \
    X(TagHeading, 48) \
    X(TagFont, 49) \
    X(TagRule, 43) \
    X(TagTable, 96) \
    X(TagRow, 97) \
    X(TagCell, 98) \
    X(TagCaption, 100) \
    X(TagImage, 113) \
    X(TagLink, 115) \
    /* The CSS rule editor, its pages and its selector dialogs */ \
    X(StyleEditor, 218) \
    X(StyleFont, 267) \
    X(StyleColor, 268) \
    X(StylePosition, 269) \
    X(StyleBox, 270) \
    X(StylePad, 271) \
    X(StyleList, 272) \
    X(StyleItem, 78) \
    X(StyleArray, 265) \
    X(StyleName, 266)

enum class HelpTopic : unsigned {
    // A dialog without a topic of its own (the one-attribute tag dialog): the index.
    None = 0,
    // ヘルプ › 目次: the index.
    Contents = 2,
#define QUELT_HELP_TOPIC_ENUM(name, number) name = number,
    QUELT_HELP_PAGES(QUELT_HELP_TOPIC_ENUM)
#undef QUELT_HELP_TOPIC_ENUM
};

// Every topic that has a page of its own, in the order of the list above.
inline constexpr HelpTopic kHelpPages[] = {
#define QUELT_HELP_TOPIC_ITEM(name, number) HelpTopic::name,
    QUELT_HELP_PAGES(QUELT_HELP_TOPIC_ITEM)
#undef QUELT_HELP_TOPIC_ITEM
};
