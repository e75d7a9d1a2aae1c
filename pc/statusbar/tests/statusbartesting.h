#ifndef STATUSBARTESTING_H
#define STATUSBARTESTING_H

#include "fakelink.h"
#include "statuslabel.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <atomic>

// A link whose I/O counter and suspended flag the test sets.
class CountingLink : public FakeLink
{
public:
    int getIOStatus() override { return ioCount; }
    bool isSuspended() override { return suspended; }

    std::atomic<int> ioCount{0};
    std::atomic<bool> suspended{false};
};

// Whether the label shows the resource's picture at the items' size.
inline bool showsPicture(const QLabel *label, const QString &resource)
{
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    const QPixmap expected = StatusLabel::picture(resource);
    return !expected.isNull() && shown.toImage() == expected.toImage();
}

#endif // STATUSBARTESTING_H
