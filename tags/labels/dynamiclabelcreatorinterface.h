#ifndef DYNAMICLABELCREATORINTERFACE_H
#define DYNAMICLABELCREATORINTERFACE_H

#include <QString>

// What a dynamic label creator says about an address of an area that no
// row of the types table lists: which template type to copy, and the
// pattern and prefix symbol of the new type.
struct tagDynamicLabelData
{
    QString templatePattern;
    QString newPattern;
    QString newPrefixSymbol;
};

// Recognises addresses of user-numbered areas (data blocks, data files,
// module buffers, drive parameters) so that the dictionary can add an
// address type for them on demand. A creator keeps the captures of its last
// match: it serves one thread at a time.
class DynamicLabelCreatorInterface
{
public:
    virtual ~DynamicLabelCreatorInterface() = default;

    // True when the address is recognised; all fields of `data` are then set.
    virtual bool getNewLabelData(const QString &address, tagDynamicLabelData &data) = 0;
};

#endif // DYNAMICLABELCREATORINTERFACE_H
