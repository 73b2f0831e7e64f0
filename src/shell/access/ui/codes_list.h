// The list of access codes, opened from the access form.
#pragma once

namespace kelmgz {
class Session;
class Workspace;
} // namespace kelmgz

namespace kelmgz::shell {

/// Holds up its caller. With the full-rights prefix the codes are seen and can be changed.
void showCodesList(Session& session, Workspace& workspace);

} // namespace kelmgz::shell
