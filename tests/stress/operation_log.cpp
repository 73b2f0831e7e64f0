#include "operation_log.h"

#include "platform/values/error.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace kelmgz::test {

void logLine(const QString& path, const QByteArray& kind, const QByteArray& what, bool done)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    const QByteArray whole = (done ? "done " : "begin ") + kind + ' ' + what + '\n';
    if (file < 0 || ::write(file, whole.constData(), whole.size()) != whole.size())
        throw Error("Не удалось дописать журнал нагрузки " + path);
    ::close(file);
}

QList<LoggedLine> readLog(const QString& path)
{
    QList<LoggedLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() >= 3 && (words[0] == "begin" || words[0] == "done"))
            lines.append({words[0] == "done", words[1], line.mid(words[0].size() + words[1].size() + 2)});
    }
    return lines;
}

std::set<QByteArray> lastWriters(const QList<LoggedLine>& log, const QByteArray& kind, const QByteArray& initial)
{
    // Where each operation began and ended in the log; an operation that a kill cut off never ends.
    struct Span {
        QByteArray what;
        qsizetype begin = 0;
        qsizetype done = std::numeric_limits<qsizetype>::max();
    };
    std::vector<Span> spans;
    std::map<QByteArray, std::vector<std::size_t>> open;
    for (qsizetype index = 0; index < log.size(); ++index) {
        const LoggedLine& line = log[index];
        if (line.kind != kind)
            continue;
        if (!line.done) {
            open[line.what].push_back(spans.size());
            spans.push_back({line.what, index});
        } else if (auto& started = open[line.what]; !started.empty()) {
            spans[started.front()].done = index;
            started.erase(started.begin());
        }
    }
    const Span* last = nullptr;
    for (const Span& span : spans) {
        if (span.done != std::numeric_limits<qsizetype>::max() && (!last || span.done > last->done))
            last = &span;
    }
    std::set<QByteArray> allowed{last ? last->what : initial};
    for (const Span& span : spans) {
        if (!last || span.done > last->begin)
            allowed.insert(span.what);
    }
    return allowed;
}

std::map<QByteArray, bool> begunOf(const QList<LoggedLine>& log, const QByteArray& kind)
{
    std::map<QByteArray, bool> begun;
    for (const LoggedLine& line : log) {
        if (line.kind == kind)
            begun[line.what] = begun[line.what] || line.done;
    }
    return begun;
}

} // namespace kelmgz::test
