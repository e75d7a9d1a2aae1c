#ifndef KBORDERPANELS_H
#define KBORDERPANELS_H

#include <QListWidget>
#include <QStringList>

class KColorThemeObject;
class KPen;

// The drop-down lists of the border button: line widths and line styles.
// Each builds its rows when it shows, marks the one that matches the border
// pen of the edited widget, and removes them again when it hides. A press
// on an entry is reported; applying it is the editor's business. A list
// whose object name contains "blink" reads the blink border pen.
class KBorderWidthPanel : public QListWidget
{
    Q_OBJECT

public:
    explicit KBorderWidthPanel(QWidget *parent = nullptr);

    // Not owned; the editor replaces it before that widget goes.
    void setCurrentWidth(KColorThemeObject *obj) { m_object = obj; }
    KColorThemeObject *currentObject() const { return m_object; }
    void initBorderWidthList();

signals:
    void chooseWidth(int width);
    void enterWidth(int width);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The row of the edited widget's width; -1 for none.
    int markedRow() const;

    QStringList m_widths;
    KColorThemeObject *m_object = nullptr;
};

class KBorderDotPanel : public QListWidget
{
    Q_OBJECT

public:
    explicit KBorderDotPanel(QWidget *parent = nullptr);

    // Not owned; the editor replaces it before that widget goes.
    void setCurrentDot(KColorThemeObject *obj) { m_object = obj; }
    KColorThemeObject *currentObject() const { return m_object; }
    void initBorderDotList();

    // The line styles in row order.
    static const QVector<Qt::PenStyle> &penStyles();

signals:
    void chooseDot(Qt::PenStyle penStyle);
    void enterDot(Qt::PenStyle penStyle);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int markedRow() const;

    KColorThemeObject *m_object = nullptr;
};

#endif // KBORDERPANELS_H
