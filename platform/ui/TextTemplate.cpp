/*
 * Reads the compiled-in file named after the id and converts its UTF-8 to code page 932. Any
 * character that cannot be mapped fails the call, and text is left untouched.
 */
#include "TextTemplate.h"

#include <QFile>
#include <QString>

#include "Codec932.h"

BOOL LoadTextTemplate(UINT id, CString& text) {
    QFile file(QStringLiteral(":/texts/%1.txt").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return FALSE;
    const QByteArray bytes = file.readAll();
    int unmapped = 0;
    CString converted = CStringFromUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &unmapped);
    if (unmapped != 0) return FALSE;
    text = converted;
    return TRUE;
}
