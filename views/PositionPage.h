#pragma once
// The position page of the item settings (dialog 1542): the item's own label and value
// rectangles, alignment, visibility, label mode and line count. The eight rectangle fields
// may be typed in millimetres on the printer, through the document's printer factors.
#include "HelpTopics.h"
#include "PropertyPage.h"

class CPositionPage : public CPropertyPage {
    DECLARE_DYNAMIC(CPositionPage)
public:
    CPositionPage() : CPropertyPage(1542) {}

    static constexpr HelpTopic kHelpTopic = HelpTopic::ItemPosition;

    int m_nOwnPosition = 0;
    // Label left, top, width, height, then the value's.
    int m_fields[8] = {};
    int m_nAlign = 0;
    int m_nShown = 1;
    int m_nLabelMode = 0;
    int m_nMmUnits = 0;
    int m_nLineCount = 0;
    // The printer factors: scales (printer dpi / screen dpi) and pixels per millimetre.
    double m_dScaleX = -1.0, m_dScaleY = -1.0, m_dPixelsX = 0.0, m_dPixelsY = 0.0;

    // The millimetre box can be used only with every factor above 0.
    bool FactorsUsable() const;
    // The eight fields from pixels into millimetres (toMm) or back; each rounded half up.
    void ConvertFields(bool toMm);
    // value * mul / div + 0.5, truncated toward zero and held in the int range.
    static int ScaleValue(int value, double mul, double div);

    void EnableControls();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOwnPosition();
    void OnChanged();
    void OnRectChanged();
    void OnRectFocus(UINT id);
    void OnMmUnits();
    void OnHelp();

    // Filling the controls from the members raises their change notifications: not the user's.
    int m_nFilling = 0;

    DECLARE_MESSAGE_MAP()
};
