#include "classes/cells/formula_check.h"

#include "platform/values/error.h"

namespace kelmgz {

namespace {

bool hasStrayPoint(const QString& text)
{
    const qsizetype point = text.indexOf('.');
    const bool tooMany = text.count('.') > 1 && text.count('.') > text.count('<');
    const bool enclosed = text.contains('<') && point > text.indexOf('<') && point < text.lastIndexOf('>');
    return tooMany || (point >= 0 && !enclosed);
}

/// What stands before the first constant is free, since a link begins with a table code.
QStringList problemsFromFirstConstant(const QString& text)
{
    const QString allowed = text.count(',') == 1 ? "0123456789.," : "0123456789.<>()*/+-,№";
    QStringList problems;
    QChar lastBracket = '>';
    for (const QChar character : text.mid(text.contains('<') ? text.indexOf('<') : text.size())) {
        if (character == lastBracket)
            problems << "Недопустимо использовать подряд " + QString(character);
        else if (character == '<' || character == '>')
            lastBracket = character;
        if (!allowed.contains(character))
            problems << "Недопустимый символ.";
    }
    return problems;
}

} // namespace

QStringList formulaProblems(const QString& text)
{
    static const QRegularExpression sign("[-+*/]");
    QStringList problems;
    const auto note = [&](bool found, const char* problem) {
        if (found)
            problems << problem;
    };
    QString formula = text.trimmed();
    if (formula.indexOf('{') > 0) {
        note(formula.count('{') != formula.count('}'), "Количества знаков в условие {} не равны.");
        note(formula.count('{') != 1, "Для формулы не более одного условия.");
        formula = formula.section('{', 0, 0).trimmed();
    }
    note(formula.count(',') > 1, "Запятых может быть больше одной.");
    note(formula.count(',') == 1 && formula.contains(sign), "Правильно: Схема, Колонка");
    note(formula.count('<') != formula.count('>'), "Количества знаков <> не равны.");
    note(formula.count('(') != formula.count(')'), "Количества знаков () не равны.");
    note(hasStrayPoint(formula), "Точка используется только для записи константы.");
    problems << problemsFromFirstConstant(formula);
    problems.removeDuplicates();
    return problems;
}

void requireSoundFormula(const QString& text)
{
    const QStringList problems = formulaProblems(text);
    if (problems.isEmpty())
        return;
    const QStringList help{"Поле может принимать следующие значения:",
                           "пусто -символьное значение",
                           "",
                           "№ -расчет порядкового № ",
                           "",
                           "Цифры 1234567890 и знаки +-*/()<>. -выражение",
                           "для расчета значения в колонке, где ",
                           "<> исполюзуются для записи константы.",
                           "",
                           "Точка используется для константы.",
                           "",
                           "Код таблицы , номер колонки -",
                           "перенос значений в колонку",
                           "",
                           "Условиe расчета относительно колонки \"c\" определяет",
                           "одно из выражений: {с=0},{с#0},{с<0},{с>0}",
                           "Деление на 0 проверяется автоматически"};
    throw Error(problems.join('\n') + "\n\n" + help.join('\n'), "Прерывание.");
}

} // namespace kelmgz
