// The report class: turns a table into a formatted sheet and shows it. Its layout is either queued by the caller or
// read from a template.
#pragma once

#include "output/data_table.h"
#include "output/report/report_layout.h"
#include "platform/desktop/desktop.h"
#include "platform/workbook/workbook.h"

namespace kelmgz::output {

/// A bad formula or expression, a damaged template and a failed save throw Error.
class e_report {
public:
    /// Nothing when there is no table, after a notice, and when the output file is on screen, after bringing it
    /// forward. The data must outlive the report. `names` serves the expressions of groups and templates.
    static std::optional<e_report> Init(Desktop& desktop, const DataTable& data, const QString& xlfile,
                                        NameLookup names = {});

    ReportLayout layout;

    void add_column(const ReportColumn& column) { layout.column_list.push_back(column); }
    void add_group(const ReportGroup& group) { layout.group_list.push_back(group); }
    void add_value(const ReportValue& value) { layout.value_list.push_back(value); }
    /// Sizes are in points; without a width the picture keeps its proportions. A missing file is passed over.
    void add_picture(ReportPlace row, ReportPlace column, const QString& file, std::optional<double> height = {},
                     std::optional<double> width = {});

    enum class Show { Now, Later };
    /// Builds what was queued. The caller may change the sheet before it calls show_report().
    workbook::Sheet& make_report(Show show = Show::Now);
    /// Reads the layout from a template and builds it; false, after a notice, when the template is missing or faulty.
    bool report(const QString& shablon, Show show = Show::Now);
    /// Stores the built report and hands it to the spreadsheet.
    void show_report();

private:
    e_report(Desktop& desktop, const DataTable& data, const QString& xlfile, NameLookup names);

    Desktop& m_desktop;
    const DataTable& m_data;
    QString m_xlfile; ///< the output file
    NameLookup m_names;
    workbook::Workbook m_book;
};

} // namespace kelmgz::output
