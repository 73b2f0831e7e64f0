/*
 * Runs the tests under one QApplication, with the platform variable set before it is built,
 * because Qt chooses its platform plugin there.
 */
#include "platform/desktop/ui/look.h"
#include "support/windows.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests need no display; KELMGZ_TEST_PLATFORM=xcb shows their windows.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("KELMGZ_TEST_PLATFORM", "offscreen").toUtf8());
    kelmgz::test::silenceOffscreenPlatform();
    // Takes GoogleTest's flags out of argv before Qt reads the rest.
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    kelmgz::applyLook();
    return RUN_ALL_TESTS();
}
