// The two orders in which the indicator list is shown. In each, the lines below a node of its tree are adjacent.
#pragma once

#include "summaries/indicators/indicator_list.h"

#include <span>

namespace kelmgz::summaries {

enum class ViewKind {
    Institutions, ///< `q01`: department, institution and date, service, table, column, row
    Indicators,   ///< `q02`: table, column, service, department, institution and date, row; it does not tell columns
                  ///< apart
};

struct SummaryNode {
    int depth = 0; ///< 0 for the root, 6 for a row; it counts the department level even where that is not shown
    int first = 0; ///< its lines
    int end = 0;
};

using EntryFilter = std::function<bool(const Entry&)>;

class SummaryView {
public:
    static constexpr int rowDepth = 6;

    /// The list must outlive the view.
    SummaryView(const IndicatorList& list, ViewKind kind, const EntryFilter& filter = {});

    SummaryNode root() const { return {0, 0, static_cast<int>(m_lines.size())}; }
    std::vector<SummaryNode> children(const SummaryNode& node) const;
    QString text(const SummaryNode& node) const;

    /// The lines below a node, made as they are read. The view must outlive the table.
    Table lines(const SummaryNode& node) const;
    /// The fields that a node of this depth fixes, so that its grid need not show them.
    QStringList fixedFields(int depth) const;

private:
    enum class Level { Department, Institution, Service, Table, Column, Row };
    Level levelAt(int depth) const;
    bool shareNode(Level level, const Entry& left, const Entry& right) const;
    void addLines(std::span<const Entry*> ofVersion);

    const IndicatorList& m_list;
    ViewKind m_kind;
    bool m_hasDepartmentLevel;
    std::vector<const Entry*> m_lines;
};

} // namespace kelmgz::summaries
