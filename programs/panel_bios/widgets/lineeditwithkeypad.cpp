#include "lineeditwithkeypad.h"

LineEditWithKeyPad::LineEditWithKeyPad(QWidget *parent)
    : LineEditWithKeyPad(QStringLiteral("127.0.0.1"), parent)
{
}

LineEditWithKeyPad::LineEditWithKeyPad(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
    init();
}

void LineEditWithKeyPad::init()
{
    QFont bold = font();
    bold.setPixelSize(24);
    bold.setWeight(QFont::Bold);
    setFont(bold);
}
