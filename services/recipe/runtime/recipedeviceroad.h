#ifndef RECIPEDEVICEROAD_H
#define RECIPEDEVICEROAD_H

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// Where the recipe transfers read and write the device words bound to a
// group's fields.
class RecipeDeviceRoad
{
public:
    virtual ~RecipeDeviceRoad() = default;

    // Empty when the device gave nothing.
    virtual QByteArray read(const CommunicatorCommand &command, int linkId) = 0;
    // False when the write did not reach the device or was refused.
    virtual bool write(const CommunicatorCommand &command, int linkId, const QByteArray &bytes) = 0;
    // Why a write that failed did, for the operator; empty when unknown.
    virtual QString whyNotWritten(const CommunicatorCommand &command, int linkId)
    {
        Q_UNUSED(command)
        Q_UNUSED(linkId)
        return QString();
    }
};

#endif // RECIPEDEVICEROAD_H
