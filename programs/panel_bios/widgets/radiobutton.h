#ifndef RADIOBUTTON_H
#define RADIOBUTTON_H

#include <QRadialGradient>
#include <QRadioButton>

// A radio button drawn for the black pages: white text and a white square
// with a glowing green dot when checked, grey when not.
class RadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit RadioButton(QWidget *parent = nullptr);
    RadioButton(const QString &text, QWidget *parent = nullptr);

    // Sets the dot's glow from the dot's rectangle; the first checked
    // paint calls it, and the glow then stays for the widget's life.
    void getIndicatorRadialGradient(const QRect &rect);
    QRadialGradient indicatorRadialGradient() const { return indicatorGradient; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRadialGradient indicatorGradient;
};

#endif // RADIOBUTTON_H
