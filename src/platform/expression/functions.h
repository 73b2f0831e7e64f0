// The functions that an expression may call. Internal to the evaluator.
#pragma once

#include "platform/values/value.h"

namespace kelmgz {

/// No text of an expression grows beyond this.
inline constexpr int maxExpressionText = 1 << 20;

/// `name` is in lower case and may be shortened to four letters. Throws Error for an unknown function or wrong
/// arguments.
Value callFunction(const QString& name, const QList<Value>& arguments);

} // namespace kelmgz
