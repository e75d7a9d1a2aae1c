#ifndef KCOLORBUTTONS_H
#define KCOLORBUTTONS_H

#include "kcolor.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

class KColorPanelWidget;
class KColorThemeObject;
class KGradient;
class KPen;

// A drop-down colour button of the style tool bar: a colour picker that,
// whenever it is shown, marks the colour the edited widget has now, for the
// normal state or, when the button's object name contains "blink", for the
// blink state. A pick is passed on as blockPress; the editor applies it.
class KColorButton : public QWidget
{
    Q_OBJECT

public:
    // A picker of the current theme, of the theme of that name, or of the
    // theme at that index.
    explicit KColorButton(QWidget *parent = nullptr);
    KColorButton(const QString &theme, QWidget *parent = nullptr);
    KColorButton(int themeIndex, QWidget *parent = nullptr);
    ~KColorButton() override;

    void setCurrentBlock(const KColor &color);
    // Not owned; the editor replaces it before that widget goes.
    void setCurrentBlock(KColorThemeObject *object) { m_object = object; }
    KColorThemeObject *currentObject() const { return m_object; }
    QString getColorTheme() const;
    KColorPanelWidget *picker() const { return m_picker; }
    // Marks the edited widget's colour in the picker.
    void setCurrenColor();

signals:
    void blockEnter(KColor color);
    void blockLeave();
    void blockPress(KColor color);

protected:
    bool editsBlink() const { return objectName().contains(QLatin1String("blink")); }
    // The colour of the edited widget this button works on; an unset colour
    // when it is no plain theme colour.
    virtual KColor objectColor(KColorThemeObject *object) const = 0;
    // The pen's colour when it paints with a plain theme colour.
    static KColor plainColorOf(const KPen &pen);

    void showEvent(QShowEvent *event) override;

private:
    KColorButton(KColorPanelWidget *picker, QWidget *parent);

    KColorPanelWidget *m_picker;
    KColorThemeObject *m_object = nullptr;
};

class KColorFillButton : public KColorButton
{
    Q_OBJECT

public:
    using KColorButton::KColorButton;

    KColor getCurrentBlock() const;

signals:
    void chooseGradient(int lighterOrDeeper, int row, KGradient *gradient);
    void chooseImage(QImage pic);
    void chooseMaterial(int row, QPixmap pic);
    void enterMaterial(QPixmap pic);

protected:
    KColor objectColor(KColorThemeObject *object) const override;
};

class KColorBorderButton : public KColorButton
{
    Q_OBJECT

public:
    using KColorButton::KColorButton;

    KColor getCurrentBlockColor() const;

signals:
    void chooseWidth(int width);
    void chooseDot(Qt::PenStyle penStyle);
    void chooseMaterial(int row, QPixmap pic);
    void enterWidth(int width);
    void enterDot(Qt::PenStyle penStyle);
    void enterMaterial(QPixmap pic);

protected:
    KColor objectColor(KColorThemeObject *object) const override;
};

class KColorFontButton : public KColorButton
{
    Q_OBJECT

public:
    using KColorButton::KColorButton;

    KColor getCurrentBlockColor() const;

protected:
    // A rich-text control's font colour is that of the state it shows.
    KColor objectColor(KColorThemeObject *object) const override;
};

#endif // KCOLORBUTTONS_H
