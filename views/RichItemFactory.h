#pragma once
// The card form's rich item controls: HTML items edited in the browser engine, image previews
// in image tiles; any other kind from the factory installed before.
#include "RichItemControl.h"

class CRichItemFactory : public IRichItemFactory {
public:
    explicit CRichItemFactory(IRichItemFactory& images) : m_images(images) {}
    IRichItemControl* NewControl(IRichItemControl::Kind kind) override;

private:
    IRichItemFactory& m_images;
};

// Installs the card form's factory once (start-up).
void InstallRichItemFactory();
