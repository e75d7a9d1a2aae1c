#ifndef ABSTRACTANIMATIONSERVICE_H
#define ABSTRACTANIMATIONSERVICE_H

#include <QString>

// The animation service as widgets see it: a control that shows an external
// text asks for it by its object name when it paints.
class AbstractAnimationService
{
public:
    virtual QString externalText(const QString &widgetName) const = 0;

protected:
    AbstractAnimationService() = default;
    ~AbstractAnimationService() = default;
};

#endif // ABSTRACTANIMATIONSERVICE_H
