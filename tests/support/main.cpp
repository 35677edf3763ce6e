#include <gtest/gtest.h>
#include <QApplication>

#include "platform/NoSettings.h"

int main(int argc, char** argv) {
    // The windows are tested offscreen; CTest also lists the cases with no display at hand.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does: no dialog of a test leaves a settings file behind.
    galvista::KeepNoSettingsFile();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
