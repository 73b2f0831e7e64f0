// How operations fail. An Error ends the operation, not the program; whoever started it shows the message.
#pragma once

#include <QString>

#include <stdexcept>

namespace kelmgz {

/// A failure with a Russian message for the user that names the file or value.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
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
