// The bases of the benchmarks: the sample, grown by institutions that all have the same saved data.
#pragma once

#include "base/session.h"

namespace kelmgz::bench {

constexpr int largeBaseInstitutions = 300;

/// The code of an added institution, counted from 0.
QString institutionCode(int number);

/// Adds copies of the sample's first institution. Each gets a service record and 334 saved rows, so that the large base
/// has 100,000.
void growBase(const Session& session, int institutions);

} // namespace kelmgz::bench
