/*
 * Builds a catalogue of commands as two parallel arrays, display names and command ids. Fixed
 * tables grouped by category come first, then the external programs. Each table is an array of
 * label and id pairs; Of turns an array into a Category that knows its length, and kCategories
 * sets the category order. Labels are stored as UTF-8 and converted while the catalogue is built.
 * FindCatalogueCommand maps a command id back to its catalogue index.
 */
#include "CommandCatalogue.h"

#include "Codec932.h"
#include "CommandIds.h"
#include "HaskoMenuArray.h"

namespace {

// One command: its label without the category prefix, and the command id paired with it at the
// same catalogue index.
struct Entry {
    const char* name;  // UTF-8
    UINT id;
};

// A category's prefix and a view of one Entry array. The count comes from the array's own length
// through Of, so it cannot drift from the entries.
struct Category {
    const char* title;  // UTF-8
    const Entry* entries;
    int count;
};

// The order of entries here is their order in the catalogue. The ID_EXPORT_ and ID_WEB_ commands
// sit here among the file commands.
constexpr Entry kFile[] = {
    {"新規作成", ID_FILE_NEW}, {"開く", ID_FILE_OPEN}, {"閉じる", ID_FILE_CLOSE}, {"上書き保存", ID_FILE_SAVE},
    {"名前を付けて保存", ID_FILE_SAVE_AS}, {"全て保存", ID_FILE_SAVE_ALL}, {"絞り込みカードのみ保存", ID_FILE_SAVE_FILTERED},
    {"空のファイルとして別保存", ID_FILE_SAVE_EMPTY_COPY}, {"単純追加読み込み", ID_FILE_APPEND_READ},
    {"このファイルのプロパティ", ID_FILE_PROPERTIES}, {"\"\"の状態を統一する", ID_FILE_UNIFY_QUOTING},
    {"カスタム形式", ID_FILE_CUSTOM_FORMATS}, {"HTML表・カード形式で保存", ID_EXPORT_HTML_SAVE_TABLE_AND_CARDS}, {"HTML表形式で保存", ID_EXPORT_HTML_SAVE_TABLE},
    {"HTMLカード形式で保存", ID_EXPORT_HTML_SAVE_CARDS}, {"HTML表形式でコピー - 全体", ID_EXPORT_HTML_COPY_TABLE},
    {"HTML表形式でコピー - 選択", ID_EXPORT_HTML_COPY_SELECTED}, {"HTMLカード形式でコピー", ID_EXPORT_HTML_COPY_CARDS},
    {"TAB区切り表形式で保存", ID_EXPORT_TAB_SAVE_TABLE}, {"TAB区切りカード形式で保存", ID_EXPORT_TAB_SAVE_CARDS},
    {"TAB区切り表形式でのコピー - 全体", ID_EXPORT_TAB_COPY_TABLE}, {"TAB区切り表形式でのコピー - 選択", ID_EXPORT_TAB_COPY_SELECTED},
    {"TAB区切りカード形式でのコピー", ID_EXPORT_TAB_COPY_CARDS}, {"はてな記法でコピー - 全体", ID_EXPORT_HATENA_COPY_ALL},
    {"はてな記法でコピー - 選択", ID_EXPORT_HATENA_COPY_SELECTED}, {"XML出力", ID_EXPORT_XML}, {"RTF出力", ID_EXPORT_RTF},
    {"RTF埋め込み出力", ID_EXPORT_RTF_TEMPLATE}, {"検索CGI作成", ID_WEB_SEARCH_CGI}, {"印刷", ID_FILE_PRINT},
    {"印刷プレビュー", ID_FILE_PRINT_PREVIEW}, {"プリンタの設定", ID_FILE_PRINT_SETUP}, {"印刷形式", ID_FILE_PRINT_FORM}, {"終了", ID_APP_EXIT},
};

// Labels may repeat across categories with different ids, as the next-item label does here and in
// kView. The category prefix keeps the full names apart.
constexpr Entry kEdit[] = {
    {"アンドゥ", ID_EDIT_UNDO}, {"切り取り", ID_EDIT_CUT}, {"コピー", ID_EDIT_COPY}, {"貼り付け", ID_EDIT_PASTE},
    {"削除/クリア", ID_EDIT_CLEAR}, {"全て選択", ID_EDIT_SELECT_ALL}, {"新規ファイル貼り付け-CSV", ID_EDIT_PASTE_NEW_CSV},
    {"新規ファイル貼り付け-TAB", ID_EDIT_PASTE_NEW_TAB}, {"次の項目へ", ID_ITEM_NEXT}, {"前の項目へ", ID_ITEM_PREV},
    {"検索", ID_SEARCH}, {"次検索", ID_SEARCH_NEXT}, {"後検索", ID_SEARCH_PREV}, {"項目内検索", ID_SEARCH_IN_ITEM},
    {"項目内を次検索", ID_SEARCH_IN_ITEM_NEXT}, {"項目内を後検索", ID_SEARCH_IN_ITEM_PREV}, {"次のマークへ", ID_MARK_NEXT},
    {"前のマークへ", ID_MARK_PREV}, {"置換", ID_EDIT_REPLACE}, {"全角→半角　英数カナ", ID_CONVERT_TO_HALF_WIDTH},
    {"全角→半角　数字のみ", ID_CONVERT_TO_HALF_WIDTH_DIGITS}, {"全角→半角　英数字のみ", ID_CONVERT_TO_HALF_WIDTH_ALNUM},
    {"半角→全角　英数カナ", ID_CONVERT_TO_FULL_WIDTH}, {"半角→全角 カナ", ID_CONVERT_TO_FULL_WIDTH_KANA}, {"最初に挿入", ID_CONVERT_INSERT_AT_START},
    {"最後に挿入", ID_CONVERT_INSERT_AT_END}, {"カンマ付き数字に変換", ID_CONVERT_GROUP_DIGITS}, {"カンマ無し数字に変換", ID_CONVERT_UNGROUP_DIGITS},
    {"改行削除", ID_CONVERT_REMOVE_LINE_BREAKS}, {"全項目で\"\"を\"に変換", ID_CONVERT_QUOTE_PAIRS},
    {"全項目で複数\"を一つの\"に変換", ID_CONVERT_QUOTE_RUNS}, {"日付の正規化", ID_CONVERT_NORMALIZE_DATES},
    {"時刻の正規化", ID_CONVERT_NORMALIZE_TIMES}, {"編集履歴の参照", ID_EDIT_HISTORY}, {"日付時刻の挿入", ID_EDIT_INSERT_DATE_TIME},
    {"現在の設定で日時挿入", ID_EDIT_INSERT_NOW}, {"ファイル名の挿入", ID_EDIT_INSERT_FILE_NAME}, {"計算して入力", ID_EDIT_CALCULATE},
    {"TABの挿入", ID_EDIT_INSERT_TAB}, {"改行の挿入", ID_EDIT_INSERT_LINE_BREAK},
};

// Card, mark, template and item commands share this category.
constexpr Entry kCard[] = {
    {"カードの追加", ID_CARD_ADD}, {"カードの挿入", ID_CARD_INSERT}, {"このカードの複製", ID_CARD_DUPLICATE},
    {"カードの削除", ID_CARD_DELETE}, {"カードの複数枚挿入・追加", ID_CARD_INSERT_SEVERAL}, {"カードの切り取り", ID_CARD_CUT},
    {"カードのコピー", ID_CARD_COPY}, {"カードの貼り付け", ID_CARD_PASTE}, {"追加貼り付け", ID_CARD_APPEND_PASTE},
    {"カードを一つ上へ", ID_CARD_UP}, {"カードを一つ下へ", ID_CARD_DOWN}, {"マークのON/OFF", ID_MARK_TOGGLE},
    {"全てマーク", ID_MARK_ALL}, {"このカード以降を全てマーク", ID_MARK_FROM_HERE},
    {"このカード以前を全てマーク", ID_MARK_UP_TO_HERE}, {"全てマークOFF", ID_UNMARK_ALL},
    {"このカード以降を全てマークOFF", ID_UNMARK_FROM_HERE}, {"このカード以前を全てマークOFF", ID_UNMARK_UP_TO_HERE},
    {"このカードをテンプレートに設定", ID_TEMPLATE_SET}, {"テンプレートの修正", ID_TEMPLATE_EDIT},
    {"テンプレートの使用", ID_TEMPLATE_USE}, {"項目の追加", ID_ITEM_ADD}, {"項目の挿入", ID_ITEM_INSERT},
    {"項目名の変更", ID_ITEM_RENAME}, {"項目の削除", ID_ITEM_DELETE}, {"項目を一つ上へ移動", ID_ITEM_UP},
    {"項目を一つ下へ移動", ID_ITEM_DOWN}, {"項目のプロパティ", ID_ITEM_PROPERTIES}, {"項目の編集", ID_ITEM_EDIT},
};

constexpr Entry kData[] = {
    {"整列", ID_DATA_SORT}, {"複数キー整列", ID_DATA_MULTI_SORT}, {"保存した整列を実行", ID_DATA_RUN_SAVED_SORT},
    {"絞り込み", ID_DATA_FILTER}, {"絞り込み解除", ID_DATA_UNFILTER}, {"このカードのみ絞り込み解除", ID_DATA_UNFILTER_THIS_CARD},
    {"現在の絞り込み条件を保存", ID_DATA_SAVE_FILTER}, {"保存した絞り込み条件を実行", ID_DATA_RUN_SAVED_FILTER},
    {"補集合", ID_DATA_COMPLEMENT}, {"廃棄", ID_DATA_DISCARD}, {"重複カードの絞り込み", ID_DATA_FILTER_DUPLICATES},
    {"マークしたカードを絞り込み", ID_DATA_FILTER_MARKED}, {"マークしたカードを絞り込み解除", ID_DATA_UNFILTER_MARKED},
    {"マークしたカードを削除", ID_DATA_DELETE_MARKED}, {"別ファイルへ抽出 - 検索語", ID_DATA_EXTRACT_MATCHING},
    {"別ファイルへ抽出 - 項目", ID_DATA_EXTRACT_ITEMS}, {"件数集計", ID_DATA_COUNT_VALUES}, {"合計と平均", ID_DATA_SUM_AVERAGE},
    {"集計", ID_DATA_AGGREGATE}, {"クロス集計", ID_DATA_CROSS_TABULATE}, {"重複の排除", ID_DATA_REMOVE_DUPLICATES}, {"項目内容の統一", ID_DATA_UNIFY_ITEM},
    {"連番の挿入", ID_DATA_SERIAL_NUMBERS}, {"ファイル名として開く", ID_DATA_OPEN_AS_FILE},
};

// The largest table: navigation, column widths, alignment, item list and toolbar commands.
constexpr Entry kView[] = {
    {"一覧表", ID_VIEW_LIST}, {"カード", ID_VIEW_CARD}, {"一覧/ｶｰﾄﾞの切替", ID_VIEW_SWITCH_LIST_CARD},
    {"項目一覧/ｶｰﾄﾞのｶｰｿﾙ切替", ID_VIEW_SWITCH_PANE_CARD}, {"ｶｰｿﾙを項目セレクタへ移動", ID_VIEW_FOCUS_ITEM_SELECTOR},
    {"ｶｰｿﾙを項目リストへ移動", ID_VIEW_FOCUS_ITEM_LIST}, {"ｶｰｿﾙをカードへ移動", ID_VIEW_FOCUS_CARD}, {"上スクロール", ID_VIEW_SCROLL_UP},
    {"下スクロール", ID_VIEW_SCROLL_DOWN}, {"次のカードへ", ID_CARD_NEXT}, {"前のカードへ", ID_CARD_PREV},
    {"10枚先のカードへ", ID_CARD_FORWARD_TEN}, {"10枚前のカードへ", ID_CARD_BACK_TEN}, {"先頭のカードへ", ID_CARD_FIRST},
    {"最後のカードへ", ID_CARD_LAST}, {"指定した番号のカードへ", ID_CARD_GO_TO_NUMBER}, {"カード番号を絶対表示", ID_VIEW_ABSOLUTE_NUMBERS},
    {"一覧表の列幅を最適化", ID_VIEW_FIT_WIDTHS}, {"列幅を記憶", ID_VIEW_STORE_WIDTHS}, {"列幅を広げる", ID_VIEW_WIDEN_COLUMN},
    {"列幅を狭める", ID_VIEW_NARROW_COLUMN}, {"位置の左合わせ", ID_ALIGN_LEFT}, {"位置の右合わせ", ID_ALIGN_RIGHT},
    {"位置の上合わせ", ID_ALIGN_TOP}, {"位置の下合わせ", ID_ALIGN_BOTTOM}, {"上下間隔の均等化", ID_ALIGN_SPACE_VERT},
    {"左右間隔の均等化", ID_ALIGN_SPACE_HORZ}, {"高い方にサイズ変更", ID_ALIGN_SIZE_TALLER}, {"低い方にサイズ変更", ID_ALIGN_SIZE_SHORTER},
    {"広い方にサイズ変更", ID_ALIGN_SIZE_WIDER}, {"狭い方にサイズ変更", ID_ALIGN_SIZE_NARROWER}, {"項目リストの変更", ID_ITEM_LIST_CHANGE},
    {"次の項目へ", ID_ITEM_LIST_NEXT}, {"前の項目へ", ID_ITEM_LIST_PREV}, {"選択肢の更新", ID_VIEW_UPDATE_CHOICES},
    {"計算結果の反映", ID_VIEW_RECALCULATE}, {"標準バー", ID_VIEW_TOOLBAR}, {"標準バーミニ", ID_VIEW_MINI_BAR},
    {"拡張ツールバー", ID_VIEW_EXTEND_BAR}, {"矢印バー", ID_VIEW_ARROW_BAR}, {"ステータス バー", ID_VIEW_STATUS_BAR},
};

constexpr Entry kOption[] = {
    {"設定", ID_OPTION_SETTINGS}, {"フォントの設定", ID_OPTION_FONT}, {"項目名のフォント", ID_OPTION_LABEL_FONT}, {"関連づけ", ID_OPTION_ASSOCIATE},
    {"エディタ起動", ID_OPTION_EDITOR}, {"外部ﾌﾟﾛｸﾞﾗﾑ", ID_OPTION_PROGRAMS}, {"一覧表の更新", ID_OPTION_REFRESH_LIST}, {"列固定", ID_OPTION_FREEZE_COLUMNS},
    {"項目リストの表示", ID_OPTION_SHOW_ITEM_LIST}, {"項目リストの非表示", ID_OPTION_HIDE_ITEM_LIST}, {"項目の長さ - 最大長", ID_ITEM_LENGTH_MAX},
    {"項目の長さ - 最小長", ID_ITEM_LENGTH_MIN}, {"項目の長さ - 平均長", ID_ITEM_LENGTH_AVERAGE},
    {"項目の長さ - 固定長", ID_ITEM_LENGTH_FIXED}, {"項目の長さを再設定", ID_ITEM_LENGTH_RESET}, {"分割位置を保存", ID_OPTION_SAVE_SPLIT},
    {"項目移動モード", ID_OPTION_MOVE_MODE}, {"非表示項目を表示しない", ID_OPTION_HIDE_HIDDEN_ITEMS},
    {"最近使ったファイルの削除", ID_OPTION_DELETE_RECENT}, {"キーカスタマイズ", ID_OPTION_KEY_CUSTOMIZE},
};

// Five entries, so Of gives this category a count of 5.
constexpr Entry kWindow[] = {
    {"新しいウィンドウを開く", ID_WINDOW_NEW}, {"重ねて表示", ID_WINDOW_CASCADE}, {"上下に並べて表示", ID_WINDOW_TILE_HORZ},
    {"左右に並べて表示", ID_WINDOW_TILE_VERT}, {"アイコンの整列", ID_WINDOW_ARRANGE},
};

constexpr Entry kHelp[] = {
    {"目次", ID_HELP_FINDER}, {"キーワードで検索", ID_HELP_KEYWORD}, {"QUELTのホームページへ", ID_HELP_HOME_PAGE},
    {"Haskoサポートフォーラム", ID_HELP_SUPPORT_FORUM}, {"Haskoのページへ", ID_HELP_HASKO_PAGE},
    {"Haskoのソフトのページへ", ID_HELP_HASKO_SOFTWARE}, {"最新バージョンの確認", ID_HELP_CHECK_VERSION}, {"バージョン情報", ID_APP_ABOUT},
};

// N is deduced from the array's type, so Of(title, kWindow) yields a count of 5 without a
// hand-written length.
template <std::size_t N>
constexpr Category Of(const char* title, const Entry (&entries)[N]) {
    return {title, entries, static_cast<int>(N)};
}

// The category order sets the catalogue order: all file entries come first and all help entries
// come last, before any program.
constexpr Category kCategories[] = {
    Of("[ﾌｧｲﾙ]", kFile),     Of("[編集]", kEdit),         Of("[ｶｰﾄﾞ]", kCard),
    Of("[ﾃﾞｰﾀ]", kData),     Of("[表示]", kView),         Of("[ｵﾌﾟｼｮﾝ]", kOption),
    Of("[ｳｨﾝﾄﾞｳ]", kWindow), Of("[ﾍﾙﾌﾟ]", kHelp),
};

// Sums every category's count at compile time.
constexpr int FixedCount() {
    int n = 0;
    for (const Category& c : kCategories) n += c.count;
    return n;
}
// Adding or removing an entry changes the sum, so kCatalogueFixedCount must change with it or the
// build fails. Programs therefore always start at that index.
static_assert(FixedCount() == kCatalogueFixedCount);

}  // namespace

// Appends without clearing. names and ids grow together, so an index in one matches the other only
// if both arrays start the same length.
void BuildCommandCatalogue(const CHaskoMenuArray& programs, CStringArray& names, CUIntArray& ids) {
    for (const Category& c : kCategories) {
        const CString title = CStringFromUtf8(c.title);
        for (int i = 0; i < c.count; ++i) {
            // The name is the category prefix followed by the label; for example "[編集]" and "コピー"
            // give "[編集]コピー".
            names.Add(title + CStringFromUtf8(c.entries[i].name));
            ids.Add(c.entries[i].id);
        }
    }
    // Programs follow the fixed entries, capped by both the list's length and
    // kCatalogueProgramLimit. Starting from empty arrays, program i lands at index
    // kCatalogueFixedCount + i with id ID_PROGRAM_FIRST + i.
    for (int i = 0; i < programs.GetCount() && i < kCatalogueProgramLimit; ++i) {
        names.Add(SJ("[外部ﾌﾟﾛｸﾞﾗﾑ]") + programs.GetEntry(i).m_title);
        ids.Add(ID_PROGRAM_FIRST + static_cast<UINT>(i));
    }
}

// A linear scan that returns the first index whose id matches, or -1 when the id is not in the
// catalogue.
int FindCatalogueCommand(const CUIntArray& ids, UINT nCommand) {
    for (int i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == nCommand) return i;
    return -1;
}
