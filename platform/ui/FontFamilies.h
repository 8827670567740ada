#pragma once
// The installed font families, as the font enumeration of a device context lists them: by the
// names fontconfig knows them by (the first name of each family), each once.
#include <string>
#include <vector>

// UTF-8 family names, sorted, without repeats.
std::vector<std::string> InstalledFontFamilies();
