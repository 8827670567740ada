#pragma once
// The edge of an edit made at run time, as its window styles ask for it: the sunken 3D edge
// (WS_EX_CLIENTEDGE), a flat line (WS_BORDER), or none; drawn as the toolkit draws a frame of
// that shape, so that a one-line and a multi-line edit look alike.
#include "WinTypes.h"

class QPainter;
class QWidget;

enum class EditEdge { None, Flat, Sunken };

EditEdge EditEdgeOf(DWORD style, DWORD exStyle);
// Width of the edge in pixels.
int EditEdgeWidth(EditEdge edge);
// Gives an edit widget of the layer its edge.
void ApplyEditEdge(QWidget* edit, EditEdge edge);
// Draws the edge along the widget's border.
void DrawEditEdge(QWidget* edit, QPainter& painter, EditEdge edge);
