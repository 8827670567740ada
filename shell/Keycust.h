#pragma once
// CKeycust: one key binding of the key table, a virtual key with its Alt, Ctrl and Shift flags
// and the command the key posts. Stored in the key file as five 16-bit words.
#include "Object.h"
#include "WinTypes.h"

class CKeycust : public CObject {
    DECLARE_SERIAL(CKeycust)
public:
    // The arguments come in the order of the key file's words: Shift before Ctrl.
    CKeycust(int nVirtKey = 0, int nAlt = 0, int nShift = 0, int nCtrl = 0, int nCommand = 0)
        : m_nVirtKey(nVirtKey), m_nAlt(nAlt), m_nCtrl(nCtrl), m_nShift(nShift), m_nCommand(nCommand) {}

    // Writes or reads the words virtual key, Alt, Shift, Ctrl, command; read words are
    // zero-extended.
    void Serialize(CArchive& ar) override;

    int m_nVirtKey;
    int m_nAlt;
    int m_nCtrl;
    int m_nShift;
    int m_nCommand;  // 0: none
};
