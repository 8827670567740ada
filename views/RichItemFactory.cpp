#include "RichItemFactory.h"

#include "ImageTileControl.h"

IRichItemControl* CRichItemFactory::NewControl(IRichItemControl::Kind kind) {
    if (kind == IRichItemControl::kImage) return new CImageTileControl;
    return NewPlainRichControl(kind);
}
