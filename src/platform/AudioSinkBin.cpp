#include "platform/AudioSinkBin.h"

#include "platform/GstSupport.h"

namespace sonarch {

GstElement* AudioSinkBin::create() {
    const QByteArray description =
        QByteArrayLiteral("audioconvert ! audioresample ! equalizer-3bands name=tone ! "
                          "level name=peak post-messages=true interval=50000000 ! "
                          "audioconvert ! audioresample ! ") +
        audioSinkDescription();
    return makeElementFromDescription(description);
}

} // namespace sonarch
