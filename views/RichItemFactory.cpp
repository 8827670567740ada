/*
 * Creates HTML editors and image tiles itself and hands any other kind to the factory installed
 * before it; InstallRichItemFactory installs one function-local instance.
 */
#include "RichItemFactory.h"

#include "HtmlItemControl.h"
#include "ImageTileControl.h"

IRichItemControl* CRichItemFactory::NewControl(IRichItemControl::Kind kind) {
    if (kind == IRichItemControl::kHtml) return new CHtmlItemControl;
    if (kind == IRichItemControl::kImage) return new CImageTileControl;
    return m_images.NewControl(kind);
}

void InstallRichItemFactory() {
    static CRichItemFactory factory(GetRichItemFactory());
    if (&GetRichItemFactory() != &factory) SetRichItemFactory(&factory);
}
