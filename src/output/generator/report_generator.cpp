/*
 * Carries out the operations of the report generator on one staged grid. Each of them reads the
 * rows through data(), which gives the grid as staged or, after setNumbers(), a copy with its
 * numbers turned into texts; captions and marks come from the request in both cases, as the copy
 * keeps the order of the fields. The chosen template name decides the path of the template and
 * also the name of the file that a report is written to. Column widths and formats are worked out
 * from the values by quickColumn(), which the quick report and the bare hand-over share.
 */
#include "output/generator/report_generator.h"

#include "output/report/e_report.h"
#include "output/report/report_sheet.h"
#include "output/report/report_template.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz::output {
namespace {

constexpr workbook::Colour calculatedFill = 20;
constexpr int handOverAttempts = 100;
constexpr qsizetype dateLength = 10; ///< dd/mm/yyyy

qsizetype longestText(const DataTable& data, int field)
{
    // Stays 0 for a table without rows, and quickColumn() then falls back on its least width.
    qsizetype longest = 0;
    for (const DataRow& row : data.rows)
        longest = std::max(longest, row[field].toText().trimmed().size());
    return longest;
}

/// Fractions are measured with five decimals, which leaves room for the blanks between groups of digits.
qsizetype longestNumber(const DataTable& data, int field)
{
    Decimal least;
    Decimal greatest;
    bool hasFractions = false;
    for (const DataRow& row : data.rows) {
        const Decimal number = row[field].number();
        least = std::min(least, number);
        greatest = std::max(greatest, number);
        hasFractions = hasFractions || number != number.truncated();
    }
    const int decimals = hasFractions ? 5 : data.fields[field].decimals;
    // Both ends are measured because of the minus sign: -1500 takes more room than 900.
    return std::max(least.toString(decimals).size(), greatest.toString(decimals).size());
}

/// `numberText`: a number turned into a text, which stands on the right like a number.
ReportColumn quickColumn(const DataTable& data, int index, const StagedColumn& staged, bool numberText)
{
    const Field& field = data.fields[index];
    const bool isNumber = field.valueType() == Value::Type::Number;
    const bool isDate = field.valueType() == Value::Type::Date;
    ReportColumn column{.name = field.name + '*',
                        .header = staged.im.trimmed(),
                        .hidden = staged.visi,
                        .fill = staged.calc_col ? calculatedFill : 0,
                        .horizontal = numberText ? workbook::Horizontal::Right : workbook::Horizontal::General};
    // Two decimals give "0.00", none gives "0".
    if (isNumber)
        column.numberFormat = field.decimals > 0 ? "0." + QString(field.decimals, '0') : "0";
    else if (isDate)
        column.numberFormat = reportDateFormat;
    else if (field.valueType() == Value::Type::Text)
        column.numberFormat = "@";
    const qsizetype length = isNumber ? longestNumber(data, index) : isDate ? dateLength : longestText(data, index);
    // Three characters of air, within 10 to 60: a date gets 13, a text of 80 characters gets 60.
    // The caption does not count.
    column.width = static_cast<double>(std::clamp<qsizetype>(length + 3, 10, 60));
    return column;
}

/// The texts carry no blanks in front: a spreadsheet would wrap them onto a line of their own.
DataTable withNumbersAsTexts(DataTable data, QSet<int>& converted)
{
    // The table is taken by value, so the caller's stays as it is. `converted` remembers the
    // columns, since afterwards their fields look like those of other texts.
    for (int index = 0; index < data.fieldCount(); ++index) {
        Field& field = data.fields[index];
        if (field.valueType() != Value::Type::Number)
            continue;
        converted.insert(index);
        field = Field::character(field.name, field.width);
        for (DataRow& row : data.rows) {
            const Decimal number = row[index].number().rounded(2);
            // The test comes after the rounding, so 0.004 becomes an empty text just as 0 does.
            row[index] = number.isZero() ? QString() : number.toString(2);
        }
    }
    return data;
}

} // namespace

ReportGenerator::ReportGenerator(Session& session, ReportRequest request)
    : m_session(session)
    , m_request(std::move(request))
    , m_catalogue(session, m_request.rbasa, m_request.zagxl.trimmed())
{
    // The catalogue's constructor adds a row when the key has none, so there is a first entry. Its
    // `cshabl` may be blank, and then no template name is set.
    chooseTemplate(m_catalogue.entries().at(0).text("cshabl"));
}

void ReportGenerator::chooseTemplate(const QString& cshabl)
{
    // A name may be listed with or without its extension, in either case: "svod.XLS" and "svod"
    // both give "svod".
    m_templateName = QString(cshabl).remove(".xls", Qt::CaseInsensitive).trimmed();
}

QString ReportGenerator::templateFileName() const
{
    return (hasTemplateName() ? nameFromCode(m_templateName) : QString()) + ".xls";
}

/// An earlier report that is still on screen keeps its file.
QString ReportGenerator::cfile() const
{
    // The four characters cut off are ".xls". For a template file a.xls the names tried are
    // xa.xls, xa-1.xls, xa-2.xls and so on, until one is not open.
    const QString stem = m_session.folders.dfoxus + 'x' + templateFileName().chopped(4);
    QString path = stem + ".xls";
    for (int number = 1; workbook::isOpenInSpreadsheet(path); ++number)
        path = stem + '-' + QString::number(number) + ".xls";
    return path;
}

NameLookup ReportGenerator::names() const
{
    const QMap<QString, Value> values{{"zag", m_request.zagxl},
                                      {"zagxl", m_request.zagxl},
                                      {"rdv", m_session.rdv},
                                      {"grgod", m_session.workplace.grgod},
                                      {"grim", m_session.workplace.grim},
                                      {"grarm", m_session.workplace.grarm}};
    // The map is captured by value, because the lookup goes on living after this method has
    // returned. An unknown name gives no value.
    return [values](const QString& name) { return values.contains(name) ? std::optional(values[name]) : std::nullopt; };
}

void ReportGenerator::setNumbers(Numbers numbers)
{
    // The old copy has to go first, because data() would return it: a second conversion would then
    // find no numeric fields and leave `m_numberTexts` empty, and the numbers would lose their
    // place on the right.
    m_textCopy.reset();
    m_numberTexts.clear();
    if (numbers == Numbers::AsTexts)
        m_textCopy = withNumbersAsTexts(data(), m_numberTexts);
}

void ReportGenerator::quickReport()
{
    m_session.desktop.notice("Формирование отчета ", 100);
    auto report = e_report::Init(m_session.desktop, data(), cfile());
    if (!report)
        return;
    report->layout.sheet_name = "cShabl";
    report->layout.landscape = true;
    // `tnaim` has one entry for each field of the staged table, and the text copy keeps that
    // order, so one index serves both.
    for (int index = 0; index < data().fieldCount(); ++index)
        report->add_column(quickColumn(data(), index, m_request.grid.tnaim[index], m_numberTexts.contains(index)));
    report->add_value({.value = m_request.zagxl.trimmed(), .bold = true, .fontSize = 15});
    report->make_report();
}

void ReportGenerator::reportByTemplate()
{
    if (auto report = e_report::Init(m_session.desktop, data(), cfile(), names()))
        report->report(cshablon());
}

void ReportGenerator::openTemplate()
{
    if (fileExists(cshablon()))
        m_session.desktop.openDocument(resolvePath(cshablon()));
}

void ReportGenerator::handOver()
{
    workbook::Workbook book;
    workbook::Sheet& sheet = book.addSheet("bdg");
    for (int column = 1; column <= data().fieldCount(); ++column) {
        // Only the width and the alignment are used here; caption, marks and number format are
        // left aside.
        const ReportColumn described = quickColumn(data(), column - 1, {}, m_numberTexts.contains(column - 1));
        sheet.editColumn(column).width = described.width;
        sheet.setValue(1, column, data().fields[column - 1].name);
        for (int row = 2; const DataRow& values : data().rows)
            sheet.setValue(row++, column, values[column - 1]);
        // The names take row 1, so three data rows fill rows 2 to 4. Without rows the range would
        // end above its start.
        if (data().rowCount() > 0)
            sheet.restyle({2, column, data().rowCount() + 1, column},
                          [&](workbook::Style& style) { style.horizontal = described.horizontal; });
    }

    // A reference, so a stem changed here stays in the session and the next hand-over starts from
    // it.
    QString& stem = m_session.bexls;
    const auto path = [&] { return m_session.folders.dfoxus + stem + ".xls"; };
    // The first three characters stay and a counter follows them: "abc" becomes "abc0", then
    // "abc1", and "abc9" becomes "abc10". After the last attempt the file is saved under the name
    // reached, open or not.
    for (int attempt = 0; attempt < handOverAttempts && workbook::isOpenInSpreadsheet(path()); ++attempt)
        stem = stem.left(3) + QString::number(stem.size() > 3 ? stem.sliced(3).toInt() + 1 : 0);
    book.save(path());
    m_session.desktop.openDocument(path());
}

void ReportGenerator::writeTemplate()
{
    const QString path = resolvePath(cshablon());
    if (fileExists(path)
        && !m_session.desktop.confirm("Файл " + shownPath(path) + " уже существует в данном месте. Заменить?", {},
                                      Answer::Yes))
        return;
    // Checked before the template is built, so that an open workbook is reported as in use and
    // nothing is written.
    if (workbook::isOpenInSpreadsheet(path))
        throw FileError(FileError::Kind::InUse, path);
    QStringList captions;
    for (const StagedColumn& column : std::as_const(m_request.grid.tnaim))
        captions += column.im;
    // The fields come from data(), so a template made while numbers are shown as texts describes
    // them as text fields.
    newReportTemplate(m_request.zagxl.trimmed(), data().fields, captions).save(path);
    m_session.desktop.openDocument(path);
}

void quickReport(Session& session, ReportRequest request)
{
    // The constructor opens the catalogue here too, and creates what is missing in it; the first
    // template's name goes into the report's file name.
    ReportGenerator(session, std::move(request)).quickReport();
}

} // namespace kelmgz::output
