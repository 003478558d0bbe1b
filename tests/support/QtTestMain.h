// main() for a GoogleTest program that needs a Qt application object: on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

template <class Application>
int RunTestsIn(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
