#include "FuzzTarget.h"

#include "app/TipOfTheDay.h"
#include "app/state/ConfigOptions.h"

// Tips.txt, shown by the tip of the day: the first byte is the TipIndex a Config.dat may hold
// (any value), the rest the tips file; the dialog opens and steps through the tips.
SONARCH_FUZZ_TARGET(tips) {
    if (input.isEmpty())
        return;
    sonarch::ConfigOptions config;
    config.TipIndex = static_cast<signed char>(input.at(0));
    const QString path = sonarch::fuzz::scratchFile(QStringLiteral("Tips.txt"), input.mid(1));
    sonarch::TipOfTheDay tips(config, path);
    tips.Open();
    for (int i = 0; i <= sonarch::TipOfTheDay::kMaxTips; ++i)
        tips.NextTip();
}
