#pragma once
// The program-wide list of label sheets and its file, "printtack.dat": a 32-bit count, then the
// records one after the other, without class tags. The application holds one list; it is read
// on first use and written whenever the label dialog accepts its changes.
#include <vector>

#include "CString.h"
#include "PrintLabel.h"

class CPrintLabelList {
public:
    // Reads the file unless the list holds a sheet already. Records are appended as they are
    // read, so a damaged file keeps the ones read whole before the damage (and says so); no
    // file, or no record, gives the one default sheet "標準".
    void Load();
    // Writes the whole list to System\PrintTackFile, or to the user's own file when the profile
    // names none; never into the program's folder. When a place named in the profile cannot be
    // written, the file moves to the user's data folder and the profile remembers the new place.
    // FALSE (after a message) when no place could be written: the list then stays in memory only.
    BOOL Save();

    // The file read: System\PrintTackFile; else the user's own file once there is one; else the
    // sheets shipped beside the program.
    static CString GetFilePath();
    // "printtack.dat" in the program's folder, read only.
    static CString GetShippedFilePath();
    // The per-user place: the application-data folder, Hasko/QUELT/printtack.dat (the folder is
    // made when it is missing).
    static CString GetUserFilePath();

    int GetSize() const { return static_cast<int>(m_labels.size()); }
    CPrintLabel& operator[](int i) { return m_labels.at(static_cast<std::size_t>(i)); }
    const CPrintLabel& operator[](int i) const { return m_labels.at(static_cast<std::size_t>(i)); }
    std::vector<CPrintLabel>& Labels() { return m_labels; }

private:
    std::vector<CPrintLabel> m_labels;
    bool m_retry = false;  // the last read met damage before any record: read again next time
};
