#include "platform/desktop/ui/look.h"
#include "platform/desktop/ui/window_desktop.h"
#include "shell/ui/program.h"

#include <QApplication>
#include <QClipboard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

/// The last net: a failure that escapes a slot ends that event with a message, not the program.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread() != thread() || !desktop)
            return QApplication::notify(receiver, event);
        bool handled = true;
        kelmgz::guarded(*desktop, [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

    kelmgz::Desktop* desktop = nullptr;
};

} // namespace

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    QApplication::setApplicationName("kelmgz");
    QApplication::clipboard()->clear();
    kelmgz::applyLook();

    QMainWindow window;
    kelmgz::WindowDesktop desktop(window);
    kelmgz::shell::Program program(window, desktop, QApplication::applicationDirPath() + '/');
    QObject::connect(&program, &kelmgz::shell::Program::ended, [] { QApplication::exit(); });

    // Without a window manager a maximised window keeps its own size, so it starts as large as the screen.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.showMaximized();
    QTimer::singleShot(0, &program, &kelmgz::shell::Program::pgz);
    const QScopedValueRollback<kelmgz::Desktop*> reporting(application.desktop, &desktop);
    return QApplication::exec();
}
