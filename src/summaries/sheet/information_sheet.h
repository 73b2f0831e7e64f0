// The information sheet `egrl`: one row per taxpayer number `c_2`, with the data of the state register of legal
// entities; and the descriptions of its columns, `up_egrl`.
#pragma once

#include "base/session.h"

namespace kelmgz::summaries {

/// The work copy of the descriptions, taken from the admin folder; an earlier copy serves when that has none.
/// Throws Error when there is neither, or no sheet.
Table openDescriptions(const Session& session);
/// Writes them back for all workplaces.
void publishDescriptions(const Session& session, const Table& descriptions);

/// Whether a row can be added for the typed number.
bool isTaxpayerNumber(const Session& session, const QString& typed);

/// The row of that number, a live one before one marked deleted.
std::optional<Row> findEntity(const Table& egrl, const QString& inn);
/// `counted` says whether rows marked deleted count for the next row number.
RecordNumber addEntity(Table& egrl, const QString& inn, Deleted counted);

/// `q10`: the rows of an imported document that hold a number in their second column. `klient` is "*" in those whose
/// number the sheet has.
Table makePreview(const Table& document, const Table& egrl, QDate rdv);

struct Inclusion {
    QDate rdv;
    bool byDate = false; ///< a row of another date is not overwritten
    Deleted counted = Deleted::Hidden;
    QString stamp;
};

/// Takes preview rows into the sheet, all or none, and returns the notice about the last of them.
QString include(Table& egrl, const std::vector<Row>& preview, const Inclusion& inclusion);

} // namespace kelmgz::summaries
