// The marks of the free query. The marked entries of a list restrict both views; a list without marks restricts
// nothing.
#pragma once

#include "summaries/indicators/summary_view.h"

namespace kelmgz::summaries {

/// In the order of the selection bar.
enum class Facet { Department, Group, Institution, Service, Table, Column, Row, Result };
inline constexpr int facetCount = 8;

QString captionOf(Facet facet);

class FreeQuery {
public:
    /// The list must outlive the query.
    FreeQuery(const Session& session, const IndicatorList& list);

    /// Where the data leave nothing to choose, the first three buttons are not offered.
    bool offers(Facet facet) const;
    /// The names by code; a column, a row and a result are their own codes and have no names.
    QList<std::pair<QString, QString>> choices(Facet facet) const;

    const QSet<QString>& marks(Facet facet) const { return m_marks[static_cast<int>(facet)]; }
    void mark(Facet facet, const QString& code) { m_marks[static_cast<int>(facet)] << code; }
    /// Returns whether there were any.
    bool clearMarks();
    /// Empty while nothing is marked. It looks at the query, which must outlive it.
    EntryFilter filter() const;

private:
    QString codeOf(Facet facet, const Entry& entry) const;

    const IndicatorList& m_list;
    QMap<QString, QString> m_cqved;
    QMap<QString, QString> m_cqgru;
    QMap<QString, QString> m_cqorg;
    std::array<QSet<QString>, facetCount> m_marks;
};

} // namespace kelmgz::summaries
