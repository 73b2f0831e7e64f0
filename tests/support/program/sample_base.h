// A private copy of the sample installation, and a session on it, for tests that do not start the whole program.
#pragma once

#include "base/session.h"
#include "support/basics.h"
#include "tools/installation.h"

namespace kelmgz::test {

/// The sample of the current year in the folder; it is copied from the one that the build has made.
tools::Installation installSample(const QString& folder);

/// A session with full rights, as start-up would leave it.
struct SampleBase {
    explicit SampleBase(Desktop& desktop);

    TemporaryFolder folder;
    tools::Installation installation;
    Session session;
};

} // namespace kelmgz::test
