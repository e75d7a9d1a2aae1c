#ifndef CONTROLMOVE_H
#define CONTROLMOVE_H

class QWidget;

// Puts a control's left edge (axis 0) or top edge (axis 1) at `edge`,
// keeping the other edge and its size; any other axis changes nothing.
void hmiMoveControlEdge(QWidget *widget, int axis, int edge);

#endif // CONTROLMOVE_H
