/*
 * Loads the tips once at construction, then steps through them with an index kept in the shared
 * ConfigOptions rather than in this object.
 */
#include "app/TipOfTheDay.h"

#include "app/state/ConfigOptions.h"
#include "platform/TextLineFile.h"

namespace sonarch {

TipOfTheDay::TipOfTheDay(ConfigOptions& config, const QString& tipsFile, QObject* parent)
    : QObject(parent), config_(config), tips_(readTips(tipsFile)) {}

QStringList TipOfTheDay::readTips(const QString& path) {
    QStringList tips;
    TextLineReader reader(path);
    // Counts kept tips, not lines read, so blank lines don't use up the limit.
    while (tips.size() < kMaxTips) {
        const std::optional<QString> line = reader.text();
        if (!line)
            break;
        if (!line->trimmed().isEmpty())
            tips << *line;
    }
    return tips;
}

bool TipOfTheDay::showAtStart() const {
    return config_.ShowTipsAtStart == 1;
}

void TipOfTheDay::setShowAtStart(bool show) {
    if (showAtStart() == show)
        return;
    config_.ShowTipsAtStart = show ? 1 : 0;
    Q_EMIT showAtStartChanged(show);
}

void TipOfTheDay::showTip() {
    // A damaged Config.dat (or a shorter tips file) may hold an index past the table.
    if (config_.TipIndex < 0 || config_.TipIndex >= tipCount())
        config_.TipIndex = 0;
    const QString text = tips_.isEmpty() ? QString() : tips_.at(config_.TipIndex);
    // With three tips, index 2 shows the last one and stores 0. The emptiness test also keeps the
    // modulo from dividing by zero.
    if (!tips_.isEmpty())
        config_.TipIndex = (config_.TipIndex + 1) % tipCount();
    if (tipText_ != text) {
        tipText_ = text;
        Q_EMIT tipTextChanged(text);
    }
}

void TipOfTheDay::Open() {
    // Emitted without comparing, since config_ may have changed without going through
    // setShowAtStart().
    Q_EMIT showAtStartChanged(showAtStart());
    showTip();
}

void TipOfTheDay::NextTip() {
    showTip();
}

} // namespace sonarch
