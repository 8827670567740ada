/*
 * Numbers the dialog templates and the controls inside them, so the dialog classes and their
 * layouts refer to the same values through these names. Templates are in the first enum, as UINT,
 * and controls in the second, as int. A control id names a role, not a dialog: the table, row and
 * cell dialogs all bind kAlign and kBgColor.
 */
#pragma once
// The layouts of the tag dialogs (resources/dialogs/<id>.ui) and the ids of their controls, in
// one place.
#include "WinTypes.h"

namespace tagdlg {

// Dialog templates.
enum : UINT {
    // The two generic attribute dialogs sit apart from the record dialogs, which run one after
    // another from 1640.
    kTagElementDlg = 1585,  // all attributes of a tag
    kElementDlg = 1586,     // one attribute
    kHeadingDlg = 1640,
    kImageDlg = 1641,
    kLinkDlg = 1642,
    kRuleDlg = 1643,
    kTableDlg = 1644,
    kRowDlg = 1645,
    kCellDlg = 1646,
    kCaptionDlg = 1647,
    kFontDlg = 1648,
    kSingleTagDlg = 1649,
    kTableWizardDlg = 1650,
};

// Controls.
enum : int {
    // Equal to the standard Windows IDHELP value of the help button.
    kHelp = 9,
    kAllAttributes = 1100,
    kClass = 1101,
    kClassLabel = 1102,
    kStyle = 1103,
    kSrc = 1110,
    kAlt = 1111,
    kAlign = 1112,
    kVAlign = 1113,
    kVSpace = 1114,
    kHSpace = 1115,
    kBorderCheck = 1116,
    kBorder = 1117,
    kWidth = 1118,
    kHeight = 1119,
    kWidthPercent = 1120,
    kHeightPercent = 1121,
    kSize = 1122,
    kNoShade = 1123,
    kRules = 1124,
    // Each colour edit is followed by its pick button. The button's handler passes the edit's id
    // to PickColor.
    kBgColor = 1125,
    kBgColorPick = 1126,
    kBorderColor = 1127,
    kBorderColorPick = 1128,
    kLightColor = 1129,
    kLightColorPick = 1130,
    kDarkColor = 1131,
    kDarkColorPick = 1132,
    kCellSpacing = 1133,
    kCellPadding = 1134,
    kRowSpan = 1135,
    kColSpan = 1136,
    kNoWrap = 1137,
    kLink = 1138,
    kAnchor = 1139,
    kTarget = 1140,
    kFavorites = 1141,
    kBrowse = 1142,
    kOpen = 1143,
    kPreviewSwitch = 1144,
    kRefresh = 1145,
    kSizeFromFile = 1146,
    kPreview = 1147,
    kRelative = 1148,
    kColor = 1149,
    kColorPick = 1150,
    kFace = 1151,
    kFacePick = 1152,
    kPrompt = 1153,
    kValue = 1154,
    // Heading levels 0 to 5 take the six ids 1160 to 1165. Starting kRows at 1170 keeps them free.
    kLevel1 = 1160,  // to kLevel1 + 5
    // Each count edit has its spin control on the next id.
    kRows = 1170,
    kRowsSpin = 1171,
    kColumns = 1172,
    kColumnsSpin = 1173,
    kList = 1180,
    kAdd = 1181,
    kEdit = 1182,
    kDelete = 1183,
    kUp = 1184,
    kDown = 1185,
    kTagName = 1186,
    kName = 1187,
};

}  // namespace tagdlg
