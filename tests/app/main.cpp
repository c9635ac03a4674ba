#include "common/offscreennotices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[])
{
    // The offscreen platform on a screen the size of a common desktop (its own is 800 × 600), so
    // that the window takes the size it asks for.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTRANE_TEST_DATA "/desktop-screen.json");
    // The user's own board presets are those a test writes, never the ones of whoever runs the tests.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication application(argc, argv);
    quietOffscreenNotices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
