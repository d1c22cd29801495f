#pragma once

#include "songinfo/TagHost.h"

#include <QStringList>

#include <functional>

namespace sonarch::test {

// A song queue of file paths with a current entry, an output choice and a stop counter.
class FakeTagHost : public TagHost {
public:
    QStringList entries;
    int current = 0;
    QString type = QStringLiteral("*.MP3");
    bool dualVoice = false;
    int stops = 0;
    std::function<void()> onStop;

    int queueIndex() const override { return current; }
    QString entryPath(int index) const override {
        return index >= 0 && index < entries.size() ? entries.at(index) : QString();
    }
    QString playFileType() const override { return type; }
    bool dualVoiceOutput() const override { return dualVoice; }
    void StopAll() override {
        ++stops;
        if (onStop)
            onStop();
    }
};

} // namespace sonarch::test
