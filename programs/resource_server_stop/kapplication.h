#ifndef KAPPLICATION_H
#define KAPPLICATION_H

#include <QApplication>

// The application of the resource server's stop program.
class KApplication : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;
};

#endif // KAPPLICATION_H
