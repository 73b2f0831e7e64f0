#include "platform/desktop/ui/look.h"
#include "platform/desktop/ui/window_desktop.h"
#include "shell/ui/program.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("kelmgz");
    QApplication::clipboard()->clear();
    kelmgz::applyLook();

    QMainWindow window;
    kelmgz::WindowDesktop desktop(window);
    kelmgz::shell::Program program(window, desktop, QApplication::applicationDirPath() + '/');
    QObject::connect(&program, &kelmgz::shell::Program::ended, [] { QApplication::exit(); });

    window.resize(1280, 700);
    window.showMaximized();
    QTimer::singleShot(0, &program, &kelmgz::shell::Program::pgz);
    return QApplication::exec();
}
