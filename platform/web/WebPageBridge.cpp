/*
 * Hands the page script's push to onPush; it is dropped while onPush is unset.
 */
#include "WebPageBridge.h"

void CWebPageBridge::push(int generation, const QString& bodyHtml, int marker, bool loaded) {
    if (onPush) onPush(generation, bodyHtml, marker, loaded);
}
