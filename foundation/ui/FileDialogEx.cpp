#include "FileDialogEx.h"

IMPLEMENT_DYNAMIC(CFileDialogEx, CFileDialog)

INT_PTR CFileDialogEx::DoModal() {
    const INT_PTR result = CFileDialog::DoModal();
    return result == IDOK ? IDOK : IDCANCEL;
}
