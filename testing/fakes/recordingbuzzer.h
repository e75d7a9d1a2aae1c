#ifndef RECORDINGBUZZER_H
#define RECORDINGBUZZER_H

#include "buttonbuzzer.h"

#include <QList>

// Installs itself as the button buzzer while it lives and keeps the sounds.
class RecordingBuzzer : public ButtonBuzzer
{
public:
    RecordingBuzzer() { ButtonBuzzer::setCurrent(this); }
    ~RecordingBuzzer() override { ButtonBuzzer::setCurrent(nullptr); }

    void makeSound(int soundType) override { sounds.append(soundType); }

    QList<int> sounds;
};

#endif // RECORDINGBUZZER_H
