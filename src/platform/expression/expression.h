// The evaluator for expressions that are stored as text. It has no side effects and reaches no file.
//
// Literals: 12.5, "text", 'text', [text], .T., .F., .NULL., {} and {^2026-12-31}. Names, also as alias.name or
// alias->name. Operators, weakest first: OR; AND; NOT and !; = == <> != # < <= > >= $; + -; * / %; ^ **.
// The logical words may stand between dots. The functions are listed in functions.cpp.
#pragma once

#include "platform/values/error.h"
#include "platform/values/value.h"

#include <functional>
#include <memory>
#include <optional>

namespace kelmgz {

class Row;

/// Gives the value of a name, which comes in lower case ("kod" or "gsporg.kod"), or nothing for an unknown name.
using NameLookup = std::function<std::optional<Value>(const QString& name)>;

/// Looks names up among the fields of a row, whatever alias they carry, and then in `others`. Character fields come
/// padded to their width, as stored expressions expect. The row must outlive the lookup.
NameLookup fieldsOf(const Row& row, NameLookup others = {});

class ExpressionError : public Error {
public:
    using Error::Error;
};

/// Parsed once, evaluated for many rows. Both steps throw ExpressionError.
class Expression {
public:
    explicit Expression(const QString& text);

    Value evaluate(const NameLookup& names = {}) const;
    /// For conditions: null counts as false, any other non-logical result is an error.
    bool isTrue(const NameLookup& names = {}) const;

    struct Node;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
};

} // namespace kelmgz
