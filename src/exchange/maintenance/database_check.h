// The check of a base, which removes for good what daily work only marks as deleted, and the cleaning of a work
// folder. Both need the base to themselves.
#pragma once

#include "base/session.h"

#include <QDate>

namespace kelmgz::exchange {

enum class CheckMode {
    Interactive, ///< asks, writes its own backup first and reports what it did
    Silent,      ///< after the daily backup: asks nothing and removes only what nobody needs to confirm
};

/// A service record whose institution no longer names the service and that has no table rows.
struct ForgottenService {
    QString kod_org;
    QString kod_gu;
    QDate dv; ///< the earliest date of its records
};

/// Shows the forgotten services under a title; false when the user left the list with Esc.
using ForgottenServicesView = std::function<bool(const QList<ForgottenService>& services, const QString& title)>;

/// `gzreorgd`: removes the data of institutions that left the register, the forgotten services when the user agrees,
/// empty folders of institutions, groups and departments, and every row marked deleted; compacts the container.
/// Refuses while somebody works in the base, and, in the interactive mode, when its backup cannot be written.
void gzreorgd(Session& session, CheckMode mode, const ForgottenServicesView& showServices);

/// Throws with `refusal` while a window that works with tables of the base is open: maintenance would pull them away.
void requireNoOpenForms(const LockLevel& locks, const QString& refusal);

/// `chistka`: erases the scratch files of the work folder and its dated documents older than three days.
void chistka(const Session& session, QDate today = QDate::currentDate());

} // namespace kelmgz::exchange
