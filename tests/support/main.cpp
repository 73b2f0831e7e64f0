#include "platform/desktop/ui/look.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests need no display; KELMGZ_TEST_PLATFORM=xcb shows their windows.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("KELMGZ_TEST_PLATFORM", "offscreen").toUtf8());
    // The offscreen platform complains of every window that it shows.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.startsWith("This plugin does not support"))
            std::cerr << text.toStdString() << '\n';
    });
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    kelmgz::applyLook();
    return RUN_ALL_TESTS();
}
