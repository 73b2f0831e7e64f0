// Report templates: a sheet whose column A marks the header row (PGHEAD), the groups (GROUP), the data row (DETAL)
// and the end (END). docs/formats.md describes them.
#pragma once

#include "output/data_table.h"
#include "output/report/report_layout.h"
#include "platform/workbook/workbook.h"

namespace kelmgz::output {

/// A template that lacks one of its parts.
class TemplateFault : public Error {
public:
    using Error::Error;
};

/// `names` serves the texts that "$" marks as expressions. Throws TemplateFault.
ReportLayout readReportTemplate(const workbook::Workbook& book, const NameLookup& names);

/// A template to start from, with one column for each field under its caption.
workbook::Workbook newReportTemplate(const QString& title, const Fields& fields, const QStringList& captions);

} // namespace kelmgz::output
