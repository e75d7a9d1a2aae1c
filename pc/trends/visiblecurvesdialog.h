#ifndef VISIBLECURVESDIALOG_H
#define VISIBLECURVESDIALOG_H

#include <QDialog>
#include <QList>

class BrushLabel;
class HXYTrend;
class QCheckBox;
class QPushButton;

// "Select Visible Curves": one checkbox and one pen swatch per curve of a
// trend, in a scroll area with a wide scroll bar, and a Close button.
// Pressing a swatch toggles its box. However the dialog ends, apply() gives
// every curve the state of its box.
class VisibleCurvesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VisibleCurvesDialog(HXYTrend &trend);

    void apply();

    QCheckBox *checkBox(int curve) const { return m_boxes.value(curve); }
    BrushLabel *swatch(int curve) const { return m_swatches.value(curve); }
    QPushButton *closeButton() const { return m_close; }

private:
    HXYTrend &m_trend;
    QList<QCheckBox *> m_boxes;
    QList<BrushLabel *> m_swatches;
    QPushButton *m_close;
};

#endif // VISIBLECURVESDIALOG_H
