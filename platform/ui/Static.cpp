/*
 * Wraps the STATIC window class and lets it show an icon. The icon handle is kept as a dynamic
 * property on the label, so GetIcon can return it, and it is drawn as a 32 by 32 pixmap.
 */
#include "Static.h"

#include <QIcon>
#include <QLabel>

#include "Icons.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace {
constexpr const char* kIconProperty = "quelt_icon";
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon) {
    auto* label = qobject_cast<QLabel*>(GetWidget());
    if (!label) return nullptr;
    const HICON old = GetIcon();
    // The handle is stored as an integer, since the property holds no pointer type.
    label->setProperty(kIconProperty,
                       QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(hIcon)));
    if (hIcon)
        label->setPixmap(IconOf(hIcon).pixmap(32, 32));
    else
        label->clear();
    return old;
}

HICON CStatic::GetIcon() const {
    const QWidget* w = GetWidget();
    if (!w) return nullptr;
    // A missing property converts to 0, giving a null icon.
    return reinterpret_cast<HICON>(static_cast<quintptr>(w->property(kIconProperty).toULongLong()));
}
