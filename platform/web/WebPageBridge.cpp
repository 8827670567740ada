#include "WebPageBridge.h"

void CWebPageBridge::push(int generation, const QString& bodyHtml, int keys, bool loaded) {
    if (onPush) onPush(generation, bodyHtml, keys, loaded);
}
