// The two pages of the access form that list users.
#pragma once

#include "shell/access/ui/access_page.h"

namespace kelmgz::shell {

/// Today's users. Only the administrator's own code can change them.
class SessionPage : public AccessPage {
public:
    explicit SessionPage(Session& session);
};

/// The registered users. A user always gets the department and the code of one workplace together.
class RegistrationPage : public EditablePage {
public:
    RegistrationPage(Session& session, bool& cellChosen);
};

} // namespace kelmgz::shell
