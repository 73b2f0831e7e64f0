// A seeded random walk of clicks and keys over the running program on the sample base: menu items, buttons, fields,
// grids and trees of whatever windows are open, those that hold up their caller included. Between its random steps it
// takes every item of the menu and of the toolbars once, as soon as the item is enabled, so that every window they
// open is reached; it names the items that it could not take. It must end without a crash and without a hang. A second
// walk goes under the read-only code and compares the files of the installation before and after. Run by `./dev
// stress`; KELMGZ_WALK_STEPS sets their length (default 400), KELMGZ_WALK_SEED their choices, which a failure names.

#include "base/registration.h"
#include "platform/files/file.h"
#include "platform/tables/table.h"
#include "stressed_operations.h"
#include "support/program/running_program.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <atomic>
#include <random>
#include <thread>

namespace kelmgz::test {
namespace {

/// These end the run, which would end the walk early.
const QStringList endingActions{"realquit", "closeProgram", "Bcexitbutton1"};

/// What is pressed: moving, confirming, leaving, editing, and a few letters and digits.
const std::vector<Qt::Key> keys{Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Escape,    Qt::Key_Up,
                                Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right,  Qt::Key_PageDown,  Qt::Key_Home,
                                Qt::Key_End,  Qt::Key_Space,   Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Insert,
                                Qt::Key_F2,   Qt::Key_F4,      Qt::Key_1,      Qt::Key_5,         Qt::Key_A,
                                Qt::Key_S,    Qt::Key_W};

void collectActions(const QList<QAction*>& actions, QList<QAction*>& into)
{
    for (QAction* action : actions) {
        if (!action->isEnabled() || !action->isVisible() || action->isSeparator())
            continue;
        if (QMenu* menu = action->menu())
            collectActions(menu->actions(), into);
        else if (!endingActions.contains(action->objectName()))
            into.append(action);
    }
}

/// Every item of the menu and of the toolbars, enabled or not, that does not end the run.
QList<QPointer<QAction>> everyItem(const QMainWindow& window)
{
    QList<QPointer<QAction>> items;
    std::function<void(const QList<QAction*>&)> add = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (QMenu* menu = action->menu())
                add(menu->actions());
            else if (!action->isSeparator() && !endingActions.contains(action->objectName()))
                items.append(action);
        }
    };
    add(window.menuBar()->actions());
    for (const QToolBar* toolBar : window.findChildren<QToolBar*>())
        add(toolBar->actions());
    return items;
}

QString nameOf(const QAction& action)
{
    return action.objectName().isEmpty() ? action.text() : action.objectName();
}

bool endsRun(const QWidget& widget)
{
    const auto* button = qobject_cast<const QToolButton*>(&widget);
    return endingActions.contains(widget.objectName())
           || (button && button->defaultAction() && endingActions.contains(button->defaultAction()->objectName()));
}

class Walk {
public:
    Walk(RunningProgram& run, unsigned seed, int steps)
        : m_run(run)
        , m_random(seed)
        , m_steps(steps)
    {
        // Every question gets one of its answers at random; every file dialog is cancelled.
        m_run.desktop.unscripted = [this](const Message& message) {
            return message.buttons[static_cast<int>(m_random() % message.buttons.size())];
        };
        m_tour = everyItem(m_run.window);
        for (const QAction* item : std::as_const(m_tour))
            m_untaken << nameOf(*item);
        QObject::connect(&m_run.workspace, &Workspace::windowsChanged, &m_timers, [this] { noteWindows(); });
    }

    /// Runs the steps from timers, so that they go on inside the windows that hold up their caller, and then ends the
    /// run as the program's exit does.
    void run()
    {
        QTimer::singleShot(0, &m_timers, [this] { step(); });
        while (!m_finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    }

    int done() const { return m_done; }
    /// The items of the menu and the toolbars that were never enabled when the walk tried them.
    QStringList untaken() const { return QStringList(m_untaken.begin(), m_untaken.end()); }
    QStringList windows() const { return QStringList(m_windows.begin(), m_windows.end()); }
    int pressed() const { return static_cast<int>(m_pressed.size()); }
    std::string last() const { return m_last; }
    const std::atomic<int>& progress() const { return m_done; }

private:
    void step()
    {
        if (m_done >= m_steps || m_run.program.hasEnded()) {
            // A pause before the end, as a user makes: the calendar of Qt 6.4 leaks its typing aid when it goes within
            // moments of a typed digit.
            QTimer::singleShot(2000, &m_timers, [this] { closeEverything(); });
            return;
        }
        // The next step is due before this one starts: it may open a window that waits.
        QTimer::singleShot(m_random() % 20, &m_timers, [this] { step(); });
        ++m_done;
        try {
            act();
        } catch (const std::exception&) {
            // A refusal or the end of a held window: what the program does with a user's mistake.
        }
        noteWindows();
    }

    /// A window may change its name as it shows another register, so the names are taken after every step too.
    void noteWindows()
    {
        for (const QWidget* window : m_run.workspace.windows())
            m_windows << window->objectName();
    }

    /// Ends the run as the program's exit does, and closes the pop-ups that a click left open, until every window
    /// that waits has returned to its caller.
    void closeEverything()
    {
        m_finished = true;
        QStringList open;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                open << QString(window->metaObject()->className()) + ' ' + window->objectName();
        }
        m_last = "closing; open: " + open.join(", ").toStdString();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        if (!m_run.program.hasEnded())
            m_run.workspace.endRun();
        QTimer::singleShot(100, &m_timers, [this] { closeEverything(); });
    }

    void act()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Qt::Key key = std::array{Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape}[m_random() % 3];
            const auto* menu = qobject_cast<QMenu*>(popup);
            if (key == Qt::Key_Return && menu && menu->activeAction()
                && endingActions.contains(menu->activeAction()->objectName()))
                key = Qt::Key_Escape;
            m_last = "key " + std::to_string(key) + " on the pop-up " + describe(*popup);
            return QTest::keyClick(popup, key);
        }
        // A modal dialog, such as the print dialog, takes all the input there is: the menu and the windows behind it
        // wait, as they do for a user.
        QWidget* modal = QApplication::activeModalWidget();
        const int choice = static_cast<int>(m_random() % 10);
        if (!modal && choice < 2 && takeTour())
            return;
        if (!modal && choice < 3)
            return triggerAction();
        QWidget* target = pickWidget(modal);
        if (!target)
            return;
        if (choice < 6)
            return clickOn(*target);
        const Qt::Key key = keys[m_random() % keys.size()];
        m_last = "key " + std::to_string(key) + " on " + describe(*target);
        QWidget* focused = QApplication::focusWidget();
        // Now and then with Ctrl, which the shortcuts of the grids and windows take.
        const Qt::KeyboardModifiers modifiers = m_random() % 5 == 0 ? Qt::ControlModifier : Qt::NoModifier;
        QTest::keyClick(focused && m_random() % 2 ? focused : target, key, modifiers);
    }

    /// Takes the first item of the tour that is enabled now; false when there is none.
    bool takeTour()
    {
        m_tour.removeAll(nullptr);
        for (const QPointer<QAction>& item : std::as_const(m_tour)) {
            const auto* toolBar = qobject_cast<const QToolBar*>(item->parent());
            if (!item->isEnabled() || !item->isVisible() || (toolBar && !toolBar->isEnabled()))
                continue;
            QAction& action = *item;
            m_tour.removeOne(item);
            take(action, "tour ");
            return true;
        }
        // The windows that are open restrict the menu: the user closes the one opened last.
        QWidget* active =
            m_tour.isEmpty() || m_run.workspace.windows().isEmpty() ? nullptr : m_run.workspace.windows().last();
        if (!active)
            return false;
        m_last = "tour closes " + describe(*active);
        active->close();
        return true;
    }

    void take(QAction& action, const std::string& how)
    {
        m_last = how + action.objectName().toStdString() + " " + action.text().toStdString();
        m_untaken.remove(nameOf(action));
        action.trigger();
    }

    void triggerAction()
    {
        QList<QAction*> actions;
        collectActions(m_run.window.menuBar()->actions(), actions);
        if (actions.isEmpty())
            return;
        take(*actions[static_cast<int>(m_random() % actions.size())], "menu ");
    }

    void clickOn(QWidget& target)
    {
        m_last = "click on " + describe(target);
        if (const auto* button = qobject_cast<const QToolButton*>(&target); button && button->defaultAction())
            m_untaken.remove(nameOf(*button->defaultAction()));
        if (qobject_cast<const QAbstractButton*>(&target))
            m_pressed << pathOf(target);
        const QRect inside = target.rect().adjusted(1, 1, -1, -1);
        const QPoint at(inside.left() + static_cast<int>(m_random() % std::max(inside.width(), 1)),
                        inside.top() + static_cast<int>(m_random() % std::max(inside.height(), 1)));
        QWidget* receiver = target.childAt(at);
        if (auto* view = qobject_cast<QAbstractItemView*>(&target))
            receiver = view->viewport();
        if (!receiver)
            receiver = &target;
        const QPoint local = receiver->mapFrom(&target, at);
        if (m_random() % 4 == 0)
            QTest::mouseDClick(receiver, Qt::LeftButton, {}, local);
        else
            QTest::mouseClick(receiver, Qt::LeftButton, {}, local);
    }

    /// Inside `modal` when there is one.
    QWidget* pickWidget(QWidget* modal)
    {
        QList<QWidget*> candidates, fresh;
        for (QWidget* window : modal ? QWidgetList{modal} : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                const bool kind = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
                                  || qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QComboBox*>(widget);
                if (!kind || !widget->isVisible() || !widget->isEnabled() || endsRun(*widget))
                    continue;
                candidates.append(widget);
                if (qobject_cast<QAbstractButton*>(widget) && !m_pressed.contains(pathOf(*widget)))
                    fresh.append(widget);
            }
        }
        // Half the time a button that was never pressed, so that every button of every window reached is pressed.
        const QList<QWidget*>& from = !fresh.isEmpty() && m_random() % 2 ? fresh : candidates;
        return from.isEmpty() ? nullptr : from[static_cast<int>(m_random() % from.size())];
    }

    /// The names of the widget and of the widgets around it, which tell it apart in every window alike.
    static QString pathOf(const QWidget& widget)
    {
        QStringList names;
        for (const QWidget* part = &widget; part; part = part->parentWidget())
            names.prepend(part->objectName());
        if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
            names << button->text();
        return names.join('/');
    }

    static std::string describe(const QWidget& widget)
    {
        QString name = widget.objectName();
        if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && name.isEmpty())
            name = button->text();
        return (widget.metaObject()->className() + (" " + name)).toStdString();
    }

    RunningProgram& m_run;
    std::mt19937 m_random;
    int m_steps;
    std::atomic<int> m_done = 0;
    bool m_finished = false;
    QObject m_timers; ///< ends the steps that are due when the walk goes
    std::string m_last;
    QList<QPointer<QAction>> m_tour; ///< the items of the menu and the toolbars not taken yet
    QSet<QString> m_untaken;
    QSet<QString> m_windows; ///< the names of the windows that were open at some time
    QSet<QString> m_pressed; ///< the buttons pressed, by pathOf()
};

/// Walks the run and fails when it crashes, hangs or ends before its steps are done.
void walkOver(RunningProgram& run, const char* seedVariable, const std::function<void(const Walk&)>& started = {})
{
    const auto seed = static_cast<unsigned>(setting(seedVariable, static_cast<int>(::time(nullptr) % 100000)));
    const int steps = setting("KELMGZ_WALK_STEPS", 400);
    std::printf("seed %u, %d steps\n", seed, steps);
    // The walk answers whatever window opens; nothing is queued for held windows.
    QObject::disconnect(&run.workspace, &Workspace::holding, &run.held, nullptr);
    Walk walk(run, seed, steps);
    if (started)
        started(walk);

    // A step that has not ended after two minutes hangs: name it and stop.
    std::atomic<bool> over = false;
    std::thread watchdog([&] {
        int seen = -1;
        for (int quiet = 0; !over; std::this_thread::sleep_for(std::chrono::seconds(1))) {
            const int now = walk.progress();
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
            if (quiet == 120) {
                std::fprintf(stderr, "hang at step %d (%s); seed %u\n", now, walk.last().c_str(), seed);
                std::abort();
            }
        }
    });
    walk.run();
    over = true;
    watchdog.join();
    std::printf("%d steps walked; the last: %s\n", walk.done(), walk.last().c_str());
    std::printf("windows reached: %s\n", walk.windows().join(' ').toUtf8().constData());
    std::printf("items of the menu and toolbars never enabled: %s\n", walk.untaken().join(' ').toUtf8().constData());
    std::printf("%d buttons pressed\n", walk.pressed());
    EXPECT_EQ(walk.done(), steps) << "the walk ended the run; seed " << seed;
}

/// Whether the read-only code may change the file. It still registers its run and its visits, the context help adds
/// an empty row to the help store for a key it has not met yet, and our own index caches and undo journals come and
/// go. Reading includes printing: the report generator keeps the templates and workbooks that a user makes in a
/// folder of its own, and prints land in the work folder with the copies of the templates and the scratch tables that
/// they are made from. The work folder also remembers the layouts of a user's windows and grids, and the information
/// sheet takes its work copy of the column descriptions there from the admin folder; the settings of the base there
/// are not the user's to change. Choosing a base may make its daily copy, a zip in the folder "Copy" of the data
/// folder.
bool mayChange(const QFileInfo& file)
{
    static const QStringList written{"current", "registr", "protokol", "forminfo"};
    static const QStringList printed{"xls", "xlt"};
    static const QStringList scratch{"up_egrl.dbf", "q11.dbf"};
    const QString suffix = file.suffix().toLower();
    const QString folder = file.dir().dirName().toLower();
    const bool layout = suffix == "mem" && file.fileName().toLower() != "egd_ust.mem";
    return written.contains(file.completeBaseName().toLower()) || suffix == "kix" || suffix == "kjr"
           || folder == "ot_exl" || (folder == "copy" && suffix == "zip")
           || (folder == "res" && (printed.contains(suffix) || layout || scratch.contains(file.fileName().toLower())));
}

/// What of the file the read-only code may not change. Choosing a base remembers it as the workplace's default
/// under any code, in the installation's settings, and writes out the defaults of an empty code and department.
QByteArray guardedContent(const QFileInfo& file)
{
    if (file.fileName().toLower() != "tgmem.dbf") {
        QFile content(file.filePath());
        return content.open(QIODevice::ReadOnly) ? content.readAll() : QByteArray();
    }
    QByteArray rows;
    Table::open(file.filePath(), Access::ReadOnly).scan([&](const Row& row) {
        Row kept = row;
        for (const char* field : {"ptbc", "ptadm", "god", "umol"})
            kept.set(field, Value::empty(row.layout().field(field).valueType()));
        for (const auto& [field, fallback] :
             {std::pair{"parol", InstallationSettings().fullRightsCode}, std::pair{"otdel", otdel_s}}) {
            if (kept.text(field).trimmed().isEmpty())
                kept.set(field, fallback);
        }
        for (int field = 0; field < kept.layout().count(); ++field)
            rows += kept.bytes(field);
    });
    return rows;
}

/// The content of every file below the folder that the read-only code may not change.
std::map<QString, QByteArray> guardedFiles(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator found(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QFileInfo file(found.next());
        if (mayChange(file))
            continue;
        files[file.filePath()] = QCryptographicHash::hash(guardedContent(file), QCryptographicHash::Md5);
    }
    return files;
}

} // namespace

TEST(RandomWalk, OverAllWindowsEndsWithoutACrashOrAHang)
{
    RunningProgram run;
    walkOver(run, "KELMGZ_WALK_SEED");
}

TEST(RandomWalk, UnderTheReadOnlyCodeChangesNoPlanningDataRegisterOrSetting)
{
    RunningProgram run(StartingBase::Sample, InstallationSettings().readOnlyCode);
    const auto before = guardedFiles(run.temporary.path());
    // Which step first wrote to each file, to name it when the file has changed.
    std::map<QString, std::string> writers;
    const Walk* walking = nullptr;
    setFileChangeHook([&](const QString& path) {
        if (walking && !writers.contains(path))
            writers[path] = walking->last();
    });
    const auto unhook = qScopeGuard([] { setFileChangeHook({}); });
    walkOver(run, "KELMGZ_WALK_SEED", [&](const Walk& walk) { walking = &walk; });
    const auto changes = [&](const std::map<QString, QByteArray>& after) {
        QStringList found;
        for (const auto& [path, content] : after) {
            const auto old = before.find(path);
            if (old == before.end() || old->second != content)
                found << "changed: " + path + " by "
                             + QString::fromStdString(writers[QFileInfo(path).canonicalFilePath()]);
        }
        for (const auto& [path, content] : before) {
            if (!after.contains(path))
                found << "removed: " + path;
        }
        return found;
    };
    EXPECT_THAT(changes(guardedFiles(run.temporary.path())), testing::IsEmpty());

    // The check sees what a writing action would do: a row that another workstation adds to a register.
    walking = nullptr;
    Table register_ = run.open("gspgu");
    register_.append(register_.blankRow());
    EXPECT_FALSE(changes(guardedFiles(run.temporary.path())).filter("gspgu.dbf").isEmpty());
}

} // namespace kelmgz::test
