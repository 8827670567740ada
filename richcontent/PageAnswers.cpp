#include "PageAnswers.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

#include "Codec932.h"
#include "HtmlBodyText.h"

namespace pageanswers {
namespace {

QJsonDocument Parse(const std::string& json) { return QJsonDocument::fromJson(QByteArray::fromStdString(json)); }

CString PageText(const QJsonValue& value) { return htmlbody::ToCodePage(value.toString().toStdString()); }

// The browser lays a table out with at most these spans, whatever its markup says; a larger one
// would only make the table operations walk columns and rows that are not there.
constexpr int kMaxColSpan = 1000;
constexpr int kMaxRowSpan = 65534;

// A span as the page gives it, held to 1 to the most; what is no number is 1.
unsigned Span(const QJsonValue& value, int most) {
    return static_cast<unsigned>(std::clamp(value.toDouble(1), 1.0, static_cast<double>(most)));
}

}  // namespace

bool ReadTableState(const std::string& json, std::vector<CITableRow>& rows, int& row, int& cell) {
    const QJsonObject o = Parse(json).object();
    if (!o.value("table").toBool()) return false;
    row = o.value("row").toInt(-1);
    cell = o.value("cell").toInt(-1);
    const QJsonArray list = o.value("rows").toArray();
    rows.clear();
    for (int r = 0; r < list.size(); ++r) {
        std::vector<CITableRow::Cell> cells;
        for (const QJsonValue& c : list.at(r).toArray()) {
            const QJsonArray spans = c.toArray();
            cells.push_back({Span(spans.at(0), kMaxColSpan), Span(spans.at(1), kMaxRowSpan)});
        }
        rows.emplace_back(r, std::move(cells));
    }
    return true;
}

bool ReadSelection(const std::string& json, std::string& kind, CString& html, CString& text) {
    const QJsonObject o = Parse(json).object();
    kind = o.value("kind").toString().toStdString();
    html = PageText(o.value("html"));
    text = PageText(o.value("text"));
    return !kind.empty();
}

std::vector<Element> ReadElements(const std::string& json) {
    QJsonArray items = Parse(json).array();
    if (items.size() == 1 && items.at(0).isArray()) items = items.at(0).toArray();
    std::vector<Element> list;
    for (const QJsonValue& item : items) {
        const QJsonObject o = item.toObject();
        Element element;
        for (const QJsonValue& a : o.value("attrs").toArray()) {
            // A pair that is short or no array reads as empty texts (never an index past its end).
            const QJsonArray pair = a.toArray();
            element.attributes.emplace_back(CStringFromUtf8(pair.at(0).toString().toStdString()), PageText(pair.at(1)));
        }
        element.handle = o.value("h").toInt(-1);
        element.tag = CStringFromUtf8(o.value("tag").toString().toStdString());
        list.push_back(std::move(element));
    }
    return list;
}

FontState ReadFontState(const std::string& json) {
    const QJsonObject o = Parse(json).object();
    FontState font;
    font.face = PageText(o.value("face"));
    font.size = std::clamp(o.value("size").toInt(3), 1, 7);
    const QJsonArray rgb = o.value("color").toArray();
    font.color = RGB(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
    return font;
}

bool ReadOperationAnswer(const std::string& json, CString& result) {
    // The value at an index of the array (undefined past its end), never a reference into it.
    const QJsonValue value = Parse(json).array().at(0);
    if (value.isNull() || value.isUndefined()) return false;
    result = value.isString() ? PageText(value) : CString();
    return true;
}

}  // namespace pageanswers
