// A list of a small address book to try by hand, or to play a scripted session that saves a
// screenshot after each step into a folder: headings, marks, check boxes, drop lists, a
// multi-line value, frozen columns, absolute numbering, an edit, a paste and a sort.
//   listview_demo                 shows the list
//   listview_demo <folder>        plays the session and saves <folder>/NN-name.png
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <string>

#include "Codec932.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "ScriptedHost.h"
#include "StandardIds.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "VirtualKeys.h"

namespace {

const char kCards[] =
    "氏名,ふりがな,区分,済,金額,住所,メモ\n"
    "青木 一郎,あおき いちろう,友人,1,12000,北海道札幌市中央区北一条西1-2,大学の同期\n"
    "石川 花子,いしかわ はなこ,仕事,0,3500,宮城県仙台市青葉区中央3-5,\n"
    "上田 健太,うえだ けんた,家族,1,480000,東京都渋谷区神宮前2-8-4,\n"
    "遠藤 美咲,えんどう みさき,友人,0,9800,神奈川県横浜市中区新港1-1,\n"
    "岡田 翔,おかだ しょう,仕事,1,150,愛知県名古屋市中村区名駅4-7,出張多し\n"
    "加藤 由美,かとう ゆみ,家族,0,72000,大阪府大阪市北区梅田1-3,\n"
    "木村 大輔,きむら だいすけ,友人,1,5600,京都府京都市下京区四条通,\n"
    "工藤 さくら,くどう さくら,仕事,0,1000000,福岡県福岡市博多区博多駅前2-1,\n";

void Prepare(CQueltData& data) {
    CItemProperty& kind = data.m_header.GetItemProperty(2);
    kind.m_type = CItemProperty::kTypeChoice;
    for (const char* choice : {"友人", "仕事", "家族"}) kind.m_optionArray.Add(CStringFromUtf8(choice));
    CItemProperty& done = data.m_header.GetItemProperty(3);
    done.m_type = CItemProperty::kTypeCheck;
    done.m_checkText = CStringFromUtf8("済");
    data.m_header.GetItemProperty(4).SetDigitGrouping(TRUE);
    data.m_header.GetItemProperty(4).m_align = 2;
    data.m_header.GetItemProperty(6).m_multiLine = 2;
    data.WritableCardAt(2)->SetValue(6, CStringFromUtf8("テニス\r\n料理"));
    data.m_property.m_rowHeight = 36;
    data.WritableCardAt(1)->SetMark(1);
    data.WritableCardAt(4)->SetMark(1);
}

void Pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CScriptedHost host;
    host.OnUnscripted([](const std::string&) {});
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    CWnd frame;
    frame.CreateEx(0, nullptr, "QUELT - list", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 640, 400), nullptr, 0);
    auto* doc = new CQueltDoc;
    doc->m_bAutoDelete = FALSE;
    doc->m_data.LoadFromText(CStringFromUtf8(kCards), FALSE);
    Prepare(doc->m_data);
    auto* view = new CQueltGridView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    view->Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 400), &frame, 1, &context);
    view->OnInitialUpdate();
    view->SetColWidth();
    MyCug& grid = view->m_grid;
    Pump();
    if (folder.isEmpty()) return QApplication::exec();

    QDir().mkpath(folder);
    int step = 0;
    auto shot = [&](const char* name) {
        Pump();
        frame.GetWidget()->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder).arg(++step, 2, 10, QChar('0')).arg(QString::fromLatin1(name)));
    };
    auto key = [&](UINT vk, bool ctrl = false) {
        platform_testing::SetKeyDown(VK_CONTROL, ctrl);
        grid.m_cellArea->SendMessage(WM_KEYDOWN, vk, 1);
        platform_testing::SetKeyDown(VK_CONTROL, false);
        Pump();
    };

    grid.m_cellArea->SetFocus();
    shot("opened");

    // An amount typed into a cell: the editor, then the grouped value.
    grid.MoveToCell(4, 1);
    key(VK_RETURN);
    grid.m_editor.SetWindowText("1234567");
    grid.m_editor.SetModify(TRUE);
    shot("editing");
    grid.m_editor.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    grid.m_editor.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    Pump();
    shot("edited-grouped");

    // A range copied and pasted two rows lower.
    grid.MoveToCell(0, 0);
    grid.SelectBlock(0, 0, 2, 1);
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    grid.DropSelection();
    grid.MoveToCell(0, 6);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    shot("pasted");

    // Sorted by the amount, twice: text descending.
    grid.NotifyTopHeadingDoubleClick(4, -1, nullptr, nullptr, FALSE);
    grid.NotifyTopHeadingDoubleClick(4, -1, nullptr, nullptr, FALSE);
    shot("sorted");

    // Two columns frozen, scrolled to the right.
    grid.MoveToColumn(2);
    view->SendMessage(WM_COMMAND, ID_OPTION_FREEZE_COLUMNS, 0);
    grid.MoveToColumn(6);
    shot("frozen");

    // A filter hiding the first two cards, with absolute numbering.
    view->SendMessage(WM_COMMAND, ID_OPTION_FREEZE_COLUMNS, 0);
    doc->m_data.WritableCardAt(0)->SetSelected(0);
    doc->m_data.WritableCardAt(1)->SetSelected(0);
    doc->m_data.RebuildDisplayList();
    doc->m_nCurrentCard = 0;
    view->SendMessage(WM_COMMAND, ID_VIEW_ABSOLUTE_NUMBERS, 0);
    doc->UpdateAllViews(nullptr, 2);
    shot("absolute-numbers");

    view->DestroyWindow();
    delete doc;
    frame.DestroyWindow();
    return 0;
}
