// How operations fail. An Error ends the operation, not the program; whoever started it shows the message.
#pragma once

#include <QString>

#include <stdexcept>

namespace kelmgz {

/// A failure with a Russian message for the user that names the file or value.
class Error : public std::runtime_error {
public:
    /// `title` is for the message box; when it is empty, the operation's own is used.
    explicit Error(const QString& message, QString title = {})
        : std::runtime_error(message.toStdString())
        , m_title(std::move(title))
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
    const QString& title() const { return m_title; }

private:
    QString m_title;
};

/// The user stopped the operation; there is nothing to report.
class Cancelled : public Error {
public:
    Cancelled()
        : Error("Операция прервана.")
    {
    }
};

} // namespace kelmgz
