// What an exchange between workplaces is about: the tree of institutions with their marks, the list of table schemes
// by part of the assignment, and the data register `q12` with one ticked row per part, service and table.
#pragma once

#include "base/session.h"

#include <QSet>

#include <array>

namespace kelmgz::exchange {

/// One row of the institution tree `qto`: a department, a group or an institution.
struct TreeNode {
    QString kod_ved;
    QString kod_gru; ///< empty in a department row and for an institution without a group
    QString kod;     ///< the institution; empty in department and group rows
    QString im;      ///< `korg`, or `org` when that is empty; the department's or group's name
    bool marked = false;

    bool isInstitution() const { return !kod.isEmpty(); }
    bool isDepartment() const { return kod.isEmpty() && kod_gru.isEmpty(); }
    /// Three underscores and the three codes as stored, trailing blanks removed.
    QString key() const;
    /// The own code, the mark (" * " or three blanks) and the name.
    QString text() const;
};

/// The latest version date of the service records, or the year rule's date when there are none: what the export
/// offers to pass the assignment on at.
QDate latestRecordDate(const Session& session);

/// Departments, their groups and their institutions that have services with a kind, ordered by the three codes.
QList<TreeNode> institutionTree(const Session& session);

/// One entry of the scheme list `q01`: a table code that a table-list field of a register row names.
struct SchemeEntry {
    QString kod_gu;  ///< the service; "Я" for lists of institutions and departments
    QString pole_ku; ///< the list field, in upper case ("KOD_KUO")
    QString kod_ku;
    QString kod_org;           ///< the institution or department of the list; empty for services
    QString kod_gz;            ///< the part: "1" service, "2" work, "3" appendix, "4" the plan
    std::array<QString, 9> ur; ///< the outline code of the entry's node; empty when the outline has none
    QString kim;               ///< the scheme's name
};

QList<SchemeEntry> schemeList(const Session& session);

/// The names of the parts: `ur1` and `im` of the top nodes of the outline.
QMap<QString, QString> partNames(const Session& session);

/// The layout of `q12` and of the list of records `gsp12.dbf` in a package.
Layout registerLayout();

enum class DateMode { OnDate = 1, UpToDate = 2 };

/// The boxes of the exchange form that choose the data.
struct RegisterRequest {
    bool assignment = false; ///< "Муниципальное задание"
    bool costNorms = false;  ///< "Нормативы затрат"
    bool appendices = false; ///< "Приложения "
    bool plan = false;       ///< "План ФХД"
    bool approvedOnly = false;
    bool notPassedOn = false;
    DateMode mode = DateMode::UpToDate;
    QDate rdv;
    /// The last clicked node; empty codes are any.
    QString kod_ved, kod_gru;
    bool institutionClicked = false;
};

/// "Реестр данных": every row ticked, ordered by part, institution, outline, service, table and date.
Table buildRegister(const Session& session, const RegisterRequest& request, const QList<TreeNode>& tree,
                    const QList<SchemeEntry>& schemes, const QMap<QString, QString>& parts);

/// Whether the register row has a table code, that is whether it is a table row.
bool isTableRow(const Row& row);

/// The fields that a field's text or date of the register gives, trimmed.
QString textOf(const Row& row, const QString& field);

} // namespace kelmgz::exchange
