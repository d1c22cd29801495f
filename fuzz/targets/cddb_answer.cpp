#include "FuzzTarget.h"

#include "platform/CDDBControl.h"
#include "platform/CddbConnection.h"
#include "platform/XmcdEntry.h"

#include <QBuffer>

namespace {

void checkText(const QString& text, int width, bool lines) {
    if (text.size() > width)
        __builtin_trap();
    for (const QChar c : text)
        if (c.unicode() < 0x20 && !(lines && (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\t')))
            __builtin_trap();
}

} // namespace

// A server's answer as the client receives it, over CDDBP (the answer alone) and over HTTP
// (status line and headers first): a query's one match or match list, or a read's entry. Whatever
// the bytes, the answer ends (within its size limit) and its texts come out clean and cut.
SONARCH_FUZZ_TARGET(cddb_answer) {
    using sonarch::CddbConnection;
    using sonarch::CDDBControl;
    for (const bool http : {false, true}) {
        QBuffer in;
        in.setData(input);
        in.open(QIODevice::ReadOnly);
        sonarch::CddbError error;
        if (http && !CddbConnection::readHttpHead(in, 1000, error)) {
            if (!error)
                __builtin_trap();
            continue;
        }
        const std::optional<CddbConnection::Answer> answer = CddbConnection::readAnswer(in, 1000, error);
        if (!answer) {
            if (!error)
                __builtin_trap();
            continue;
        }
        qint64 size = answer->status.size();
        for (const QByteArray& line : answer->lines)
            size += line.size();
        if (size > CddbConnection::kMaxAnswerBytes)
            __builtin_trap();
        const QVector<CDDBControl::CddbDisc> matches = CDDBControl::QueryMatches(
            answer->code == 200 ? QList<QByteArray>{answer->status} : answer->lines);
        if (matches.size() > CDDBControl::kMaxMatches)
            __builtin_trap();
        for (const CDDBControl::CddbDisc& m : matches) {
            checkText(m.Artist, CDDBControl::kTextWidth, false);
            checkText(m.Title, CDDBControl::kTextWidth, false);
        }
        if (const std::optional<CDDBControl::CddbDisc> disc =
                sonarch::XmcdEntry::read(answer->lines.join('\n'))) {
            checkText(disc->Title, CDDBControl::kTextWidth, false);
            checkText(disc->Artist, CDDBControl::kTextWidth, false);
            checkText(disc->Notes, CDDBControl::kNotesWidth, true);
            if (disc->Tracks.size() > sonarch::XmcdEntry::kMaxTracks)
                __builtin_trap();
            for (const auto& t : disc->Tracks) {
                checkText(t.Title, CDDBControl::kTextWidth, false);
                checkText(t.Notes, CDDBControl::kNotesWidth, true);
            }
        }
    }
}
