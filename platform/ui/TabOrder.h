#pragma once
// The dialog-style Tab order: among the program's controls inside one window, in the order of
// the toolkit's focus chain, going round at the ends.
class QWidget;

// The part of a control inside 'within' that Tab (next) or Shift+Tab reaches from 'from':
// visible, enabled, a Tab stop, and of another control than the one 'from' belongs to; null
// when the chain comes round without one.
QWidget* NextTabStop(QWidget* from, bool next, QWidget* within);
