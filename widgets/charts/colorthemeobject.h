#ifndef COLORTHEMEOBJECT_H
#define COLORTHEMEOBJECT_H

class KColorMapping;

// Where a chart axis takes its colours from: the plot engine that owns it.
class ColorThemeObject
{
public:
    virtual KColorMapping *defaultColorTheme() = 0;

protected:
    ~ColorThemeObject() = default;
};

#endif // COLORTHEMEOBJECT_H
