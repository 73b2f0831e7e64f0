/*
 * Turns a kind of file failure and a path into the message that the user reads. The public
 * constructor fills the kind's sentence with the path in its shown form and puts any detail on a
 * second line, while told() goes through the private constructor to keep a caller's message whole.
 */
#include "platform/files/file_error.h"
#include "platform/files/paths.h"

namespace kelmgz {
namespace {

QString pattern(FileError::Kind kind)
{
    switch (kind) {
    case FileError::Kind::Missing:
        return "Файл %1 не найден.";
    case FileError::Kind::InUse:
        return "Файл %1 занят на другой станции или в другом окне.";
    case FileError::Kind::Changed:
        return "Строка таблицы %1 изменена на другой станции.";
    case FileError::Kind::ReadOnly:
        return "Запись в файл %1 не разрешена.";
    case FileError::Kind::Damaged:
        return "Файл %1 повреждён.";
    case FileError::Kind::Failed:
        break;
    }
    return "Ошибка при работе с файлом %1.";
}

} // namespace

FileError::FileError(Kind kind, const QString& path, const QString& detail)
    : Error(pattern(kind).arg(shownPath(path)) + (detail.isEmpty() ? "" : '\n' + detail))
    , m_kind(kind)
    , m_path(path)
{
}

FileError FileError::told(Kind kind, const QString& path, const QString& message)
{
    return FileError(kind, path, message, true);
}

// The unnamed bool only gives this constructor a signature of its own.
FileError::FileError(Kind kind, QString path, const QString& message, bool)
    : Error(message)
    , m_kind(kind)
    , m_path(std::move(path))
{
}

} // namespace kelmgz
