/*
 * Fills a label sheet's defaults from the profile and reads and writes the sheet as an archive
 * record.
 */
#include "PrintLabel.h"

#include "ProfileStore.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CPrintLabel, CObject, 1)

CPrintLabel::CPrintLabel() {
    CProfileStore& profile = GetProfileStore();
    // Each value falls back to the class's own initial value when the Label section lacks it;
    // YStart, XStart and Name keep their initialisers.
    Row = static_cast<int>(profile.GetProfileInt("Label", "Row", 2));
    Col = static_cast<int>(profile.GetProfileInt("Label", "Col", 6));
    Cy = static_cast<int>(profile.GetProfileInt("Label", "Cy", 33));
    YSpace = static_cast<int>(profile.GetProfileInt("Label", "YSpace", 5));
    Cx = static_cast<int>(profile.GetProfileInt("Label", "Cx", 84));
    XSpace = static_cast<int>(profile.GetProfileInt("Label", "XSpace", 4));
}

void CPrintLabel::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(1) << static_cast<LONG>(Row) << static_cast<LONG>(Col);
        // Row and Col are written as LONG, but the six sizes are doubles and are written as they
        // are, in the same order the reader expects.
        ar << Cy << YSpace << Cx << XSpace << YStart << XStart << Name;
        return;
    }
    ReadLong(ar);  // the version: read and ignored
    Row = ReadLong(ar);
    Col = ReadLong(ar);
    ar >> Cy >> YSpace >> Cx >> XSpace >> YStart >> XStart >> Name;
}
