#pragma once

// One fuzz target per parser of outside input. Each target file defines its entry with
// SONARCH_FUZZ_TARGET(name) { ... }. Built for libFuzzer (clang, -DSONARCH_FUZZ=ON) the entry
// becomes LLVMFuzzerTestOneInput of its own program; in the normal build every target is linked
// into one test program that replays the committed corpus fuzz/corpus/<name>/.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace sonarch::fuzz {

using TargetFunction = void (*)(const QByteArray& input);

// Registers a target for the corpus replay (normal build only).
struct TargetRegistration {
    TargetRegistration(const char* name, TargetFunction function);
};

// A scratch folder for targets whose parser reads files: made once per process, emptied by
// nobody (each input overwrites the files it needs).
QString scratchFolder();

// Writes input to scratchFolder()/name and returns the path.
QString scratchFile(const QString& name, const QByteArray& input);

// From the first call on, a box a parser shows is answered at once, cautiously (OK, No, Cancel),
// with no window: a fuzz run has nobody to press a button.
void answerBoxesQuietly();

} // namespace sonarch::fuzz

#ifdef SONARCH_LIBFUZZER
#define SONARCH_FUZZ_TARGET(name)                                                                            \
    static void fuzz_##name(const QByteArray& input);                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                                \
        fuzz_##name(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));          \
        return 0;                                                                                            \
    }                                                                                                        \
    static void fuzz_##name(const QByteArray& input)
#else
#define SONARCH_FUZZ_TARGET(name)                                                                            \
    static void fuzz_##name(const QByteArray& input);                                                        \
    static const sonarch::fuzz::TargetRegistration registration_##name(#name, &fuzz_##name);                 \
    static void fuzz_##name(const QByteArray& input)
#endif
