// The starter set of data/starter: the outline, the classifiers, and the table schemes with their row templates.
#pragma once

#include "platform/tables/row.h"

namespace kelmgz::tools {

struct StarterScheme {
    Row scheme;            ///< in the layout of `gspbas`, without a scope
    std::vector<Row> rows; ///< of its row template
};

std::vector<StarterScheme> starterSchemes();

/// Writes the row templates into the folder.
void writeTemplates(const QString& folder, const std::vector<StarterScheme>& schemes);

/// The rows of the outline, of the classifiers and of the admin folder's own tables, by table name.
std::map<QString, std::vector<Row>> starterRows(int year);

/// Creates or replaces a table.
void writeTable(const QString& path, const Layout& layout, const std::vector<Row>& rows);

} // namespace kelmgz::tools
