// The scheme row to which a row template belongs: what every operation on a template needs to know.
#pragma once

#include "base/schemes/scheme.h"
#include "base/session.h"

namespace kelmgz {

struct TemplateOwner {
    Session& session;
    Scheme scheme;
    SchemeRegisterKind kind = SchemeRegisterKind::Schemes;

    QString path() const { return templatePath(session.folders.puth, scheme.row(), kind); }
    /// The register that holds the scheme, for reading.
    Table openRegister() const;
    /// The template of another table: in `folder`, else in the department's folder when the scheme has a group, else in
    /// the data folder when it has a department. When none exists, the last place tried.
    QString otherTemplate(const QString& folder, const QString& code) const;
};

} // namespace kelmgz
