#include "radio/WebLinks.h"

#include <QFile>
#include <QSaveFile>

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
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly)) {
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // A final line end leaves nothing after it.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString& line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
        qsizetype i = 0;
        while (i < lines.size()) {
            addresses_ << lines[i++];
            QString description;
            while (i < lines.size()) {
                const QString line = lines[i++];
                if (line == kEndLine)
                    break;
                if (line.isEmpty())
                    continue;
                if (!description.isEmpty())
                    description += QStringLiteral("\r\n");
                description += line;
            }
            descriptions_ << description;
        }
    }
    Q_EMIT changed();
    if (!addresses_.isEmpty())
        selectRow(0);
}

void WebLinks::Save() const {
    QByteArray bytes;
    for (qsizetype i = 0; i < addresses_.size(); ++i) {
        bytes += addresses_[i].toUtf8() + "\r\n";
        // The description's own line breaks give its lines; a bare LF from the text box counts
        // as one too, so every line of the file ends in CR LF.
        QString description = descriptions_.value(i);
        description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        description.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        bytes += description.toUtf8() + "\r\n";
        bytes += kEndLine.toUtf8() + "\r\n";
    }
    QSaveFile out(path_);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(bytes);
        out.commit();
    }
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
