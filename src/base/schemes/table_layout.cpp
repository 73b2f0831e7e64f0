/*
 * Builds the fields of a row template and of a working table through one function, whose `Use`
 * argument decides where the two differ. Scheme columns come first, in order of number, and the
 * budget, wiring and closing fields follow. A column whose length is impossible throws, so a
 * caller never gets a partial layout. The name list and the captions at the end repeat the names
 * of these service fields, so a renamed field has to be changed there too.
 */
#include "base/schemes/table_layout.h"

namespace kelmgz {

namespace {

enum class Use { Template, WorkingTable };

Field valueField(const SchemeColumn& column, Use use)
{
    ColumnDescriptor descriptor = column.descriptor;
    // In a template a column entered by hand is numeric whatever its type word. The switch comes
    // before the length check so that the check applies the rules for numbers.
    if (use == Use::Template && column.formula.kind() == ColumnFormula::Kind::OwnNumber)
        descriptor.tip = "N";
    if (!hasPossibleLength(descriptor))
        throw Error("Неопределена длина поля.\n" + column.header());

    const int n = column.number;
    // A length of 0 selects the default of the type: 16 with 2 decimals for "N", 10 for "I" and
    // 254 for text.
    const int length = descriptor.length;
    if (descriptor.tip == "N")
        return length ? Field::numeric(numberField(n), length, descriptor.decimals)
                      : Field::numeric(numberField(n), 16, 2);
    if (descriptor.tip == "I")
        return Field::numeric(numberField(n), length ? length : 10);
    return Field::character(textField(n), length ? length : 254);
}

bool isRowNumber(const SchemeColumn& column, Use use)
{
    const QString& tip = column.descriptor.tip;
    // Column 1 of a template is the row number whatever its type. In a working table it is so only
    // for these two types; otherwise it gets a value and a link like the other columns.
    return column.number == 1 && (use == Use::Template || tip == "I" || tip == "№");
}

Fields budgetFields(const Scheme& scheme, Use use)
{
    Fields fields;
    if (scheme.vkl_bk()) {
        fields << Field::character("rk", 3) << Field::character("rasd", 5)
               << Field::character("cst", use == Use::Template ? 8 : 11) << Field::character("cstv", 4)
               << Field::character("pvid", 5) << Field::character("st", 4) << Field::character("dopkod", 20);
    }
    if (scheme.vkl_bd())
        fields << Field::character("chet", 110) << Field::character("vo", 20);
    return fields;
}

Fields wiringFields()
{
    Fields fields{Field::logical("calc_mark"), Field::logical("iskl_exl"), Field::logical("iskl_print"),
                  Field::character("itzn", 1)};
    for (int level = 1; level <= wiringLevels; ++level)
        fields << Field::integer("it" + QString::number(level));
    // The total references form a block of their own, while the row operations alternate: `it1` to
    // `it5`, then `itz1`, `itd1`, `itz2`, `itd2` and so on.
    for (int level = 1; level <= wiringLevels; ++level)
        fields << Field::character("itz" + QString::number(level), 1) << Field::integer("itd" + QString::number(level));
    return fields << Field::character("itzc", 1) << Field::numeric("itdc", 16, 2);
}

Layout layoutFor(const Scheme& scheme, Use use)
{
    Fields fields;
    for (const SchemeColumn& column : scheme.columns()) {
        if (isRowNumber(column, use))
            fields << Field::integer("i_1");
        else
            fields << valueField(column, use) << Field::character(linkField(column.number), 50);
    }
    fields << budgetFields(scheme, use) << wiringFields();
    if (use == Use::WorkingTable)
        fields << Field::character("usltab", 100);
    return fields << Field::integer("scst");
}

} // namespace

bool hasPossibleLength(const ColumnDescriptor& descriptor)
{
    const int length = descriptor.length;
    if (length == 0)
        return true;
    // Decimals need two more places, for the point and a digit before it: with 2 decimals a length
    // of 4 passes and 3 fails.
    const bool decimalsFit = descriptor.tip != "N" || descriptor.decimals == 0 || descriptor.decimals + 2 <= length;
    return length > 0 && length <= (descriptor.isNumeric() ? 20 : 254) && decimalsFit;
}

Layout rowTemplateLayout(const Scheme& scheme)
{
    return layoutFor(scheme, Use::Template);
}

Layout workingTableLayout(const Scheme& scheme)
{
    return layoutFor(scheme, Use::WorkingTable);
}

const QStringList& budgetCodeFields()
{
    // The list does not depend on a scheme: the first seven fields exist only with `vkl_bk` and
    // the last two only with `vkl_bd`, so a given layout may lack some.
    static const QStringList fields{"rk", "rasd", "cst", "cstv", "pvid", "st", "dopkod", "chet", "vo"};
    return fields;
}

QString serviceFieldCaption(const QString& field)
{
    static const QHash<QString, QString> captions{
        {"rk", "ГРБС"},
        {"rasd", "РП"},
        {"cst", "ЦСР"},
        {"cstv", "ВР"},
        {"pvid", "ПВР"},
        {"st", "КОСГУ"},
        {"dopkod", "Код цели"},
        {"chet", "Вариант плана (Счет бюджета)"},
        {"vo", "Вид операции"},
        {"iskl_print", "Искл. из печати"},
        {"itzn", "Условие записи результата"},
        {"itzc", "Зн. конст."},
        {"itdc", "Константа"},
        {"scst", "Код строки"},
    };
    static const QHash<QString, QString> levelled{{"it", "Ит."}, {"itz", "Зн."}, {"itd", "Ф."}};
    const QString name = field.toLower();
    // `itz3` splits into `itz` and 3 and gives "Зн.3". `itzn` ends in no digit and `n_1` has no
    // such stem, so both go on to the plain captions, where `n_1` finds nothing.
    if (!name.isEmpty() && name.back().isDigit() && levelled.contains(name.chopped(1)))
        return levelled[name.chopped(1)] + name.back();
    return captions.value(name);
}

} // namespace kelmgz
