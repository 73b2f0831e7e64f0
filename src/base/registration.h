// Who works with a base: the access codes (parol), departments (otdel), workplaces (rabmest) and today's users
// (current) of the data folder, and the registration journal (registr) of the admin folder. These are written under
// every code.
#pragma once

#include "base/session.h"

namespace kelmgz {

inline const QString otdel_s = "БЮДЖЕТ"; ///< the default department
inline const QString otdel_u = "УРМ";    ///< begins the names of remote departments

/// Registers the workplace: puts the five tables in order, takes the code and department of a user who is registered
/// already, and enters the user among today's. Failures are reported or passed over, never thrown.
void admpr06(Session& session);

/// Only takes the code and department of a registered user, so that nobody acts under the installation's own code
/// before a base is open.
void adoptRegistration(Session& session);

/// Registers an unknown user. A known one is moved to the present workplace, unless that is the default department or
/// has the full-rights code; a move to the read-only code is always made, and one away from it never.
void updateRegistration(const Session& session);

/// Adds the present workplace to `rabmest` when it is missing there.
void ensureWorkplace(const Session& session, Table& rabmest);

/// Replaces this user's row of `current`, if the base has that table, and drops the rows of other days.
void enterTodaysUser(const Session& session);

} // namespace kelmgz
