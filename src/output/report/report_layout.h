// What a report consists of besides its data: columns, groups, fixed cells and pictures.
#pragma once

#include "platform/workbook/sheet.h"

namespace kelmgz::output {

struct ReportColumn {
    QString name; ///< with "*", a field of the data; without, a computed column
    QString header;
    double width = 10;
    int rotation = 0; ///< of the header
    bool summed = false;
    QString formula; ///< "=", and column names in place of cells; fills the column in place of its values
    QString numberFormat;
    bool hidden = false;
    workbook::Colour fill = 0;
    workbook::Horizontal horizontal = workbook::Horizontal::General; ///< of the data cells
};

struct ReportGroup {
    QString header;  ///< an expression: its value on the group's first row heads the group
    QString breakOn; ///< an expression: a new group starts when its value changes
    workbook::Colour fill = 15;
    workbook::Font font{.name = "Arial Cyr", .bold = true};
};

/// A row or a column: its number, or its distance from the report's last one.
struct ReportPlace {
    int number = 1;
    bool fromLast = false;

    int resolved(int last) const { return fromLast ? last + number : number; }
};

struct ReportValue {
    ReportPlace row;
    ReportPlace column;
    Value value;
    bool shrink = false;
    bool wrap = false;
    bool bold = false;
    std::optional<double> fontSize;
    std::optional<QString> fontName;
};

struct ReportPicture {
    ReportPlace row;
    ReportPlace column;
    workbook::Picture picture;
};

struct ReportLayout {
    QString sheet_name = "Отчет";
    bool landscape = false;     ///< `page_orient`
    int title_height = 1;       ///< the rows above the header row
    double pgtitle_height = 50; ///< the least height of the header row
    std::vector<ReportColumn> column_list;
    std::vector<ReportGroup> group_list; ///< the outermost first
    std::vector<ReportValue> value_list;
    std::vector<ReportPicture> picture_list;
    workbook::Palette palette = workbook::standardPalette();
};

} // namespace kelmgz::output
