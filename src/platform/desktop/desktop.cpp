/*
 * Supplies the shared behaviour around the Desktop interface: the message helpers all end in the
 * virtual show(), so an implementation decides once how messages appear. Lock waits are routed to
 * waiting() while a LockWaitsTold lives, and guarded() turns exceptions from an operation into a
 * message or a quiet false.
 */
#include "platform/desktop/desktop.h"

#include "platform/files/paths.h"
#include "platform/values/error.h"

namespace kelmgz {

void Desktop::inform(const QString& text, const QString& title)
{
    show({text, title, Message::Icon::Information});
}

void Desktop::warn(const QString& text, const QString& title)
{
    show({text, title, Message::Icon::Warning});
}

void Desktop::stop(const QString& text, const QString& title)
{
    show({text, title, Message::Icon::Stop});
}

bool Desktop::confirm(const QString& text, const QString& title, Answer preset)
{
    // Any answer other than Yes counts as a refusal.
    return show({text, title, Message::Icon::Question, {Answer::Yes, Answer::No}, preset}) == Answer::Yes;
}

namespace {

class SilentProgress : public Progress {
public:
    void setText(const QString&) override {}
    void advance(qint64, qint64) override {}
};

} // namespace

QString lockWaitText(const QString& path)
{
    const QString name = fileNameOf(path).toUpper();
    if (path.endsWith(".dbf", Qt::CaseInsensitive))
        return "Таблицу " + name + " сейчас изменяет другая рабочая станция.\nПрограмма ждёт окончания её изменения.";
    return "Файл " + name + " сейчас занят другой рабочей станцией.\nПрограмма ждёт его освобождения.";
}

LockWaitsTold::LockWaitsTold(Desktop& desktop)
{
    // The closure holds a reference, so the desktop must outlive this object.
    setLockWaitWatcher([&desktop](const QString& path) { return desktop.waiting(lockWaitText(path)); });
}

LockWaitsTold::~LockWaitsTold()
{
    // Removes the closure before its reference to the desktop can dangle.
    setLockWaitWatcher({});
}

std::unique_ptr<Progress> UnattendedDesktop::progress(const QString&, Stoppable)
{
    return std::make_unique<SilentProgress>();
}

bool guarded(Desktop& desktop, const std::function<void()>& operation, const QString& title)
{
    // RunEnding and Cancelled fall through to the false below without a message. An Error's own
    // title wins over `title`. Exceptions of types not listed here pass on to the caller.
    try {
        operation();
        return true;
    } catch (const RunEnding&) {
    } catch (const Cancelled&) {
    } catch (const Error& error) {
        desktop.stop(error.message(), error.title().isEmpty() ? title : error.title());
    } catch (const std::exception& error) {
        desktop.stop("Операция не выполнена из-за внутренней ошибки: " + QString::fromUtf8(error.what()), title);
    }
    return false;
}

} // namespace kelmgz
