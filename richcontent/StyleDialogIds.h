#pragma once
// Layout ids of the CSS rule editor's dialogs that have no number of their own (the selector
// dialogs 1583, 222 and 1578 and the border side dialog 220 keep theirs).
enum : unsigned {
    kStyleDlgId = 1700,          // "スタイル"
    kStyleFontPageId = 1701,     // "フォント"
    kStyleColorPageId = 1702,    // "表示"
    kStylePositionPageId = 1703, // "位置"
    kStyleBoxPageId = 1704,      // "ボックス"
    kStylePadPageId = 1705,      // "間隔"
    kStyleListPageId = 1706,     // "リスト他"
    kFontFaceDlgId = 1707,       // the font family picker
};
