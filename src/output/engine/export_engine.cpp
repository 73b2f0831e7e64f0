/*
 * Carries one export from a template to a saved file. OpenExcelFile puts the template into
 * m_oexel, the filling expands texts and records prototype rows before it replaces table tags with
 * rows, and run() reports what goes wrong and saves if asked. Tables come from m_tables, which
 * tableNamed tops up from the base folder on demand. The recorded prototype rows point into the
 * sheets of m_oexel, so _quit_Excel_File resets them along with the workbook. A workbook that was
 * kept open can be filled further by lAddList or saved later.
 */
#include "output/engine/export_engine.h"

#include "output/engine/font_tags.h"
#include "output/engine/query.h"
#include "output/engine/table_tags.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/workbook/geometry.h"
#include "platform/workbook/html.h"

namespace kelmgz::output {
namespace {

using workbook::isOpenInSpreadsheet;
using workbook::Sheet;
using workbook::Workbook;

struct Limits {
    int slotCount;
    int prototypes;
    int repeatableSheets;
};

// A new variant needs an entry here: at() throws for a missing one, and the constructor already
// calls this.
Limits limitsOf(EngineVariant variant)
{
    static const std::map<EngineVariant, Limits> limits{{EngineVariant::Standard, {80, 80, 20}},
                                                        {EngineVariant::WordProcessor, {40, 80, 10}},
                                                        {EngineVariant::ManyTexts, {999, 10, 10}}};
    return limits.at(variant);
}

constexpr auto cannotOpen = "Не открываеться файл шаблона :( ";
constexpr auto errorTitle = " Ошибка";
constexpr int maxNumberFormats = 63;
constexpr int temporaryNames = 50;

// Turns only a FileError into a message; other exceptions pass on to the caller.
bool touchWorkFile(Desktop& desktop, const QString& path, const std::function<void()>& change)
{
    try {
        change();
        return true;
    } catch (const FileError&) {
        desktop.stop("Ошибка доступа к файлу " + shownPath(path));
        return false;
    }
}

} // namespace

// The session is kept as a reference, so it must outlive the engine.
CExportTableToExcel::CExportTableToExcel(const Session& session, EngineVariant variant, const QString& templateName,
                                         QDate reportDate)
    : TemplateTexts(limitsOf(variant).slotCount, reportDate)
    , m_session(session)
    , m_variant(variant)
    , m_prototypes(limitsOf(variant).prototypes)
{
    SetPath(session.folders.dfoxus, session.folders.dfoxus + "Отчёты Excel");
    SetName(templateName);
}

// A name added again, in any letter case, replaces the earlier table. The empty name is the key of
// the current table.
void CExportTableToExcel::addTable(const QString& name, DataTable table, Origin origin)
{
    m_tables.insert_or_assign(name.toLower(), NamedTable{std::move(table), origin});
}

void CExportTableToExcel::SetPath(const std::optional<QString>& templates, const std::optional<QString>& output,
                                  const std::optional<QString>& base)
{
    m_cpathtotemplates = resolveFolder(templates.value_or(m_cpathtotemplates));
    m_cpathtooutput = resolveFolder(output.value_or(m_cpathtooutput));
    m_cpathtobase = resolveFolder(base.value_or(m_cpathtobase));
}

// Leaving out the output name does not keep the old one: it is made anew from the report date and
// the template's name.
void CExportTableToExcel::SetName(const std::optional<QString>& templateName, const std::optional<QString>& outputName)
{
    m_cnametemplates = templateName.value_or(m_cnametemplates);
    m_cnameexel = outputName.value_or(datedName({}));
}

// The counter follows the date: "zadanie.xlt" on 15 March 2024 with "-1" gives "240315-1 zadanie".
// An invalid report date gives way to today's.
QString CExportTableToExcel::datedName(const QString& counter) const
{
    const QString file = fileNameOf(m_cnametemplates);
    const QString stem = file.left(std::max<qsizetype>(file.lastIndexOf(".xlt", -1, Qt::CaseInsensitive), 0));
    return GetDateStr("yymmd0", m_dcurdate.isValid() ? m_dcurdate : QDate::currentDate()) + counter + ' ' + stem;
}

QString CExportTableToExcel::cGetName(NameOf kind, NameForm form) const
{
    if (kind == NameOf::Output)
        return (form == NameForm::Path ? m_cpathtooutput : QString()) + m_cnameexel + ".xls";
    return (form == NameForm::Path ? m_cpathtotemplates : QString()) + m_cnametemplates;
}

void CExportTableToExcel::SetEnableNull(bool enable, const std::optional<QString>& text)
{
    m_beneblenull = enable;
    m_enable_str = text.value_or(m_enable_str);
}

void CExportTableToExcel::SetNumerRound(const QString& table, int decimals, int column)
{
    // Once the list is full, further formats are dropped without a message.
    if (m_numberFormats.size() < maxNumberFormats)
        m_numberFormats.append({table, decimals, column});
}

// The table number picks both the place in the list, from 0, and the tag's suffix, which is empty
// for 0. With "rasd1,rasd2", number 0 gives "rasd1" and no suffix, the next call gives "rasd2" and
// suffix "1", and the one after that an empty name and suffix "2".
QString CExportTableToExcel::SetTagTableName(const QString& tables, std::optional<int> number)
{
    const int current = number.value_or(m_ntagtablenamenum);
    m_ctagtablename = current == 0 ? QString() : QString::number(current);
    m_ntagtablenamenum = current + 1;
    return tables.section(',', current, current).trimmed();
}

Workbook* CExportTableToExcel::ExportTablesToExel(const QString& tables, Finish finish, Copy copy)
{
    if (!OpenExcelFile(cannotOpen))
        return nullptr;
    return run(finish, [&] { fillSheets(countedSheets(), tables, copy); });
}

Workbook* CExportTableToExcel::ExportToExel(Finish finish, Copy copy)
{
    if (!OpenExcelFile(m_variant == EngineVariant::WordProcessor ? "Не открывается файл шаблона :( " : cannotOpen))
        return nullptr;
    return run(finish, [&] {
        for (Sheet* sheet : countedSheets()) {
            FindTegLine(*sheet);
            copyTable(*sheet, {}, copy);
            // The second pass picks up texts and prototype marks that came onto the sheet with the
            // table.
            if (m_variant != EngineVariant::Standard)
                FindTegLine(*sheet);
        }
        // Waits until the last sheet is done, because a table may take its formats from a
        // prototype row on another sheet.
        m_prototypes.FormatLineDelete();
    });
}

Workbook* CExportTableToExcel::lAddList(const QString& tables, Finish finish, Copy copy)
{
    // An open workbook marks a further call. After a failure, or once the workbook is dropped, the
    // next call opens the template again.
    const bool isFirstCall = !m_oexel;
    if (isFirstCall && !OpenExcelFile(cannotOpen))
        return nullptr;
    return run(finish, [&] {
        if (isFirstCall) {
            // Must come before countedSheets, which leaves out the spare sheets counted by
            // m_repeatable.
            m_repeatable.collect(*m_oexel, limitsOf(m_variant).repeatableSheets);
            fillSheets(countedSheets(), tables, copy);
        } else {
            // Each copy is filled by itself, so the table numbers start from 0 again and every
            // copy goes through the whole list.
            for (Sheet* sheet : m_repeatable.addCopies(*m_oexel))
                fillSheets({sheet}, tables, copy);
        }
        // A workbook that stays open keeps its spares, as the next call makes its copies from
        // them.
        if (finish == Finish::SaveAndShow)
            m_repeatable.removeSpares(*m_oexel);
    });
}

bool CExportTableToExcel::OpenExcelFile(const QString& failureWords)
{
    const QString path = cGetName(NameOf::Template);
    // Drops the old workbook even if the new template then fails to load, so no prototype row can
    // point into a workbook that is gone.
    _quit_Excel_File();
    try {
        if (path.isEmpty())
            m_oexel.emplace().addSheet("Лист1");
        else
            m_oexel = Workbook::load(path);
        return true;
    } catch (const FileError& error) {
        const QString problem =
            error.kind() == FileError::Kind::Missing ? "Нет файла шаблона  " : "Невозможно открыть шаблон  ";
        m_session.desktop.stop(problem + '"' + shownPath(path) + '"' + "  !!!", errorTitle);
        m_session.desktop.show({.text = failureWords + "\n(" + shownPath(path) + ')', .icon = Message::Icon::None});
        return false;
    }
}

Workbook* CExportTableToExcel::run(Finish finish, const std::function<void()>& fill)
{
    // Saving is tried only after the filling succeeded. If either fails the workbook is dropped,
    // so the caller gets a pointer to a filled workbook or null, never a half-filled one.
    if (guarded(m_session.desktop, fill, errorTitle) && (finish == Finish::KeepOpen || saveAndShow()))
        return &*m_oexel;
    _quit_Excel_File();
    return nullptr;
}

CExportTableToExcel::Sheets CExportTableToExcel::countedSheets()
{
    Sheets sheets;
    // Sheets count from 1 and the spares are taken to be the last ones: of five sheets with two
    // spares, 1 to 3 are returned.
    for (int number = 1; number <= m_oexel->sheetCount() - m_repeatable.spareCount(); ++number)
        sheets.push_back(&m_oexel->sheet(number));
    return sheets;
}

void CExportTableToExcel::FindTegLine(Sheet& sheet)
{
    // Texts go first, so that a prototype mark brought in by a text is recorded too.
    expandTexts(sheet);
    m_prototypes.collect(sheet);
}

void CExportTableToExcel::fillSheets(const Sheets& sheets, const QString& tables, Copy copy)
{
    // All sheets are prepared before any table is filled, since the prototype rows are shared by
    // number across sheets.
    for (Sheet* sheet : sheets)
        FindTegLine(*sheet);
    QString name = SetTagTableName(tables, 0);
    // Each number fills one tag, on the first sheet that has it. The first number found nowhere
    // ends the loop: with tags that bear no suffix, 1 and 3, the last is not reached.
    while (std::ranges::any_of(sheets, [&](Sheet* sheet) { return copyTable(*sheet, name, copy); }))
        name = SetTagTableName(tables);
    m_prototypes.FormatLineDelete();
}

bool CExportTableToExcel::copyTable(Sheet& sheet, const QString& listedName, Copy copy)
{
    const auto tag = takeTableTag(sheet, m_ctagtablename);
    if (!tag)
        return false;
    if (tag->query) {
        // Tables of a query are found by the same rules as those of a tag, but m_cfilter is not
        // applied to its rows. The empty table name below keeps out the number formats set for
        // named tables.
        const DataTable rows = runQuery(*tag->query, [&](const QString& name) { return tableNamed(name).table; });
        fillArea(sheet, tag->cell, rows, m_prototypes, areaOptions({}, copy));
        return true;
    }
    // A name in the tag itself wins over the list. For number formats it must match the one given
    // to SetNumerRound letter for letter, although the table is found in any letter case.
    const QString name = tag->name.isEmpty() ? listedName : tag->name;
    const NamedTable& source = tableNamed(name);
    AreaOptions options = areaOptions(name, copy);
    options.origin = source.origin;
    fillArea(sheet, tag->cell, selectRows(source.table, *tag, m_cfilter), m_prototypes, options);
    return true;
}

const CExportTableToExcel::NamedTable& CExportTableToExcel::tableNamed(const QString& name)
{
    const QString key = name.toLower().remove(".dbf");
    if (!m_tables.contains(key)) {
        if (key.isEmpty() || m_cpathtobase.isEmpty())
            throw Error("Нет таблицы \"" + name + "\" для шаблона " + m_cnametemplates);
        // Opened once and then kept in m_tables, so later tags see the same rows. Adding to a
        // std::map leaves references to its other entries valid.
        addTable(key, DataTable::of(Table::open(m_cpathtobase + nameFromCode(key) + ".dbf", Access::ReadOnly)));
    }
    return m_tables.at(key);
}

AreaOptions CExportTableToExcel::areaOptions(const QString& table, Copy copy) const
{
    AreaOptions options{.copy = copy, .shadedColumns = m_cmarktable};
    if (m_beneblenull)
        options.zeroText = m_enable_str;
    // This use of m_enable_str does not depend on m_beneblenull, so empty dates take the text even
    // while zeros are written as they are.
    if (m_variant != EngineVariant::Standard && copy == Copy::CellByCell)
        options.emptyDateText = m_enable_str;
    for (const NumberFormat& format : m_numberFormats) {
        if (format.table == table && format.column > 0)
            options.decimals.append({format.column, format.decimals});
    }
    return options;
}

std::optional<QString> CExportTableToExcel::chooseSavePath()
{
    // When the name is taken it is replaced as a whole, an output name chosen through SetName
    // included, by the dated name with counter -1, -2 and so on.
    for (int counter = 1; fileExists(cGetName(NameOf::Output)); ++counter)
        m_cnameexel = datedName('-' + QString::number(counter));
    const bool hasExtension = QStringList{".xls", ".xlt"}.contains(m_cnameexel.right(4).toLower());
    const QString name = nameFromCode(hasExtension ? m_cnameexel : m_cnameexel + ".xls");
    if (!isOpenInSpreadsheet(m_cpathtooutput + name))
        return m_cpathtooutput + name;

    const Message question{"Файл  \"" + m_cnameexel + "\"  существует и заблокирован на удаление !!!\n\n"
                               + "Экпортировать данные во временный файл ?",
                           " Информация",
                           Message::Icon::Warning,
                           {Answer::Yes, Answer::No},
                           Answer::No};
    if (m_session.desktop.show(question) != Answer::Yes)
        return {};
    for (int number = 1; number <= temporaryNames; ++number) {
        // Number 3 gives a name that begins with "tmp_03__". Only an open file is passed over; an
        // earlier temporary file that nobody has open is chosen again.
        const QString path = m_cpathtooutput + QString("tmp_%1__").arg(number, 2, 10, QChar('0')) + name;
        if (!isOpenInSpreadsheet(path))
            return path;
    }
    throw FileError(FileError::Kind::InUse, m_cpathtooutput + name);
}

bool CExportTableToExcel::_Save_Excel_File()
{
    const auto save = [&] {
        const auto path = chooseSavePath();
        if (!path) {
            _quit_Excel_File();
            // The exception has to leave the lambda here, because the steps below use the workbook
            // that was just dropped.
            throw Cancelled();
        }
        for (int number = 1; number <= m_oexel->sheetCount(); ++number) {
            applyFontTags(m_oexel->sheet(number));
            // A template's columns were drawn for the figures someone expected, not for those of this export.
            workbook::widenForNumbers(m_oexel->sheet(number));
        }
        m_oexel->activeSheet = 1;
        makeFolder(m_cpathtooutput);
        m_oexel->save(*path);
        // Set after the save, so a failed one leaves the path of the last success.
        m_savedPath = resolvePath(*path);
    };
    return m_oexel && guarded(m_session.desktop, save, errorTitle);
}

bool CExportTableToExcel::saveAndShow()
{
    // countedSheets reads the workbook without checking that there is one.
    if (!m_oexel)
        return false;
    for (Sheet* sheet : countedSheets()) {
        applyFontTags(*sheet); // before the rows are measured
        workbook::fitMergedRows(*sheet);
    }
    if (!_Save_Excel_File())
        return false;
    m_session.desktop.openDocument(m_savedPath);
    return true;
}

bool CExportTableToExcel::Convert_XLS_to_Doc()
{
    const auto convert = [&] {
        const QString path = makeFolder(m_cpathtooutput) + nameFromCode(m_cnameexel + ".html");
        workbook::saveAsHtml(*m_oexel, path);
        // The page is written by now. Pointers to the workbook that the export methods returned
        // are invalid from here on.
        _quit_Excel_File();
        m_savedPath = path;
        // The desktop itself would hand a web page to a browser.
        if (!m_session.desktop.startProgram("soffice", {"--writer", path}))
            m_session.desktop.openDocument(path);
    };
    return m_oexel && guarded(m_session.desktop, convert, errorTitle);
}

void CExportTableToExcel::_quit_Excel_File()
{
    // Tables, texts, names and other settings stay, so the same engine can open its template
    // again.
    m_prototypes = PrototypeRows(limitsOf(m_variant).prototypes);
    m_repeatable = {};
    m_oexel.reset();
}

bool fetchTemplate(const Session& session, const QString& name, const QString& purpose)
{
    const QString source = session.folders.puadm + nameFromCode(name);
    const QString target = session.folders.dfoxus + nameFromCode(name);
    if (fileExists(source))
        return touchWorkFile(session.desktop, target, [&] { copyFile(source, target); });
    // The work folder is not touched here, so a copy from an earlier run stays there.
    session.desktop.stop("Нет шаблона  " + source + '\n' + purpose, "Прерывание.");
    return false;
}

bool eraseWorkFile(const Session& session, const QString& name)
{
    const QString path = session.folders.dfoxus + nameFromCode(name);
    return touchWorkFile(session.desktop, path, [&] { removeFile(path); });
}

} // namespace kelmgz::output
