// Writing table schemes and their row templates into a distribution folder, from which other bases are updated.
#pragma once

#include "base/session.h"
#include "directories/registers/register.h"

#include <QSet>

namespace kelmgz::directories {

class SchemeTransfer {
public:
    /// Takes the records, or every scheme when there are none. Schemes marked deleted are left out.
    SchemeTransfer(const Session& session, const Register& schemes, const QSet<RecordNumber>& records);

    /// The user may change their scopes, which then hold at the receiver.
    Table& schemes() { return m_taken; }
    /// Writes into the chosen folder, or its subfolder for the year when its path names none, and returns where.
    QString writeTo(const QString& chosenFolder) const;

private:
    const Session& m_session;
    QString m_registerName;
    Table m_taken;
    QStringList m_templates; ///< here, in the order of the schemes
};

} // namespace kelmgz::directories
