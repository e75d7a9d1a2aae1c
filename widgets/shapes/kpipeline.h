#ifndef KPIPELINE_H
#define KPIPELINE_H

#include "khandcurve.h"

#include <QDialog>
#include <QPointer>

class KPipeOptDialog;
class QSpinBox;

// A pipe: a thick polyline whose segments run only horizontally or
// vertically. While drawn, each segment turns a right angle from the one
// before and is at least two tube widths long. The tube width is not stored:
// a loaded pipe has the width 10.
class KPipeLine : public KHandPointsWidget
{
    Q_OBJECT

public:
    explicit KPipeLine(QWidget *parent = nullptr);
    ~KPipeLine() override;

    int tubeWide() const { return m_tubeWidth; }

    void setStateActivate(int state) override;
    int runState(int type, QMouseEvent *mouse, QKeyEvent *key) override;
    void openEditMode(QWidget *host) override;
    void closeEditMode() override;
    void simplyPoints() override {}

    KPipeOptDialog *optionDialog() const { return m_dialog; }

    // value, or moved to minimum away from reference when nearer than that.
    static int resort_position(int value, int reference, int minimum);

public slots:
    void setTubeWide(int w);

protected:
    QPen polylinePen(bool mask) const override;

private:
    // Where the last vertex goes for the mouse at that point.
    QPointF constrainedPoint(const QPointF &mouse) const;
    // The last segment continues the direction of the one before it.
    QPointF finishingPoint(const QPointF &mouse) const;

    int m_tubeWidth = 10;
    QPointer<KPipeOptDialog> m_dialog;
};

// The pipe's option window: the tube width in a spin box, applied at once.
class KPipeOptDialog : public QDialog
{
    Q_OBJECT

public:
    KPipeOptDialog(KPipeLine *pipe, QWidget *parent = nullptr);
    ~KPipeOptDialog() override;

    QSpinBox *spinBox() const { return m_spinBox; }

private:
    KPipeLine *m_pipe;
    QSpinBox *m_spinBox;
};

#endif // KPIPELINE_H
