#ifndef SCREENDATA_H
#define SCREENDATA_H

// The editor's descriptor of one stored screen: its key in the project
// database's Screens table.
struct ScreenData
{
    int id = 0;
};

#endif // SCREENDATA_H
