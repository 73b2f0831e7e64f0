/*
 * Runs a report from its layout to the saved file. The factory either yields a report or tells the
 * user why there is none. The layout is filled by the caller or replaced by a template, a build
 * turns it into a workbook kept in the object, and showing saves that workbook and opens it. A
 * build must therefore come before showing.
 */
#include "output/report/e_report.h"

#include "output/report/report_sheet.h"
#include "output/report/report_template.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/workbook/geometry.h"

namespace kelmgz::output {

e_report::e_report(Desktop& desktop, const DataTable& data, const QString& xlfile, NameLookup names)
    : m_desktop(desktop)
    , m_data(data)
    , m_xlfile(resolvePath(xlfile))
    , m_names(std::move(names))
{
}

std::optional<e_report> e_report::Init(Desktop& desktop, const DataTable& data, const QString& xlfile, NameLookup names)
{
    if (data.fields.isEmpty()) {
        desktop.noticeAndWait("В текущей рабочей области нет открытых таблиц ...");
        return {};
    }
    if (workbook::isOpenInSpreadsheet(xlfile)) {
        desktop.openDocument(xlfile);
        return {};
    }
    return e_report(desktop, data, xlfile, std::move(names));
}

void e_report::add_picture(ReportPlace row, ReportPlace column, const QString& file, std::optional<double> height,
                           std::optional<double> width)
{
    if (!fileExists(file))
        return;
    m_desktop.notice("Вставляю " + file.trimmed() + " ...");
    workbook::Picture picture = workbook::Picture::load(file);
    // The height scales both sides, and a given width then replaces the scaled one. A picture of
    // 200 by 100 with the height 50 becomes 100 by 50; with the width 80 as well, 80 by 50.
    picture.size *= height.value_or(picture.size.height()) / picture.size.height();
    picture.size.setWidth(width.value_or(picture.size.width()));
    layout.picture_list.push_back({row, column, picture});
}

workbook::Sheet& e_report::make_report(Show show)
{
    m_book = buildReport(m_desktop, layout, m_data, m_names);
    if (show == Show::Now)
        show_report();
    // The sheet belongs to `m_book`, which the next build replaces.
    return m_book.sheet(1);
}

bool e_report::report(const QString& shablon, Show show)
{
    if (!fileExists(shablon)) {
        m_desktop.noticeAndWait("Не найден шаблон " + shablon + " ...");
        return false;
    }
    m_desktop.notice("Анализирую шаблон отчета ...");
    try {
        // Template expressions see the fields of the first data row; without rows only the
        // caller's names are left.
        const NameLookup names = m_data.rows.empty() ? m_names : m_data.namesIn(m_data.rows.front(), m_names);
        // Replaces all that was queued, but only after a complete read: a fault leaves the old
        // layout in place.
        layout = readReportTemplate(workbook::Workbook::load(shablon), names);
    } catch (const TemplateFault& fault) {
        m_desktop.noticeAndWait(fault.message());
        return false;
    }
    make_report(show);
    return true;
}

void e_report::show_report()
{
    for (int number = 1; number <= m_book.sheetCount(); ++number)
        workbook::widenForNumbers(m_book.sheet(number));
    m_book.save(m_xlfile);
    m_desktop.notice("Устанавливаю связь с Excel ...");
    m_desktop.openDocument(m_xlfile);
}

} // namespace kelmgz::output
