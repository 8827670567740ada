// The card form's layout over what a settings file stores: rectangles, line counts, widths,
// kinds and modes of an item, the font's metrics and the window's size, any 32-bit values; and
// the file URL and page of an HTML item.
//
// Input: the numbers, four bytes each (little-endian), then a path. Promises: every rectangle
// is normalised and within the toolkit's coordinates; a value is tall or not (0 or 1); a file
// URL holds only letters, digits, "-._~/" and %XX, and decodes to the path's UTF-8.
#include <cctype>
#include <cstring>
#include <limits>

#include "CardFormLayout.h"
#include "Codec932.h"
#include "FuzzSupport.h"
#include "ItemProperty.h"

namespace {

int Int(quelt_fuzz::Input& in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in.Byte()) << (8 * i);
    return static_cast<int>(v);
}

RECT Rect(quelt_fuzz::Input& in) {
    RECT r;
    r.left = Int(in);
    r.top = Int(in);
    r.right = Int(in);
    r.bottom = Int(in);
    return r;
}

void CheckRect(const CRect& r, const char* what) {
    constexpr int kLimit = 30000;
    FUZZ_CHECK(r.left <= r.right && r.top <= r.bottom, std::string(what) + " not normalised");
    FUZZ_CHECK(r.left >= -kLimit && r.right <= kLimit && r.top >= -kLimit && r.bottom <= kLimit,
               std::string(what) + " out of range: " + std::to_string(r.left) + "," + std::to_string(r.top) +
                   "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
}

int HexValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

void FuzzCardFormLayout(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    CItemProperty prop;
    prop.m_isProperty = Int(in);
    prop.m_type = Int(in);
    prop.m_multiLine = Int(in);
    prop.m_valueLines = Int(in);
    prop.m_labelViewMode = Int(in);
    prop.m_isView = Int(in);
    prop.SetValueRect(Rect(in));
    prop.SetLabelRect(Rect(in));
    FormFontMetrics metrics;
    metrics.textHeight = Int(in);
    metrics.aveCharWidth = Int(in);
    (void)FormLineHeight(metrics);
    CheckRect(ClampStoredRect(prop.GetRect()), "a stored rectangle");
    const int nameWidth = Int(in);
    const int labelTop = Int(in);
    CheckRect(CalcLabelRectFor(prop, nameWidth, metrics, labelTop), "the label rectangle");

    ValueRectInput value;
    value.metrics = metrics;
    value.client = CRect(Rect(in));
    value.top = Int(in);
    value.left = Int(in);
    // The width from the item's value lengths (read in turn: arguments have no order).
    int width[5];
    for (int& w : width) w = Int(in);
    value.widthChars = ValueWidthChars(width[0], width[1], width[2], width[3], width[4]);
    value.maxLineCount = Int(in);
    value.maxTate = Int(in);
    value.noEnterSingle = Int(in);
    value.htmlWidth = Int(in);
    value.htmlHeight = Int(in);
    value.previewWidth = Int(in);
    value.previewHeight = Int(in);
    int tall = -1;
    CheckRect(CalcValueRectFor(prop, value, tall), "the value rectangle");
    FUZZ_CHECK(tall == 0 || tall == 1, "tall is " + std::to_string(tall));

    EditStyleInput style;
    style.multiLine = prop.m_multiLine;
    style.tall = tall;
    style.align = Int(in);
    style.enterMode = Int(in);
    style.maxLineCount = value.maxLineCount;
    (void)EditControlStyle(style);
    (void)IsLabelVisible(prop, in.Flag());
    (void)IsValueVisible(prop, in.Flag());

    const std::string_view rest = in.Rest();
    const CString path(rest.substr(0, rest.find('\0')));
    const std::string url = FileUrlFromPath(path).ToStdString();
    FUZZ_CHECK(url.rfind("file://", 0) == 0, "a file URL without its scheme");
    std::string decoded;
    for (std::size_t i = 7; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '%') {
            FUZZ_CHECK(i + 2 < url.size() && HexValue(url[i + 1]) >= 0 && HexValue(url[i + 2]) >= 0,
                       "a broken escape in " + url);
            decoded += static_cast<char>(HexValue(url[i + 1]) * 16 + HexValue(url[i + 2]));
            i += 2;
        } else {
            FUZZ_CHECK(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~/", c),
                       "an unescaped byte in " + url);
            decoded += c;
        }
    }
    FUZZ_CHECK(decoded == CStringToUtf8(path), "a file URL decodes to another path");
    (void)MakeHtmlItemPage(path, CString("<b>x</b>"));
}

void MakeCardFormLayoutSeeds(std::vector<std::string>& seeds) {
    auto put = [](std::string& s, std::initializer_list<int> values) {
        for (int v : values)
            for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    };
    // An item with its own rectangles; one without; a tall text value; extremes.
    for (int own = 0; own < 2; ++own) {
        std::string s;
        put(s, {own, 0, 0, 0, 0, 1, 100, 20, 400, 40, 5, 20, 90, 40, 16, 8, 64, 20});
        put(s, {0, 0, 800, 600, 20, 100, 0, 30, 5, 12, 0, 3, 8, 0, 500, 300, 300, 300, 0, 0});
        s += quelt_fuzz::Literal("\x01\x01/home/u/\x83\x4a\x81\x5b\x83\x68 #1.csv");
        seeds.push_back(s);
    }
    std::string tall;
    put(tall, {1, 0, 2, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 16, 8, 64, 20});
    put(tall, {0, 0, 300, 2000, 20, 100, 2, 30, 5, 12, 0, 9, 8, 1, 500, 300, 300, 300, 2, 2});
    seeds.push_back(tall + "/x");
    std::string extreme;
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    put(extreme, {1, 5, 2, big, 2, 0, small, small, big, big, big, small, small, big, big, big, small, big});
    put(extreme, {small, small, big, big, big, small, 3, 0, 0, 0, big, big, big, big, big, big, big, big, 1, 2});
    seeds.push_back(extreme);
}

}  // namespace

QUELT_FUZZ_TARGET(card_form_layout, FuzzCardFormLayout, MakeCardFormLayoutSeeds);
