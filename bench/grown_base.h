// The bases of the benchmarks: the sample, grown by institutions that all have the same saved data.
#pragma once

#include "base/session.h"

namespace kelmgz::bench {

constexpr int smallBaseInstitutions = 3;
constexpr int largeBaseInstitutions = 300;

/// The code of an added institution, counted from 0.
QString institutionCode(int number);

/// Adds copies of the sample's school with its saved assignments and plans of two dates, in place of the sample's own.
/// That is about 350 rows each, so the large base has a little over 100,000.
void growBase(const Session& session, int institutions);

} // namespace kelmgz::bench
