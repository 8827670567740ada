// Icons: the standard ones and the program's, shown by a static control, an image list on a
// white background and a drop-down list with images.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "ComboBoxEx.h"
#include "Icons.h"
#include "ImageList.h"
#include "Static.h"

namespace {

// Each standard id is loaded twice: the second load must give back the same handle, and that
// handle must map to a non-null icon. Id 1 is not one of the five and gives null. Program icons
// work the same way: id 2 repeats its handle and 99999 has none.
TEST(Icons, StandardAndProgramIconsAreKeptForTheProgramsLife) {
    for (int id : {IDI_WARNING, IDI_ERROR, IDI_QUESTION, IDI_INFORMATION, IDI_APPLICATION}) {
        const HICON icon = LoadStandardIcon(id);
        ASSERT_NE(icon, nullptr) << id;
        EXPECT_EQ(LoadStandardIcon(id), icon);
        EXPECT_FALSE(IconOf(icon).isNull()) << id;
    }
    EXPECT_EQ(LoadStandardIcon(1), nullptr);
    EXPECT_NE(LoadProgramIcon(2), nullptr);
    EXPECT_EQ(LoadProgramIcon(2), LoadProgramIcon(2));
    EXPECT_EQ(LoadProgramIcon(99999), nullptr);
}

TEST(Icons, AStaticShowsItsIcon) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    CStatic icon;
    ASSERT_TRUE(icon.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 32, 32), &top, 1012));
    const HICON warning = LoadStandardIcon(IDI_WARNING);
    // SetIcon returns the icon shown before. That is null on a fresh static, and the warning icon
    // once it is replaced by null.
    EXPECT_EQ(icon.SetIcon(warning), nullptr);
    EXPECT_EQ(icon.GetIcon(), warning);
    auto* label = qobject_cast<QLabel*>(icon.GetWidget());
    ASSERT_NE(label, nullptr);
    // The label's pixmap takes the static's 32 by 32 rectangle; clearing the icon leaves the
    // pixmap null.
    EXPECT_EQ(label->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(icon.SetIcon(nullptr), warning);
    EXPECT_TRUE(label->pixmap().isNull());
    top.DestroyWindow();
}

TEST(Icons, AnImageListPutsItsBackgroundBehindTransparentParts) {
    CImageList images;
    ASSERT_TRUE(images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 4, 1));
    images.SetBkColor(RGB(255, 255, 255));
    // A null icon is refused with -1 and takes no index, so the program icon added next lands at
    // index 0.
    EXPECT_EQ(images.Add(nullptr), -1);
    ASSERT_EQ(images.Add(LoadProgramIcon(3)), 0);
    const QImage image = images.Image(0).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    // The document icon's corner is transparent; its middle is drawn.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(16, 16), QColor(Qt::white));
    // The white corner is opaque, so the background was painted into the image rather than left
    // transparent behind it.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);
}

TEST(Icons, AComboBoxExShowsEachRowsImage) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    CComboBoxEx combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 180, 200), &top, 318));
    CImageList images;
    images.Create(32, 32, ILC_COLOR32, 2, 1);
    images.SetBkColor(RGB(255, 255, 255));
    images.Add(LoadProgramIcon(2));
    images.Add(LoadProgramIcon(3));
    combo.SetImageList(&images);
    char text[] = "row";
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.pszText = text;
    for (int i = 0; i < 2; ++i) {
        item.iItem = i;
        // Row 0 gets image 1 and row 1 gets image 0. The crossing means the later comparison only
        // passes if a row shows its own image index, not the image at its position.
        item.iImage = item.iSelectedImage = 1 - i;
        EXPECT_EQ(combo.InsertItem(&item), i);
    }
    combo.SetCurSel(0);
    auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_EQ(box->count(), 2);
    // The combo's icon size follows the image list's 32 by 32.
    EXPECT_EQ(box->iconSize(), QSize(32, 32));
    EXPECT_FALSE(box->itemIcon(0).isNull());
    EXPECT_EQ(box->itemIcon(0).pixmap(32, 32).toImage(), images.Image(1).toImage());
    top.DestroyWindow();
}

}  // namespace
