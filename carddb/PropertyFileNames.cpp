/*
 * Maps card-file paths to settings-file names and back. Both name makers share one
 * extension-replacing helper, and the reverse lookup prefers an existing ".qcsv" card file over
 * ".csv".
 */
#include "PropertyFileNames.h"

#include "FileSystem.h"

namespace {

// The position of the '.' that starts the file name's extension, or -1.
int ExtensionDot(const CString& path) {
    const int dot = path.ReverseFind('.');
    if (dot < 0) return -1;
    const int slash = path.ReverseFind('/');
    // With no '/', slash is -1, so any dot counts; for "a.b/c", dot 1 lies before slash 3, giving
    // -1.
    return dot > slash ? dot : -1;
}

CString WithSettingsExtension(const CString& path, const char* ext) {
    const int dot = ExtensionDot(path);
    if (dot < 0) return path + ext;
    // This comparison is case-sensitive, unlike the lowered one in MakeDataFileName.
    if (path.Mid(dot + 1) == "qcv") return path;
    return path.Left(dot + 1) + ext;
}

}  // namespace

CString MakePropertyFileName(const CString& cardFilePath) {
    return WithSettingsExtension(cardFilePath, "qcv");
}

CString MakeJsonPropertyFileName(const CString& cardFilePath) {
    return WithSettingsExtension(cardFilePath, "qcj");
}

CString MakeDataFileName(const CString& propertyFilePath) {
    const int dot = ExtensionDot(propertyFilePath);
    if (dot < 0) return CString();
    CString ext = propertyFilePath.Mid(dot + 1);
    ext.MakeLower();
    if (ext != "qcv") return CString();
    const CString base = propertyFilePath.Left(dot);
    const CString qcsv = base + ".qcsv";
    return PathFileExists(qcsv) ? qcsv : base + ".csv";
}
