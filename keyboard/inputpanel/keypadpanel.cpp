#include "keypadpanel.h"

#include "platform.h"

#include <QLayout>
#include <QRegularExpression>
#include <QWidget>

namespace KeypadPanel {

bool isKeypadModel()
{
    static const QRegularExpression keypadModel(QStringLiteral("K[0-9]*-[a-zA-Z]*"));
    return keypadModel.match(Platform::getInstance()->model()).hasMatch();
}

void hideKeyButtons(QWidget *form)
{
    // Measure where the layout puts the entry line, not where it was made.
    if (form->layout())
        form->layout()->activate();
    int bottom = 0;
    const QList<QWidget *> children = form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const QString className = QLatin1String(child->metaObject()->className());
        if (className.startsWith(QLatin1String("QLineEdit")) || className.startsWith(QLatin1String("QLabel")))
            bottom = qMax(bottom, child->y() + child->height() - 1);
        else
            child->hide();
    }
    const Platform *platform = Platform::getInstance();
    const int screenWidth = platform->isTurned() ? platform->screenHeight() : platform->screenWidth();
    const int screenHeight = platform->isTurned() ? platform->screenWidth() : platform->screenHeight();
    bottom = qMin(bottom, screenHeight);
    form->setFixedSize(screenWidth - 10, bottom + 10);
}

} // namespace KeypadPanel
