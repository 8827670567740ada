/*
 * Gives every virtual of the data source a body, so a subclass overrides only the calls it serves.
 * Data calls answer -1, questions answer 1 and notifications do nothing. Output pointers such as
 * the found cell, the NotifyPastLastRow answer or the FindOverflowSource column are never written
 * by these bodies.
 */
#include "UGDataSource.h"

// The destructor is virtual, so deleting a source through a base pointer runs the subclass's
// destructor.
CUGDataSource::~CUGDataSource() = default;

int CUGDataSource::Reserved1(int, int) { return -1; }
int CUGDataSource::Reserved2(int, int) { return -1; }
int CUGDataSource::Reserved3() { return -1; }
int CUGDataSource::Reserved4() { return -1; }
int CUGDataSource::Reserved5(int, int) { return -1; }
// Totals answer -1 rather than a count.
int CUGDataSource::RowTotal() { return -1; }
int CUGDataSource::ColumnTotal() { return -1; }
int CUGDataSource::Reserved6(int, int) { return -1; }
int CUGDataSource::Reserved7(int, int) { return -1; }
int CUGDataSource::Reserved8(int, int) { return -1; }
int CUGDataSource::Reserved9(int, int) { return -1; }
int CUGDataSource::AppendRow() { return -1; }
int CUGDataSource::InsertRow(int) { return -1; }
int CUGDataSource::AppendColumn() { return -1; }
int CUGDataSource::InsertColumn(int) { return -1; }
int CUGDataSource::DeleteRow(int) { return -1; }
int CUGDataSource::DeleteColumn(int) { return -1; }
int CUGDataSource::ClearCell(int, int) { return -1; }
int CUGDataSource::ClearAll() { return -1; }
int CUGDataSource::GetCell(int, int, CUGCell*) { return -1; }
int CUGDataSource::GetCellWithoutText(int column, int row, CUGCell* cell) {
    // A virtual call, so a source that overrides only GetCell serves both reads.
    return GetCell(column, row, cell);
}
int CUGDataSource::SetCell(int, int, CUGCell*) { return -1; }
int CUGDataSource::FindFirst(CString*, int*, int*, long) { return -1; }
int CUGDataSource::FindNext(CString*, int*, int*, long) { return -1; }
int CUGDataSource::SortByColumns(int*, int, int) { return -1; }
int CUGDataSource::SortByColumn(int, int) { return -1; }
int CUGDataSource::Reserved10(int, int, int) { return -1; }
int CUGDataSource::Reserved11(int, int, int) { return -1; }
int CUGDataSource::Reserved12(int, int, int) { return -1; }
int CUGDataSource::NotifyPastLastRow(int, int, int*) { return -1; }
void CUGDataSource::NotifyRowChanged(int, int) {}
void CUGDataSource::NotifyColumnChanged(int, int) {}
// 1 lets every cell move go ahead.
int CUGDataSource::QueryCellMove(int, int, int, int) { return 1; }
int CUGDataSource::Reserved13() { return -1; }
int CUGDataSource::Reserved14() { return -1; }
int CUGDataSource::Reserved15() { return -1; }
int CUGDataSource::QueryEditStart(int, int, CWnd**) { return 1; }
// Unlike the other reserved calls, this one answers 1.
int CUGDataSource::Reserved16(int, int, int, int) { return 1; }
int CUGDataSource::QueryEditEnd(int, int, CWnd*, LPCTSTR, BOOL) { return 1; }
int CUGDataSource::QueryEditNextCell(int, int, int*, int*) { return 1; }
// Answering -1 leaves *column unchanged.
int CUGDataSource::FindOverflowSource(int*, int) { return -1; }
