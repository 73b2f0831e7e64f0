// kelmgz_make: lays out a program folder for ./dev run and ./dev package.

#include "platform/values/error.h"
#include "tools/installation.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    // The rich texts of the help store need fonts, though nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 || (arguments[1] != "clean" && arguments[1] != "sample")) {
        std::cerr << "usage: kelmgz_make clean|sample FOLDER\n";
        return 2;
    }
    try {
        if (arguments[1] == "clean")
            kelmgz::tools::layOutProgramFolder(arguments[2]);
        else
            kelmgz::tools::layOutSample(arguments[2]);
    } catch (const kelmgz::Error& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
