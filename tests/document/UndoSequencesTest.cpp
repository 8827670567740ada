// Random runs of commands, edits, marks, template changes, filters and sorts: each undo gives
// back exactly the state the last snapshot saw (written out in full when it was taken, as a
// whole copy would keep it), and a second undo the state before the first.
#include <gtest/gtest.h>

#include <random>

#include "CommandFixture.h"
#include "CommandIds.h"
#include "QueltHints.h"

namespace {

// Drives a seeded random walk of commands over a numbered deck and checks the single level of undo
// against a text description of the data. The document's beforeSnapshot hook stores DescribeData
// just before each snapshot, so atSnapshot always holds the state the next undo must bring back.
// Marks and template commands take no snapshot and leave the stored text alone. The default branch
// undoes twice, expecting first the stored state and then the state it started from. m_nUndoArmed
// gates that check, so nothing is undone in a run before its first snapshot.
class UndoSequences : public CommandFixture {};

TEST_F(UndoSequences, UndoAndASecondUndoGiveWhatAWholeCopyGave) {
    // A fixed seed makes every run repeatable, so the run and step printed by a failing assertion
    // can be replayed exactly.
    std::mt19937 rng(20240611);
    std::string atSnapshot;
    // The hook runs before each snapshot, so the description is taken of the data the snapshot
    // keeps.
    doc.beforeSnapshot = [&] { atSnapshot = DescribeData(doc.m_data); };
    // pick(n) gives 0 to n-1, and 0 when n is 0, so an empty display list or no items still gives
    // an index: with no card shown, pick(shown) is 0.
    auto pick = [&](int n) { return n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n)) : 0; };
    int undos = 0;
    for (int run = 0; run < 6; ++run) {
        LoadNumbered(40);
        // Set anew in each run, after the reload, so every run meets the same default for item 0.
        doc.m_data.m_header.GetItemProperty(0).m_defaultStr = "AutoNumber()";
        // Disarming undo and clearing the stored text make the default branch skip until this
        // run's first snapshot, so a stale state from the last run is never expected.
        doc.m_nUndoArmed = 0;
        atSnapshot.clear();
        for (int step = 0; step < 150; ++step) {
            CQueltData& data = doc.m_data;
            // Taken before the command runs; the pending-edit hook of case 7 counts the cards
            // again, because it fires after later commands may have changed the count.
            const int shown = data.DisplayCardCount();
            doc.m_nCurrentCard = pick(shown);
            form.activeItem = pick(data.GetItemCount());
            // Sixteen choices: 0 to 14 are commands and 15, the default, is the undo check, so
            // about one step in sixteen checks.
            switch (pick(16)) {
                case 0: Run(ID_CARD_ADD); break;
                case 1: Run(ID_CARD_INSERT); break;
                case 2: Run(ID_CARD_DUPLICATE); break;
                case 3: Run(ID_CARD_UP); break;
                case 4: Run(ID_CARD_DOWN); break;
                case 5: {
                    const int count = 1 + pick(30), where = pick(2);
                    // Queues the answers for the dialog the command opens: a count from 1 to 30,
                    // one of two radio buttons, then OK.
                    OnDialog(233, [count, where](CDialog& d) {
                        d.SetDlgItemText(362, CString(std::to_string(count).c_str()));
                        d.CheckRadioButton(360, 361, 360 + where);
                        d.ClickButton(IDOK);
                    });
                    Run(ID_CARD_INSERT_SEVERAL);
                    break;
                }
                case 6:  // an edit ended in the list
                    if (shown > 0) {
                        // The snapshot comes before the write, as it would when an edit ends in
                        // the list.
                        doc.SaveUndo();
                        data.WritableCardAt(pick(shown))->SetValue(pick(data.GetItemCount()), CString(std::to_string(step).c_str()));
                    }
                    break;
                case 7:  // a pending edit in the card form, written back by the next command
                    // The hook clears itself first so it fires only once, at the next write-back;
                    // it returns early when no card is shown, so ActiveCardIndex always refers to
                    // a displayed card.
                    form.onWriteBack = [this, step] {
                        form.onWriteBack = nullptr;
                        if (doc.m_data.DisplayCardCount() == 0) return;
                        doc.SaveUndo();
                        doc.m_data.WritableCardAt(doc.ActiveCardIndex())->SetValue(1, CString(("typed" + std::to_string(step)).c_str()));
                    };
                    break;
                case 8:  // marks: no snapshot
                    if (shown > 0) {
                        // No SaveUndo here, so atSnapshot keeps the state of the last snapshot.
                        Quelt* card = data.WritableCardAt(pick(shown));
                        card->SetMark(!card->IsMarked());
                    }
                    break;
                case 9: Run(pick(2) ? ID_TEMPLATE_SET : ID_TEMPLATE_USE); break;  // template: no snapshot
                case 10:  // filter and show all
                    // One snapshot covers either branch, filtering or showing all.
                    doc.SaveUndo();
                    if (pick(2)) {
                        // Filters on a single digit from 0 to 9, which matches some of the
                        // numbered cards.
                        data.SetFindCondition(0, CQueltData::kFindWords, CString(std::to_string(pick(10)).c_str()), 0);
                        data.FilterMatching();
                    } else {
                        data.ShowAllCards();
                    }
                    break;
                case 11:
                    doc.SaveUndo();
                    data.SortByItem(pick(data.GetItemCount()), pick(2) ? 0 : 1);
                    break;
                case 12:
                    // Adds or inserts an item while there are fewer than six, otherwise deletes
                    // one, so the item count stays near six.
                    if (data.GetItemCount() < 6) {
                        OnDialog(102, [step](CDialog& d) {
                            d.SetDlgItemText(104, CString(("i" + std::to_string(step)).c_str()));
                            d.ClickButton(IDOK);
                        });
                        Run(pick(2) ? ID_ITEM_ADD : ID_ITEM_INSERT);
                    } else {
                        // Answers the delete confirmation in advance.
                        host.Answer(IDOK);
                        Run(ID_ITEM_DELETE);
                    }
                    break;
                case 13: Run(pick(2) ? ID_ITEM_UP : ID_ITEM_DOWN); break;
                case 14: {  // the list deletes selected cards
                    // At least three cards are needed; the three rows are picked independently and
                    // may repeat.
                    if (shown < 3) break;
                    doc.SaveUndo();
                    CUIntArray rows;
                    for (int k = 0; k < 3; ++k) rows.Add(static_cast<UINT>(pick(shown)));
                    data.DeleteCards(rows);
                    // Brings the current card back inside the display list after the deletion.
                    doc.ClampCurrentCard();
                    break;
                }
                default: {
                    if (!doc.m_nUndoArmed) break;
                    // Both strings are copied before Undo, so the comparisons don't depend on
                    // whether Undo runs the snapshot hook.
                    const std::string before = DescribeData(data);
                    const std::string expected = atSnapshot;
                    doc.Undo();
                    ASSERT_EQ(DescribeData(doc.m_data), expected) << "run " << run << " step " << step;
                    // The second undo must give back the state the first undo replaced.
                    doc.Undo();
                    ASSERT_EQ(DescribeData(doc.m_data), before) << "run " << run << " step " << step;
                    ++undos;
                    break;
                }
            }
        }
    }
    // More than twenty checks across six runs of 150 steps ensure the walk doesn't mostly skip the
    // undo branch.
    EXPECT_GT(undos, 20);
}

}  // namespace
