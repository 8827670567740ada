/*
 * Implements the node list's lookup and removal, the node's deletion, detaching and appending, and
 * the attribute's copy and markup. A child list holds raw pointers that its node deletes.
 * AppendChild keeps the sibling links, the parent and m_owner (whose child list holds the node) in
 * step, and Detach clears all of them together.
 */
#include "HxmlNode.h"

#include <algorithm>

CHXMLNode* CHXMLNodeList::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_nodes[static_cast<std::size_t>(index)] : nullptr;
}

BOOL CHXMLNodeList::Remove(CHXMLNode* node) {
    const auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (it == m_nodes.end()) return FALSE;
    m_nodes.erase(it);
    return TRUE;
}

CHXMLNode::~CHXMLNode() { DeleteChildren(); }

void CHXMLNode::DeleteChildren() {
    // Iteratively, so that no tree is too deep to delete.
    std::vector<CHXMLNode*> pending(m_children.begin(), m_children.end());
    m_children.RemoveAll();
    while (!pending.empty()) {
        CHXMLNode* node = pending.back();
        pending.pop_back();
        // Each node's children go onto the stack and its list is emptied before delete, so its
        // destructor's DeleteChildren finds nothing and the call depth stays at one level.
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
        node->m_children.RemoveAll();
        delete node;
    }
}

// The node's own children stay attached to it; only its links to its siblings, its parent and the
// owner's list are cut.
void CHXMLNode::Detach() {
    if (m_previous) m_previous->m_next = m_next;
    if (m_next) m_next->m_previous = m_previous;
    if (m_owner) m_owner->m_children.Remove(this);
    m_previous = m_next = m_parent = m_owner = nullptr;
}

CHXMLNode* CHXMLNode::AppendChild(CHXMLNode* node) {
    if (!node) return nullptr;
    // Walks up through the parents from this node; finding the node there means the append would
    // make a cycle, for example appending a grandparent to its grandchild.
    for (const CHXMLNode* up = this; up; up = up->m_parent)
        if (up == node) return nullptr;
    // Detach runs before the last child is read, so a node that is already this node's last child
    // is taken out first and then appended again at the end.
    node->Detach();
    CHXMLNode* last = m_children.IsEmpty() ? nullptr : m_children.GetAt(m_children.GetCount() - 1);
    node->m_parent = this;
    node->m_owner = this;
    node->m_previous = last;
    if (last) last->m_next = node;
    m_children.AddTail(node);
    return node;
}

CHXMLAttribute& CHXMLAttribute::operator=(const CHXMLAttribute& other) {
    m_name = other.m_name;
    m_value = other.m_value;
    m_offset = other.m_offset;
    return *this;
}

CString CHXMLAttribute::GetXml() const {
    if (m_value.IsEmpty()) return m_name;
    return m_name + "=\"" + m_value + "\"";
}
