#ifndef KWIDGETACTIONS_H
#define KWIDGETACTIONS_H

#include <QColor>
#include <QList>
#include <QVector>
#include <QWidgetAction>

class KColorStylePanel;
class QDesignerFormEditorInterface;
class QSpinBox;

// Tool bar and menu actions that show a widget instead of a button. Each
// keeps every widget it made in step with its own state and reports the
// user's input once, whichever widget took it.

// An integer setting as a spin box.
class KSpinAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit KSpinAction(QObject *parent = nullptr);

    void setMaximum(int maximum);
    void setMinimum(int minimum);
    int maximum() const { return m_maximum; }
    int minimum() const { return m_minimum; }
    int value() const { return m_value; }
    QList<QSpinBox *> spinBoxes() const { return m_spinBoxes; }

public slots:
    void setValue(int value);
    void setEnabled(bool enabled);
    void setDisabled(bool disabled);
    void setVisible(bool visible);

signals:
    void valueChanged(int value);

protected:
    QWidget *createWidget(QWidget *parent) override;
    void deleteWidget(QWidget *widget) override;

protected slots:
    void slotValueChanged(int value);

private:
    QList<QSpinBox *> m_spinBoxes;
    int m_maximum = 99;
    int m_minimum = 0;
    int m_value = 0;
};

// The colour-theme list.
class KColorStyleSelectorAction : public QWidgetAction
{
    Q_OBJECT

public:
    KColorStyleSelectorAction(QDesignerFormEditorInterface *core, QObject *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    QList<KColorStylePanel *> panels() const { return m_panels; }

public slots:
    void setEnabled(bool enabled);
    void setListIndex(int index);

signals:
    void itemClicked(QString theme, QVector<QColor> baseColors);
    void itemClicked(int row);
    void mouseEnterSignal(QVector<QColor> baseColors);
    void mouseLeaveSignal();

protected:
    QWidget *createWidget(QWidget *parent) override;
    void deleteWidget(QWidget *widget) override;

protected slots:
    void slotItemClick(int row);

private:
    QList<KColorStylePanel *> m_panels;
    int m_currentIndex = 0;
    QDesignerFormEditorInterface *m_core;
};

#endif // KWIDGETACTIONS_H
