// The access administration form: who works with the base today, who is registered, and the workplaces.
#pragma once

namespace kelmgz {
class Session;
class Workspace;
} // namespace kelmgz

namespace kelmgz::shell {

/// Opens the form beside the others, unless it is open already.
void fadm(Session& session, Workspace& workspace);

} // namespace kelmgz::shell
