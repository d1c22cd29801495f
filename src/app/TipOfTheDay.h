#pragma once

#include <QObject>
#include <QStringList>

namespace sonarch {

struct ConfigOptions;

// The tip of the day: the tips file's tips shown one at a time, from TipIndex on, so that
// successive showings (also across runs) continue the cycle. ShowTipsAtStart is the dialog's
// "Show tips on startup" box.
class TipOfTheDay : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tipText READ tipText NOTIFY tipTextChanged)
    Q_PROPERTY(bool showAtStart READ showAtStart WRITE setShowAtStart NOTIFY showAtStartChanged)
public:
    // The dialog's table holds at most this many tips.
    static constexpr int kMaxTips = 31;

    // tipsFile: one tip per line (the tips file in the program folder).
    TipOfTheDay(ConfigOptions& config, const QString& tipsFile, QObject* parent = nullptr);

    // The dialog opens: the check box takes ShowTipsAtStart, the tip TipIndex shows (an index
    // outside the table counts as 0) and TipIndex moves on, back to 0 after the last tip.
    void Open();
    // "Next Tip".
    void NextTip();

    QString tipText() const { return tipText_; }
    bool showAtStart() const;
    void setShowAtStart(bool show);
    int tipCount() const { return static_cast<int>(tips_.size()); }

    // The tips of a tips file: its non-empty lines, at most kMaxTips.
    static QStringList readTips(const QString& path);

Q_SIGNALS:
    void tipTextChanged(const QString& text);
    void showAtStartChanged(bool show);

private:
    void showTip();

    ConfigOptions& config_;
    QStringList tips_;
    QString tipText_;
};

} // namespace sonarch
