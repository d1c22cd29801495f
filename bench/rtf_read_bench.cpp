// Times the RTF reader on pages of many formatting runs: N bold on/off pairs (2N runs) in one
// paragraph, read into the document of a shown text box as the information viewer does, and
// into a document on its own (median of 5 for each N; target: 8,000 runs under 100 ms, time
// growing linearly with N).
// Run by hand: build/bench/rtf_read_bench
#include "BenchSupport.h"

#include "platform/RichText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sonarch;

using sonarch::bench::median;

namespace {

QByteArray runsPage(int pairs) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < pairs; ++i)
        rtf += "\\b bold\\b0  plain ";
    return rtf + "\\par}";
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTextEdit box;
    box.resize(600, 400);
    box.show();
    for (int pairs : {1000, 2000, 4000, 8000}) {
        const QByteArray page = runsPage(pairs);
        std::vector<double> shown, alone;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            RichText::read(page, *box.document());
            shown.push_back(clock.nsecsElapsed() / 1e6);
            QTextDocument document;
            clock.restart();
            RichText::read(page, document);
            alone.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::printf("%6d runs (%6lld bytes): shown %8.1f ms, alone %8.1f ms (medians)\n", 2 * pairs,
                    static_cast<long long>(page.size()), median(shown), median(alone));
        std::fflush(stdout);
    }
    return 0;
}
