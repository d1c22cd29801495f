#include "radio/WebLinks.h"

#include "platform/Prompter.h"
#include "platform/WholeFile.h"
#include "platform/Windows1252.h"

#include <QFile>

#include <optional>

namespace sonarch {

namespace {

const QString kEndLine = QStringLiteral("<CR>");

} // namespace

WebLinks::WebLinks(const QString& programFolder, QObject* parent)
    : QObject(parent), path_(programFolder + QLatin1Char('/') + fileName()) {}

void WebLinks::Load() {
    addresses_.clear();
    descriptions_.clear();
    selected_ = -1;
    legacyEncoding_ = false;
    cut_ = false;
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly)) {
        // A list of one's own links is small: what lies past the bounds is left in the file, so
        // an outsized file neither holds the window nor fills the memory.
        QByteArray bytes = file.read(kMostBytes + 1);
        const bool bytesCut = bytes.size() > kMostBytes;
        if (bytesCut) {
            cut_ = true;
            bytes.truncate(bytes.lastIndexOf('\n', kMostBytes - 1) + 1);
        }
        bool utf8 = true;
        const QString text = decodeUtf8OrWindows1252(bytes, &utf8);
        bytes.clear();
        legacyEncoding_ = !utf8;
        // Lines are taken one at a time, so the links past the last one shown cost nothing.
        qsizetype at = 0;
        const auto nextLine = [&]() -> std::optional<QString> {
            if (at >= text.size())
                return std::nullopt; // a final line end leaves nothing after it
            qsizetype end = text.indexOf(QLatin1Char('\n'), at);
            if (end < 0)
                end = text.size();
            QStringView line = QStringView(text).mid(at, end - at);
            at = end + 1;
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.size() > kLongestLine) {
                line.truncate(kLongestLine);
                cut_ = true;
            }
            return line.toString();
        };
        while (std::optional<QString> address = nextLine()) {
            if (addresses_.size() == kMostLinks) {
                cut_ = true;
                break;
            }
            QString description;
            bool ended = false;
            while (const std::optional<QString> line = nextLine()) {
                if (*line == kEndLine) {
                    ended = true;
                    break;
                }
                if (line->isEmpty())
                    continue;
                if (!description.isEmpty())
                    description += QStringLiteral("\r\n");
                description += *line;
            }
            // The record the bounds cut through is not shown half.
            if (!ended && bytesCut)
                break;
            addresses_ << *address;
            descriptions_ << description;
        }
    }
    if (cut_) {
        Prompter::current().message(
            path_ +
                QStringLiteral(" holds more than the list takes (%1 links, %2 KB, lines of %3 characters): "
                               "the first %4 links are shown. Closing the window asks before the file "
                               "is replaced.")
                    .arg(kMostLinks)
                    .arg(kMostBytes / 1024)
                    .arg(kLongestLine)
                    .arg(addresses_.size()),
            QStringLiteral(" Web Links"), MsgButtons::Ok, MsgIcon::Warning);
    }
    Q_EMIT changed();
    if (!addresses_.isEmpty())
        selectRow(0);
}

bool WebLinks::Save() const {
    if (cut_ && Prompter::current().message(
                    path_ + QStringLiteral(" held more than the list showed. Replace it "
                                           "with the links shown? The rest is then lost."),
                    QStringLiteral(" Web Links"), MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return true;
    QString text;
    for (qsizetype i = 0; i < addresses_.size(); ++i) {
        text += addresses_[i] + QStringLiteral("\r\n");
        // The description's own line breaks give its lines; a bare LF from the text box counts
        // as one too, so every line of the file ends in CR LF.
        QString description = descriptions_.value(i);
        description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        description.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        text += description + QStringLiteral("\r\n") + kEndLine + QStringLiteral("\r\n");
    }
    // Written back in the encoding it was read in, so an older file keeps its bytes; UTF-8 when
    // the old code page cannot hold what the user typed.
    bool fits = false;
    QByteArray bytes = legacyEncoding_ ? toWindows1252(text, &fits) : QByteArray();
    if (!legacyEncoding_ || !fits)
        bytes = text.toUtf8();
    QString error;
    if (writeWholeFile(path_, bytes, &error))
        return true;
    Prompter::current().message(QStringLiteral("The web links could not be saved.\n") + error,
                                QStringLiteral(" Web Links"), MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

void WebLinks::setAddressText(const QString& text) {
    address_ = text;
    if (!text.isEmpty())
        addEnabled_ = true;
    Q_EMIT changed();
}

void WebLinks::setDescriptionText(const QString& text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    description_ = normal;
}

void WebLinks::Add() {
    addresses_ << address_;
    descriptions_ << description_;
    address_.clear();
    addEnabled_ = false;
    Q_EMIT changed();
}

void WebLinks::selectRow(int row) {
    selected_ = row >= 0 && row < addresses_.size() ? row : -1;
    if (selected_ >= 0)
        description_ = descriptions_.value(selected_);
    Q_EMIT changed();
}

void WebLinks::Update() {
    if (selected_ < 0)
        return;
    descriptions_[selected_] = description_;
    if (!address_.isEmpty()) {
        addresses_[selected_] = address_;
        address_.clear();
    }
    Q_EMIT changed();
}

void WebLinks::Delete() {
    if (selected_ < 0)
        return;
    descriptions_.removeAt(selected_);
    addresses_.removeAt(selected_);
    selected_ = -1;
    Q_EMIT changed();
}

void WebLinks::Connect() {
    if (selected_ >= 0 && !addresses_[selected_].isEmpty() && WebConnect)
        WebConnect(addresses_[selected_]);
}

void WebLinks::openPicture(const QString& address) {
    if (WebConnect)
        WebConnect(address);
}

} // namespace sonarch
