// The libFuzzer side: a GUI application object on the offscreen platform (the rich-text
// document and skin pictures need one) made once before the first input.
#include "FuzzTarget.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace sonarch::fuzz {
TargetRegistration::TargetRegistration(const char*, TargetFunction) {}
} // namespace sonarch::fuzz
