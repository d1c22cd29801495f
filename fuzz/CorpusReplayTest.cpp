// Replays every committed input of fuzz/corpus/<target>/ through its target: seeds, and each
// input that ever found a fault. A crash, a sanitizer report or a hang fails the test.
#include "FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sonarch::fuzz {
namespace {

std::map<std::string, TargetFunction>& targets() {
    static std::map<std::string, TargetFunction> all;
    return all;
}

} // namespace

TargetRegistration::TargetRegistration(const char* name, TargetFunction function) {
    targets()[name] = function;
}

namespace {

std::vector<std::string> targetNames() {
    std::vector<std::string> names;
    for (const auto& entry : targets())
        names.push_back(entry.first);
    return names;
}

class FuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, ReplaysEveryCommittedInputWithoutFault) {
    const std::string& name = GetParam();
    const QDir folder(QStringLiteral(SONARCH_FUZZ_CORPUS) + QLatin1Char('/') + QString::fromStdString(name));
    const QStringList inputs = folder.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(inputs.isEmpty()) << "no corpus for " << name;
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        QFile file(folder.filePath(input));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        targets().at(name)(file.readAll());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace sonarch::fuzz
