#include "songinfo/Karaoke.h"

#include "app/state/ProgramState.h"
#include "platform/Dws2x.h"
#include "platform/Mp3Play.h"
#include "platform/Prompter.h"
#include "platform/WholeFile.h"
#include "songinfo/InfoPages.h"
#include "songinfo/InfoViewer.h"

#include <QFile>
#include <QTextDocument>

#include <cstdlib>

namespace sonarch {
namespace {
const QString kTitle = QStringLiteral("Karaoke");

void appendNumber(QByteArray& line, qint64 value) {
    line += value < 0 ? '-' : ' ';
    line += QByteArray::number(value < 0 ? -value : value);
    line += " ,";
}
} // namespace

QList<qint64> karaokeValues(const QByteArray& bytes) {
    QByteArray text = bytes.trimmed();
    if (text.isEmpty())
        return {};
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    text.replace(",\n", ",");
    text.replace('\n', ',');
    QList<QByteArray> items = text.split(',');
    // The "," after the last value ends it; it opens no further value.
    if (items.size() > 1 && items.constLast().trimmed().isEmpty())
        items.removeLast();
    QList<qint64> values;
    values.reserve(items.size());
    for (const QByteArray& item : std::as_const(items))
        values.append(item.trimmed().toLongLong()); // empty or not a number: 0
    return values;
}

bool readKaraokeFile(const QString& path, KaraokeMarks& marks) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<qint64> values = karaokeValues(file.readAll());
    const qsizetype pairs = (values.size() + 1) / 2;
    marks.KaraokeFrames = QList<qint64>(pairs + 2);
    marks.KaraokeTextPos = QList<qint64>(pairs + 2);
    for (qsizetype v = 0; v < values.size(); ++v)
        (v % 2 == 0 ? marks.KaraokeFrames : marks.KaraokeTextPos)[1 + v / 2] = values.at(v);
    marks.KaraokeCount = pairs + 1;
    return true;
}

QByteArray karaokeFileBytes(const KaraokeMarks& marks, qint64 lastPair) {
    QByteArray line;
    for (qint64 pair = 1; pair <= lastPair; ++pair) {
        appendNumber(line, pair < marks.KaraokeFrames.size() ? marks.KaraokeFrames.at(pair) : 0);
        appendNumber(line, pair < marks.KaraokeTextPos.size() ? marks.KaraokeTextPos.at(pair) : 0);
    }
    appendNumber(line, 0);
    appendNumber(line, 0);
    return line;
}

bool writeKaraokeFile(const QString& path, const KaraokeMarks& marks, qint64 lastPair, QString* error) {
    return writeWholeFile(path, karaokeFileBytes(marks, lastPair), error);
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
    if (state_.queue.size() >= 2) {
        Prompter::current().message(QStringLiteral("This must be the only song in the song queue"), kTitle,
                                    MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    if (state_.config.DualVoiceOutput == 1) {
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
    const int limit = viewer_.textLength();
    cursor.setPosition(std::min(start, limit));
    cursor.setPosition(std::clamp(end, std::min(start, limit), limit), QTextCursor::KeepAnchor);
    Q_EMIT viewer_.cursorMoved();
}

} // namespace sonarch
