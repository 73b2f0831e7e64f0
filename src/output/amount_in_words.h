// Amounts of money in Russian words, as financial documents require.
#pragma once

#include "platform/values/decimal.h"

#include <array>

namespace kelmgz::output {

/// A word as it stands after one, after two to four, and after any other number.
using WordForms = std::array<QString, 3>;

enum class Gender { Masculine, Feminine };

/// For amounts of something else than roubles and kopecks.
struct Units {
    std::optional<WordForms> whole;
    Gender gender = Gender::Masculine; ///< of the whole unit
    std::optional<WordForms> hundredth;
};

/// In the nominative: "Одна тысяча двести рублей 56 копеек"; no kopecks are named when there are none.
/// Both throw Error from a thousand trillions on.
QString propis(const Decimal& amount, const Units& units = {});

/// In the genitive, for use inside a sentence: "одной тысячи двухсот рублей 56 копеек".
QString propisr(const Decimal& amount, const Units& units = {});

/// The form that follows the number.
const QString& formAfter(qint64 number, const WordForms& forms);

} // namespace kelmgz::output
