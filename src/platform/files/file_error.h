// Failures that concern a file, told apart where callers react differently.
#pragma once

#include "platform/values/error.h"

namespace kelmgz {

class FileError : public Error {
public:
    enum class Kind {
        Missing,
        InUse,    ///< open or locked on another workstation
        Changed,  ///< another workstation changed the row since it was read
        ReadOnly, ///< no right to write, or opened for reading
        Damaged,
        Failed, ///< anything else, such as a full disk
    };

    /// The message names the file and the kind of failure, followed by `detail`.
    FileError(Kind kind, const QString& path, const QString& detail = {});
    /// A failure whose whole message is `message`, for one that the kind's own words would misname.
    static FileError told(Kind kind, const QString& path, const QString& message);

    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }

private:
    FileError(Kind kind, QString path, const QString& message, bool);

    Kind m_kind;
    QString m_path;
};

} // namespace kelmgz
