#pragma once
// CPrintFormModel: what the print form dialog does to its working list of print settings, apart
// from the widgets: the values its fields show for one setting and their way back, checking the
// list and index it is given, adding, deleting and moving settings, and the print font in the
// font chooser's terms.
#include "CString.h"
#include "OwningArray.h"
#include "PrintProp.h"
#include "WinGdi.h"

// The values the dialog and its three pages show for one setting.
struct PrintFormFields {
    int form = -1;
    int orientation = -1;
    double top = 0, bottom = 0, left = 0, right = 0;
    // List page.
    int wrap = 0, screenWidths = 0, numberMode = -1, sotowaku = 0, keisen = -1;
    // Card page: the layout choice is CardForm + 2 (-1: a layout the file no longer has).
    int pageBreak = 0, cardLayout = -1, ruleEachCard = 0, itemFrame = 0;
};

class CPrintFormModel {
public:
    // The list edited (the caller's copy) and the number of card layouts of the file.
    CPrintFormModel(OwningArray<CPrintProp>& settings, int layoutCount)
        : m_settings(settings), m_layoutCount(layoutCount) {}

    enum OpenResult { kOpened, kEmpty, kIndexOutOfRange };
    // Checks the list and the index given; an index outside the list becomes 0.
    OpenResult Open(int& current) const;

    int GetCount() const { return m_settings.GetSize(); }
    CPrintProp& At(int i) { return *m_settings[i]; }

    PrintFormFields Load(int index) const;
    // Writes the fields into the setting; its name, texts, font, sheet and items stay.
    void Store(const PrintFormFields& f, int index);

    // A new setting with the defaults, the name and form given; its index.
    int Add(const CString& name, int form);
    // Removes the setting; the index selected afterwards.
    int Delete(int index);
    // Exchanges a setting with its neighbour above (-1) or below (+1); FALSE at the ends.
    BOOL Move(int index, int delta);

    // The print font in the chooser's terms: while zoom is on, the setting keeps three times
    // the height chosen.
    static LOGFONT ToLogFont(const FontDescription& font, BOOL zoom);
    static FontDescription FromLogFont(const LOGFONT& lf, BOOL zoom);

private:
    OwningArray<CPrintProp>& m_settings;
    int m_layoutCount;
};
