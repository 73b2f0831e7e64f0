// `qgz_gu`: the working copy of the service record of the open service.
#pragma once

#include "workbench/outline/outline.h"
#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

class ServiceRecord {
public:
    /// The stored record, else a new one from the register of services. With no institution in `version` it holds the
    /// records of all institutions. A record that is still open to change takes the register's present values.
    ServiceRecord(const Session& session, const StoredData& stored, const Outline& outline, QChar part,
                  const VersionKey& version, const QString& kod_ved);

    const VersionKey& version() const { return m_version; }
    Table& table() { return m_table; }
    /// Nothing unless it holds exactly one record.
    std::optional<Row> row() const;
    void set(const QString& field, const Value& value);

    /// The record as it was stored when it was read; nothing for a new one.
    const std::optional<Row>& storedRow() const { return m_stored; }
    /// What the user's changes are measured against.
    const Row& baseline() const { return m_baseline; }
    void acceptSaved(const Row& stored);

    Approval approval() const;
    /// Approved with all its dates, or received: its tables are neither filled nor recalculated.
    bool isClosed() const;

private:
    VersionKey m_version;
    Table m_table;
    std::optional<Row> m_stored;
    Row m_baseline;
};

/// The values of `field` of the consumer categories in a code list, in the order of their register.
QStringList categoryTexts(const Session& session, const QString& kod_kp, const QString& field);

/// `qnpa`: the legal acts that apply to a selection, by code. Of one code the most specific row counts.
std::vector<Row> actsOf(const Session& session, const Selection& selection);

} // namespace kelmgz::workbench
