/*
 * Converts a column's descriptor between its stored text and a struct, and reads three of its
 * words as rules. Its position is all that identifies a word, so parse() and text() must keep the
 * same order. The rule methods give an unknown or empty word a default, which for two of them
 * depends on the column number.
 */
#include "base/schemes/column_descriptor.h"

namespace kelmgz {

ColumnDescriptor ColumnDescriptor::parse(const QString& text)
{
    const QStringList words = text.split(',');
    const auto word = [&](int number) { return words.value(number - 1).trimmed(); };
    const auto flag = [&](int number) { return words.value(number - 1) == ".T."; };
    // Word 2 holds two numbers: "12.2" is length 12 with 2 decimals, and "12" leaves the decimals
    // at 0.
    const auto whole = [&](int number) { return word(number).section('.', 0, 0).toInt(); };
    return {.tip = word(1),
            .length = whole(2),
            .decimals = word(2).section('.', 1).left(1).toInt(),
            .vkl_iz = flag(3),
            .rezult = word(4),
            .kons = word(5),
            .kol_exl = whole(6),
            .iskl_exl = flag(7),
            .iskl_exp = flag(8),
            .vkl_pdat = whole(9),
            .vfo = word(10),
            .shab_res = word(11),
            .tab_drug = word(12),
            .ofs = whole(13)};
}

QString ColumnDescriptor::text() const
{
    const auto flag = [](bool value) { return QString(value ? ".T." : ".F."); };
    const QStringList words{tip,
                            QString("%1.%2").arg(length).arg(decimals),
                            flag(vkl_iz),
                            rezult,
                            kons,
                            QString::number(kol_exl),
                            flag(iskl_exl),
                            flag(iskl_exp),
                            QString::number(vkl_pdat),
                            vfo,
                            shab_res,
                            tab_drug,
                            ofs == 0 ? QString() : QString::number(ofs)};
    QString text;
    for (QString word : words) {
        // A typed comma, as in the mask "999,90", would shift all later words.
        word = word.trimmed().replace(',', '.');
        // Each word ends in a comma, so the split in parse() yields an empty fourteenth part,
        // which is ignored there. An empty word is stored as a space and trimmed away again on
        // reading.
        text += (word.isEmpty() ? " " : word) + ',';
    }
    return text;
}

RowResult ColumnDescriptor::rowResult(int column) const
{
    if (rezult == "Сумма")
        return RowResult::Sum;
    if (rezult == "Сред.ариф.")
        return RowResult::Average;
    // An explicit word comes before the rule for column 1: an empty word excludes column 1 but
    // sums column 2.
    return rezult == "Искл. итог" || column == 1 ? RowResult::Excluded : RowResult::Sum;
}

Consolidation ColumnDescriptor::consolidation(int column) const
{
    if (kons == "Сумма")
        return Consolidation::Sum;
    if (kons == "Сред.ариф.")
        return Consolidation::Average;
    // An empty word gives Last for column 1 and Unspecified for column 4.
    return kons == "Последнее" || column == 1 ? Consolidation::Last : Consolidation::Unspecified;
}

VersionRule ColumnDescriptor::versionRule() const
{
    if (tab_drug == "Сумма")
        return VersionRule::Sum;
    return tab_drug == "Первое" ? VersionRule::First : VersionRule::WorkingDate;
}

} // namespace kelmgz
