/*
 * Draws an item field as its prefix, bracketed item name and suffix, in the part's own font.
 */
#include "PrintTextItem.h"

void CPrintTextItem::Draw(CPrintCustom& layout) {
    // m_text is rebuilt on every draw. Example: prefix "No.", item "Code" and suffix ":" give
    // "No.[Code]:".
    m_text = m_prefix + "[" + m_itemName + "]" + m_suffix;
    DrawText(layout, m_text);
}
