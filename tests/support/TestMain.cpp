// The main() of every test program: a QApplication on the offscreen platform, GStreamer
// initialised, and a private program folder and settings store for this process.
#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    sonarch::test::prepareProcessEnvironment();
    QApplication app(argc, argv);
    sonarch::test::initialiseAfterApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
