#pragma once
// CRichItemFactory: the program's controls of rich items: image tiles for image items; HTML
// items keep the read-only text control until their editor comes.
#include "RichItemControl.h"

class CRichItemFactory : public IRichItemFactory {
public:
    IRichItemControl* NewControl(IRichItemControl::Kind kind) override;
};
