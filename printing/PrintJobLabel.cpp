// Label sheets: every displayed card on one label of a sheet of equal labels, row by row.
#include <algorithm>
#include <cmath>

#include "Dc.h"
#include "ItemProperty.h"
#include "PrintHost.h"
#include "PrintJob.h"
#include "PrintJobView.h"
#include "PrintLabel.h"
#include "PrintLabelList.h"
#include "ImageKit.h"
#include "PrintProp.h"
#include "QueltDoc.h"

namespace {
// Sheet coordinates stay far inside int.
constexpr long long kSheetFar = 1LL << 24;

// A label measure in mm as used: NaN, infinite or negative counts as 0, at most 1000 mm.
double SheetMm(double mm) {
    if (!std::isfinite(mm) || mm < 0) return 0;
    return std::min(mm, 1000.0);
}

int ClampSheet(long long v) { return static_cast<int>(std::clamp(v, -kSheetFar, kSheetFar)); }
}  // namespace

// The sheet the setting prints on: the program's label sheet TackPrint, or the default sheet.
const CPrintLabel& CPrintJob::CurrentLabel() {
    static const CPrintLabel fallback;
    if (IPrintHost* host = GetPrintHost()) {
        const CPrintLabelList& labels = host->LoadLabelDefinitions();
        const int index = Prop().TackPrint;
        if (index >= 0 && index < labels.GetSize()) return labels[index];
    }
    return fallback;
}

void CPrintJob::PrintLabelBody(CDC* pDC, CRect& rect) {
    const int count = Doc().GetData().DisplayCardCount();
    const CPrintLabel& label = CurrentLabel();
    // Fewer than one row per page, or than one label across, counts as one.
    const int rowsPerPage = std::max(1, label.Col);
    const int across = std::max(1, label.Row);
    int rows = 0;
    long long y = rect.top;
    while (y < rect.bottom && m_next < count) {
        // A row that would run past the paper's bottom edge (a sheet laid out for portrait paper
        // printed on landscape, or a label whose text runs past its own bottom) goes whole to the
        // next page, so that no value is cut off. The first row of a page is printed whatever
        // it holds, so that every page moves on.
        if (rows > 0 && m_next % across == 0 && RowBottom(pDC, y, rect, m_next) > rect.bottom) break;
        const int d = PrintLabel(pDC, ClampSheet(y), rect, m_next);
        ++m_next;
        if (d != 0 && ++rows >= rowsPerPage) break;
        y += d;
    }
}

long long CPrintJob::RowBottom(CDC* pDC, long long top, const CRect& R, int first) {
    const CPrintLabel& label = CurrentLabel();
    const int across = std::max(1, label.Row);
    const int count = Doc().GetData().DisplayCardCount();
    long long bottom = top + static_cast<long long>(SheetMm(label.Cy) * Doc().m_dPrintScaleY2);
    for (int card = first; card < count && card < first + across; ++card)
        bottom = std::max(bottom, LayLabel(pDC, top, R, card, false));
    return bottom;
}

int CPrintJob::PrintLabel(CDC* pDC, int top, const CRect& R, int card) {
    const CQueltDoc& doc = Doc();
    const CPrintLabel& label = CurrentLabel();
    const int across = std::max(1, label.Row);
    const long long H = static_cast<long long>(SheetMm(label.Cy) * doc.m_dPrintScaleY2);
    const long long G = static_cast<long long>(SheetMm(label.YSpace) * doc.m_dPrintScaleY2);
    // A page only paginated shows nothing: what it would draw does not change where the labels go.
    if (pDC->RectVisible(&R)) LayLabel(pDC, top, R, card, true);
    return (card + 1) % across == 0 ? ClampSheet(H + G) : 0;
}

long long CPrintJob::LayLabel(CDC* pDC, long long top, const CRect& R, int card, bool draw) {
    CQueltData& data = Doc().GetData();
    const CPrintProp& prop = Prop();
    const CPrintLabel& label = CurrentLabel();
    const CQueltDoc& doc = Doc();
    const long long H = static_cast<long long>(SheetMm(label.Cy) * doc.m_dPrintScaleY2);
    const long long W = static_cast<long long>(SheetMm(label.Cx) * doc.m_dPrintScaleX2);
    const long long Gx = static_cast<long long>(SheetMm(label.XSpace) * doc.m_dPrintScaleX2);
    // Fewer than one label across counts as one.
    const int across = std::max(1, label.Row);
    const int column = card % across;
    const long long x0 = std::min<long long>(R.left + (Gx + W) * column, kSheetFar);
    // A label past the page's right edge shows nothing.
    if (x0 >= R.right) return top;
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const long long h = tm.tmHeight;
    const int nw = NameWidth(pDC, FALSE);
    long long x = x0;
    long long y = top;
    long long bottom = top;  // the lowest edge of what the label holds
    for (int i = 0; i < prop.GetItemCount() && y < kSheetFar; ++i) {
        const int n = PrintedItem(i);
        if (n < 0) continue;
        const CPrintItemProp& r = RecordOf(i);
        const long long lines = std::clamp(r.IsLine, 0, 1000);
        if (r.IsItem) {
            if (draw) pDC->TextOut(ClampSheet(x), ClampSheet(y + h), NameWithSeparator(n));
            bottom = std::max(bottom, y + 2 * h);
        }
        if (data.m_header.GetItemProperty(n).m_type == CItemProperty::kTypePreview) {
            // A picture fills the rest of the label; one that does not load leaves no trace.
            if (CImageKit* picture = PictureFor(card, n)) {
                const CRect box(ClampSheet(r.IsItem ? x + nw : x), ClampSheet(y + h), ClampSheet(x + W),
                                ClampSheet(y + H));
                if (draw && pDC->RectVisible(&box))
                    picture->Draw(pDC, box.left, box.top, box.Width(), box.Height(), 1, 0);
                bottom = std::max(bottom, y + H);
                y += H + h * lines;
            }
            continue;
        }
        if (r.IsItem) x += nw;
        const CString text = r.FirstStr + data.GetItemValue(card, n, FALSE, FALSE) + r.EndStr;
        const CRect box(ClampSheet(x), ClampSheet(y + h), ClampSheet(x + W), ClampSheet(y + H));
        const int t = draw ? FlowText(pDC, text, box) : FlowHeight(pDC, text, box);
        bottom = std::max(bottom, y + h + t);
        if (r.IsEnter) {
            x = x0;
            y += t + h * lines;
        } else {
            x += FlowWidth(pDC, text, box);
        }
    }
    return bottom;
}
