// The parsed form of an expression. Internal to the evaluator.
#pragma once

#include "platform/expression/expression.h"

#include <vector>

namespace kelmgz {

struct Expression::Node {
    enum class Kind {
        Literal,
        Name,
        Call,
        Negation,
        Not,
        Chain, ///< operands joined from left to right by operators of one strength
    };

    Kind kind = Kind::Literal;
    Value value;
    QString name;          ///< of a Name or a Call, in lower case
    QStringList operators; ///< of a Chain: one fewer than its operands
    std::vector<Node> operands;
};

/// Throws Error with the reason. Nesting is bounded, so evaluation cannot exhaust the stack.
Expression::Node parseExpression(const QString& text);

} // namespace kelmgz
