// What follows when the user has chosen a service from the register for the open service record.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

/// Whether the open service's data may move to another service: not for the institution's only service, nor for one
/// that is approved or sent.
bool mayTransfer(const Workbench& bench);

/// The services that the choice offers: the open one, or in transfer mode the institution's others of the same part.
RowFilter offeredServices(const Workbench& bench);

/// The record takes the lists and texts of the register's row. In transfer mode the institution's data of all dates
/// move to that service, when the user agrees; that is refused where both services have data at one date.
void takeService(Workbench& bench, const Row& service);

/// Adds a code to a code list of the open record, or takes one out.
void addToList(Workbench& bench, const QString& field, const QString& code);
void removeFromList(Workbench& bench, const QString& field, const QString& code);

} // namespace kelmgz::workbench
