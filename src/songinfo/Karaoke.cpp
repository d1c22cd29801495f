/*
 * Turns karaoke recording on and off and, while it is on, selects the word at the caret when the
 * box is clicked and requests a mark for it. The recording and request flags live in the shared
 * ProgramState, and the selection is made directly in the viewer's cursor. A click has no effect
 * until KaraokeKey has switched recording on.
 */
#include "songinfo/Karaoke.h"

#include "app/state/ProgramState.h"
#include "platform/Dws2x.h"
#include "platform/Mp3Play.h"
#include "platform/Prompter.h"
#include "songinfo/InfoPages.h"
#include "songinfo/InfoViewer.h"

#include <QTextDocument>

namespace sonarch {
namespace {
const QString kTitle = QStringLiteral("Karaoke");
}

Karaoke::Karaoke(ProgramState& state, InfoViewer& viewer, Dws2x& dws, Mp3Play& mp3, QObject* parent)
    : QObject(parent), state_(state), viewer_(viewer), dws_(dws), mp3_(mp3) {}

void Karaoke::setKeyPicture(int picture) {
    if (keyPicture_ == picture)
        return;
    keyPicture_ = picture;
    Q_EMIT keyPictureChanged(picture);
}

void Karaoke::KaraokeKey() {
    KaraokeMarks& k = state_.karaoke;
    if (state_.config.PlayFileType.compare(QStringLiteral("*.MP3"), Qt::CaseInsensitive) != 0) {
        Prompter::current().message(QStringLiteral("Select MP3 for Karaoke"), kTitle, MsgButtons::Ok,
                                    MsgIcon::None);
        return;
    }
    if (k.KaraokeRecording) {
        // The marks taken so far are dropped; an existing karaoke file stays.
        k.KaraokeRecording = false;
        setKeyPicture(kPictureOff);
        return;
    }
    // An empty queue passes as well; only a second entry is refused.
    if (state_.queue.size() >= 2) {
        Prompter::current().message(QStringLiteral("This must be the only song in the song queue"), kTitle,
                                    MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    if (state_.config.DualVoiceOutput == 1) {
        // A No returns before anything has changed, so recording stays off and the output as it
        // was.
        if (Prompter::current().message(QStringLiteral("Switch to standard output for Karaoke?"), kTitle,
                                        MsgButtons::YesNo, MsgIcon::None) != MsgAnswer::Yes)
            return;
        state_.config.DualVoiceOutput = 0;
        state_.player.ActiveOutputEngine = 0;
        dws_.CloseOutput();
    }
    k.KaraokeRecording = true;
    setKeyPicture(kPictureRecording);
    mp3_.setNotifyInterval(1);
}

void Karaoke::boxClicked() {
    if (!state_.karaoke.KaraokeRecording)
        return;
    // The word is selected before the request is raised, so the selection is ready when the flag
    // is seen.
    FindText();
    state_.karaoke.KaraokeMarkRequest = true;
}

void Karaoke::FindText() {
    QTextCursor& cursor = viewer_.cursor();
    const QString text = cursor.document()->toPlainText();
    const int length = int(text.size());
    // A position past the text selects nothing, which ends a search like a blank does.
    const auto stops = [&text, length](int pos) { return pos >= length || text.at(pos) == QLatin1Char(' '); };
    const int caret = cursor.selectionStart();
    int back = -1;
    // Searches back from the caret for a blank. In "la li lu" with the caret at 4, back is 2 and
    // start 3; the forward search stops at 5, selecting "li". A caret on a blank selects the word
    // after it. Line breaks do not stop either search.
    for (int pos = caret; pos >= 0; --pos) {
        if (stops(pos)) {
            back = pos;
            break;
        }
    }
    const int start = back + 1;
    const int from = std::max(back, 0);
    const int step = from < length ? 1 : 2;
    int end = length + 1;
    for (int pos = from + step; pos <= length; ++pos) {
        if (stops(pos)) {
            end = pos;
            break;
        }
    }
    // With the caret at the end of the text start lies one past it; the limit turns that into an
    // empty selection at the end.
    const int limit = viewer_.textLength();
    cursor.setPosition(std::min(start, limit));
    cursor.setPosition(std::clamp(end, std::min(start, limit), limit), QTextCursor::KeepAnchor);
    // The cursor was changed through a reference, which emits nothing by itself, so the text box
    // has to be told here.
    Q_EMIT viewer_.cursorMoved();
}

} // namespace sonarch
