/*
 * Asks fontconfig for every font's family name and returns the first name of each, sorted and
 * without repeats.
 */
#include "FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

std::vector<std::string> InstalledFontFamilies() {
    std::vector<std::string> families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // An empty pattern matches all fonts; if any of these calls fails the list comes back empty.
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        // A family may carry a name per language; the first is the one it is known by.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name && *name)
            families.emplace_back(reinterpret_cast<const char*>(name));
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    // Each style of a family is a font of its own, so the same name comes back several times until
    // sorted and deduplicated.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}
