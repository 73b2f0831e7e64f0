// Carrying a changed register code through every table, code list and folder that holds it. The catalogues of the
// base say where those are.
#pragma once

#include "base/session.h"
#include "directories/registers/register.h"

namespace kelmgz::directories {

struct CodePlace {
    QString table;
    QString field;
    QString caption; ///< of the table
};

/// Departments, groups, institutions, services and table schemes.
bool hasCodeCascade(const QString& registerName);

/// The fields that hold the codes of a register, in the order of the field catalogue.
QList<CodePlace> codePlaces(const Session& session, const QString& registerName);

/// A move of a table or a folder of the base that belongs to a change of rows.
struct FileMove {
    QString source;
    QString target;
    bool isTable = false; ///< its memo file goes with it
};

/// Commits the rows and the moves as one change of the base: after any cut, or when any of it fails, both or neither.
void commitWithMoves(const Session& session, Transaction& transaction, const QList<FileMove>& moves);

/// Replaces the code that `before` has by `newCode`, within the scope of that row. `storeRow` writes the register's own
/// row; with `moves` it belongs to the same transaction. Throws Error, having changed nothing, when any of it fails.
void up_kod(const Session& session, Register& reg, const Row& before, const QString& newCode,
            const std::function<void()>& storeRow, QList<FileMove> moves = {});

} // namespace kelmgz::directories
