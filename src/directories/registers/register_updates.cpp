/*
 * Brings registers up to date from outside: institutions, schemes with their templates, legal acts
 * and the outline, and then synchronises the departmental lists with the registers that depend on
 * them. The updates share one pattern: existing records are looked up by code, usually with those
 * marked deleted, so that a returning row revives its old record instead of adding a second one.
 * Changes are made inside transactions, and counts go back to the caller for the report functions.
 * Institutions take separate steps: find the source, list what is new or different, then apply the
 * rows that the caller passes in.
 */
#include "directories/registers/register_updates.h"

#include "directories/registers/register.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <QHash>
#include <QSet>

#include <map>

namespace kelmgz::directories {
namespace {

QString code(const Row& row, const QString& field = "kod")
{
    return trimmedText(row, field);
}

/// Copies the source's columns into the row; a column that the source lacks becomes empty.
void overwrite(Row& row, const Row& source)
{
    // The row keeps its own deletion mark, whatever the source carries; callers that want a live
    // row clear it afterwards.
    const bool deleted = row.isDeleted();
    row.blank();
    row.copyFrom(source);
    row.setDeleted(deleted);
}

QString counted(int count)
{
    // Pads to three places so that the numbers of a report line up; a longer number is not cut.
    return QString::number(count).rightJustified(3);
}

} // namespace

// Institutions

std::optional<InstitutionSource> institutionSource(const Session& session)
{
    const QString copy = resolvePath(session.folders.puadm + "GSPORGv.dbf");
    // The administrator's copy goes first; the accounts of the budget base are used only when
    // there is no such copy.
    if (fileExists(copy)) {
        InstitutionSource source{Table::inMemory(Table::open(copy, Access::ReadOnly).layout()), true};
        Table::open(copy, Access::ReadOnly).scan([&](const Row& row) { source.rows.append(row); });
        return source;
    }
    const QString folder = resolveFolder(session.settings.vvvbot);
    if (folder.isEmpty() || !fileExists(folder + "bspl.dbf"))
        return std::nullopt;
    // The accounts have another layout, so they are reduced to a code and two names, with the
    // taxpayer number as the code.
    InstitutionSource source{
        Table::inMemory({Field::character("kod", 12), Field::character("korg", 254), Field::character("org", 254)})};
    QSet<QString> seen;
    Table::open(folder + "bspl.dbf", Access::ReadOnly).scan([&](const Row& row) {
        // An institution may hold several accounts; the first one met supplies its names and the
        // others are skipped.
        const QString inn = row.text("inn").left(12).trimmed();
        if (seen.contains(inn))
            return;
        seen.insert(inn);
        source.rows.append(
            source.rows.blankRow().setCut("kod", inn).setCut("korg", row.text("korg")).setCut("org", row.text("org")));
    });
    return source;
}

Table newInstitutions(const InstitutionSource& source, const Table& gsporg)
{
    Table result = Table::inMemory(source.rows.layout());
    // Only the administrator's copy can bring new institutions. The budget base gives an empty
    // table with the same columns.
    if (!source.isAdminCopy)
        return result;
    QSet<QString> known;
    // Includes rows marked deleted, so an institution that was removed here is not offered as new.
    gsporg.scan([&](const Row& row) { known.insert(code(row)); }, Deleted::Shown);
    source.rows.scan([&](const Row& row) {
        if (!known.contains(code(row)))
            result.append(row);
    });
    return result;
}

Table comparedInstitutions(const InstitutionSource& source, const Table& gsporg, const QStringList& compared)
{
    Fields fields = source.rows.layout().fields();
    // `priz12` carries the outcome to `applyInstitutionChanges`: "d" means no difference, empty
    // means that the row is to be applied.
    fields << Field::character("priz12", 1);
    Table result = Table::inMemory(fields);
    QHash<QString, Row> live;
    // Live rows only, so an institution marked deleted is not compared. If a code occurs twice,
    // the later row is the one compared.
    gsporg.scan([&](const Row& row) { live.insert(code(row), row); });
    source.rows.scan([&](const Row& row) {
        const auto found = live.find(code(row));
        if (found == live.end())
            return;
        const bool same = std::ranges::all_of(compared, [&](const QString& field) {
            // The code already matches, and a field that the source lacks cannot show a
            // difference, so both count as equal.
            return field == "kod" || !row.has(field) || trimmedText(row, field) == trimmedText(*found, field);
        });
        Row copy = result.blankRow();
        copy.copyFrom(row);
        copy.set("priz12", same ? "d" : "");
        result.append(copy);
    });
    return result;
}

void appendInstitutions(Table& gsporg, const Table& rows)
{
    Transaction transaction(gsporg);
    rows.scan([&](const Row& row) { gsporg.append(row); });
    transaction.commit();
}

void applyInstitutionChanges(Table& gsporg, const Table& changes, const QStringList& compared)
{
    QHash<QString, RecordNumber> records;
    // Rows marked deleted are found as well, and a change that is applied brings its row back to
    // life.
    gsporg.scan([&](const Row& row) { records.insert(code(row), row.recordNumber()); }, Deleted::Shown);
    Transaction transaction(gsporg);
    changes.scan([&](const Row& change) {
        const auto found = records.find(code(change));
        if (change.text("priz12").trimmed() == "d" || found == records.end())
            return;
        gsporg.modify(*found, [&](Row& row) {
            row.setDeleted(false);
            // Only the compared fields are written; whatever else the institution's row holds
            // stays as it is.
            for (const QString& field : compared) {
                if (change.has(field) && row.has(field))
                    row.set(field, change.value(field));
            }
        });
    });
    transaction.commit();
}

// Table schemes and base schemes

UpdateCounts updateSchemes(const Session& session, Table& schemes, SchemeRegisterKind kind,
                           const QString& distributionFolder)
{
    // Only the scheme register uses its distribution up. For base schemes the files in the
    // distribution folder stay where they are.
    const bool consumes = kind == SchemeRegisterKind::Schemes;
    const QString copy = resolvePath(distributionFolder + (consumes ? "GSPKUv.dbf" : "GSPBASv.dbf"));
    // The rows are read into memory and the table is closed at the end of the block, before the
    // file is erased further down.
    std::vector<Row> sourceRows;
    {
        const Table source = Table::open(copy, Access::ReadOnly);
        // Rows marked deleted are read too, since in a distribution they are orders to delete.
        source.scan([&](const Row& row) { sourceRows.push_back(row); }, Deleted::Shown);
    }
    const auto sameScheme = [&](const Row& row, const Row& source) {
        if (code(row).compare(code(source), Qt::CaseInsensitive) != 0)
            return false;
        // Codes of base schemes are unique by themselves; schemes with equal codes but different
        // scopes are different schemes.
        return !consumes || SchemeScope::of(row) == SchemeScope::of(source);
    };
    UpdateCounts counts;
    for (const Row& source : sourceRows) {
        const QString target = templatePath(session.folders.puth, source, kind);
        const QString sourceTemplate =
            consumes ? templatePath(distributionFolder, source) : templateIn(distributionFolder, code(source));
        // Searched afresh for each source row, so a scheme that the same distribution added a
        // moment ago is found and updated, not added twice.
        const auto existing = schemes.first([&](const Row& row) { return sameScheme(row, source); }, Deleted::Shown);
        const auto copyTemplate = [&] {
            // Without a template in the distribution the row is still updated, and a template
            // already in place stays.
            if (fileExists(sourceTemplate)) {
                makeFolder(folderOf(target));
                copyTableFiles(sourceTemplate, target);
            }
        };
        // One transaction for each scheme: those already handled stay applied if a later one
        // fails.
        Transaction transaction(schemes);
        if (existing && source.isDeleted()) {
            // Only a live row counts as deleted now. Its template is erased in either case, which
            // also clears one left from before.
            if (!existing->isDeleted()) {
                schemes.markDeleted(existing->recordNumber());
                ++counts.deleted;
            }
            eraseTable(target);
        } else if (existing) {
            // A scheme that returns from deletion is reported as added, a live one as updated.
            ++(existing->isDeleted() ? counts.added : counts.updated);
            copyTemplate();
            Row row = *existing;
            overwrite(row, source);
            row.setDeleted(false);
            schemes.write(existing->recordNumber(), row);
        } else if (!source.isDeleted()) {
            // Reached only for a live source row; an order to delete a scheme that is not here
            // changes nothing.
            Row row = schemes.blankRow();
            row.copyFrom(source);
            row.setDeleted(false);
            schemes.append(row);
            copyTemplate();
            ++counts.added;
        }
        transaction.commit();
        // The distribution is consumed only once its row has been applied.
        if (consumes)
            eraseTable(sourceTemplate);
    }
    if (consumes)
        eraseTable(copy);
    return counts;
}

QString schemeUpdateReport(const UpdateCounts& counts)
{
    return "Добавлено-" + counted(counts.added) + "\nУдалено-" + counted(counts.deleted) + "\nОбновлено-"
           + counted(counts.updated) + "\n";
}

// Legal acts

ActCounts updateActList(Table& gspnpa, const QString& actFolder)
{
    ActCounts counts;
    // A stored name with a backslash is taken as a path of its own; a bare name is looked for in
    // the folder of acts.
    const auto documentOf = [&](const Row& row) {
        const QString file = trimmedText(row, "npa_fil");
        return resolvePath(file.contains('\\') ? file : actFolder + file);
    };
    Transaction transaction(gspnpa);
    // First pass, over the acts: those whose document exists are recalled, the others get a
    // question mark at the start of the remark. "see annex" becomes "? see annex".
    for (const RecordNumber number : gspnpa.select(View{.deleted = Deleted::Shown})) {
        const Row row = gspnpa.read(number);
        const QString remark = trimmedText(row, "pri");
        if (fileExists(documentOf(row))) {
            if (row.isDeleted()) {
                gspnpa.recall(number);
                ++counts.restored;
            }
        } else if (!remark.startsWith('?')) {
            // The mark is set once. On the next run the remark already begins with "?", and the
            // act is merely counted again, provided it is live.
            gspnpa.modify(number, [&](Row& changed) { changed.setCut("pri", "? " + remark); });
            ++counts.notFound;
        } else if (!row.isDeleted()) {
            ++counts.notFound;
        }
    }
    // Each document of the folder: an act that names it by its whole file name takes it, else a new act is added.
    int next = 0;
    QSet<int> used;
    // Codes of rows marked deleted count as taken. A code that is not a number gives 0, which does
    // no harm because numbering starts at 1.
    gspnpa.scan([&](const Row& row) { used.insert(code(row).toInt()); }, Deleted::Shown);
    for (const QString& path : filesIn(actFolder)) {
        const QString name = fileNameOf(path);
        const auto named = gspnpa.first(
            [&](const Row& row) {
                return fileNameOf(trimmedText(row, "npa_fil")).compare(name, Qt::CaseInsensitive) == 0;
            },
            Deleted::Shown);
        if (named) {
            gspnpa.modify(named->recordNumber(), [&](Row& row) {
                row.setDeleted(false);
                // The bare name replaces any stored path, so from now on the act is looked for in
                // the folder of acts. Acts matched here enter none of the counts.
                row.setCut("npa_fil", name);
                QString remark = row.text("pri");
                if (remark.startsWith('?'))
                    row.setCut("pri", remark.mid(1));
            });
            continue;
        }
        // Gaps are filled first: with 1, 2 and 4 in use, the new acts get 0003, then 0005.
        do
            ++next;
        while (used.contains(next));
        used.insert(next);
        const bool hasShortExtension = name.size() >= 4 && name[name.size() - 4] == '.';
        gspnpa.append(gspnpa.blankRow()
                          .setCut("kod", QString::number(next).rightJustified(4, '0'))
                          .setCut("im", hasShortExtension ? name.chopped(4) : name)
                          .setCut("npa_fil", storedPath(path).mid(storedPath(actFolder).size())));
        ++counts.added;
    }
    transaction.commit();
    return counts;
}

QString actUpdateReport(const ActCounts& counts)
{
    // An empty text means that there is nothing to report.
    if (counts.added + counts.restored + counts.notFound == 0)
        return {};
    return "Обновление списка НПА выполнено.\nДобавлены - " + QString::number(counts.added) + "\nВосстановлены - "
           + QString::number(counts.restored) + "\nНе найдены(?) - " + QString::number(counts.notFound);
}

// The outline

QString outlineStamp(const Session& session, const QDateTime& moment)
{
    return "***" + moment.toString("dd/MM/yyyy hh:mm:ss") + " " + session.workplace.machine;
}

UpdateCounts updateOutline(Table& gspfgz, const Table& source, const QString& stamp)
{
    const auto outlineCode = [](const Row& row) {
        QString text;
        // The levels joined together identify a node: "01" in `ur1` and "02" in `ur2` give "0102".
        // Levels that the table lacks add nothing.
        for (int level = 1; level <= 9; ++level)
            text += row.has("ur" + QString::number(level)) ? row.text("ur" + QString::number(level)) : QString();
        return text.trimmed();
    };
    QHash<QString, RecordNumber> nodes;
    // Nodes marked deleted are included, so that a node that returns takes its old record.
    gspfgz.scan([&](const Row& row) { nodes.insert(outlineCode(row), row.recordNumber()); }, Deleted::Shown);
    UpdateCounts counts;
    Transaction transaction(gspfgz);
    source.scan(
        [&](const Row& node) {
            const auto found = nodes.find(outlineCode(node));
            if (found != nodes.end() && node.isDeleted()) {
                if (!gspfgz.read(*found).isDeleted()) {
                    gspfgz.markDeleted(*found);
                    ++counts.deleted;
                }
            } else if (found != nodes.end()) {
                const Row old = gspfgz.read(*found);
                Row row = old;
                overwrite(row, node);
                row.setDeleted(false);
                // A live node keeps its own `sh_param` and `imsxem` through the update. A node
                // that was marked deleted takes both from the source.
                if (!old.isDeleted()) {
                    for (const QString field : {"sh_param", "imsxem"}) {
                        if (row.has(field))
                            row.set(field, old.value(field));
                    }
                }
                // Stamped last, because `overwrite` has just replaced `klient` along with
                // everything else.
                stampRow(row, stamp);
                gspfgz.write(*found, row);
                ++counts.updated;
            } else if (!node.isDeleted()) {
                Row row = gspfgz.blankRow();
                row.copyFrom(node);
                row.setDeleted(false);
                stampRow(row, stamp);
                // The new record joins the index, so a second row of the source with the same code
                // updates it instead of adding a twin.
                nodes.insert(outlineCode(node), gspfgz.append(row));
                ++counts.added;
            }
        },
        Deleted::Shown);
    transaction.commit();
    return counts;
}

QString outlineUpdateReport(const UpdateCounts& counts)
{
    // Only counts above zero get a line; without changes the text is empty.
    QStringList lines;
    if (counts.added > 0)
        lines << "Добавлены -" + counted(counts.added);
    if (counts.updated > 0)
        lines << "Измененны -" + counted(counts.updated);
    if (counts.deleted > 0)
        lines << "Удалены -" + counted(counts.deleted);
    return lines.join('\n');
}

// Synchronisation

QStringList departmentalLists(const QString& dataFolder)
{
    return filesIn(dataFolder, "gspervm*.dbf");
}

void synchroniseInstitutions(Table& gsporg, const QStringList& lists)
{
    std::map<QString, QStringList> services; // by institution, in the order met
    for (const QString& path : lists) {
        Table::open(path, Access::ReadOnly).scan([&](const Row& row) {
            const QString institution = code(row, "kod_org");
            const QString service = code(row, "c_4");
            // A service that is not assigned to an institution has nobody to be listed under.
            if (institution.isEmpty())
                return;
            QStringList& list = services[institution];
            if (!list.contains(service))
                list << service;
        });
    }
    Transaction transaction(gsporg);
    for (const RecordNumber number : gsporg.select()) {
        gsporg.modify(number, [&](Row& row) {
            const auto found = services.find(code(row));
            // Institutions without services are emptied too, so codes from an earlier run do not
            // linger. Services A and B give "A,B", cut to the width of the field.
            row.setCut("kod_gu", found == services.end() ? QString() : found->second.join(','));
        });
    }
    transaction.commit();
}

void synchroniseServices(Table& gspgu, const QStringList& lists, const QString& department, const QString& stamp)
{
    Transaction transaction(gspgu);
    for (const QString& path : lists) {
        // Starts anew for each list: within a list the first row of a service counts, and a later
        // list overwrites what an earlier one wrote.
        QSet<QString> done;
        Table::open(path, Access::ReadOnly).scan([&](const Row& source) {
            const QString service = code(source, "c_4");
            if (done.contains(service))
                return;
            done.insert(service);
            const QString kind = source.text("c_11");
            // The first letter is left out of the search, so that a capital there does not matter:
            // "Услуга" and "услуга" both give 1, "Работа" gives 2. Any other text is kept as it
            // is.
            const QString gz = kind.contains("слуга") ? "1" : kind.contains("абота") ? "2" : kind;
            // A service marked deleted is found too and becomes live again below.
            const auto existing = gspgu.first([&](const Row& row) { return code(row) == service; }, Deleted::Shown);
            Row row = existing ? *existing : gspgu.blankRow();
            row.setDeleted(false);
            // The fields named here are rewritten on every run, while the other fields of an
            // existing service stay. The codes that depend on the kind become empty when it is
            // neither 1 nor 2.
            row.setCut("kod", service)
                .setCut("kod_kp", source.text("c_17"))
                .setCut("im", source.text("c_5"))
                .setCut("kod_gz", gz)
                .setCut("kod_kuc", "U_CEN")
                .setCut("kod_kui", "U_INF")
                .setCut("kod_kuk", gz == "1"   ? "U_K"
                                   : gz == "2" ? "R_K"
                                               : "")
                .setCut("kod_kuo", gz == "1"   ? "U_ONS"
                                   : gz == "2" ? "R_ONS"
                                               : "")
                .setCut("kod_ku", gz == "1"   ? "N_DI,N_KU,N_NI,N_OT,N_OZ,N_U,Z_NZU"
                                  : gz == "2" ? "N_OZR"
                                              : "")
                .setCut("kod_ved", department);
            stampRow(row, stamp);
            if (existing)
                gspgu.write(existing->recordNumber(), row);
            else
                gspgu.append(row);
        });
    }
    transaction.commit();
}

QStringList synchroniseList(Table& departmental, const Table& basic, bool full, const QString& stamp)
{
    QHash<QString, Row> basicRows;
    basic.scan([&](const Row& row) {
        // If the basic list holds a code twice, its first row is the one used.
        if (!basicRows.contains(code(row)))
            basicRows.insert(code(row), row);
    });
    const auto take = [](Row& row, const Row& source, const QString& field, bool onlyWhereEmpty = false) {
        // Copies only between fields that both rows have; with `onlyWhereEmpty`, a text already
        // entered in the departmental list is kept.
        if (row.has(field) && source.has(field) && (!onlyWhereEmpty || trimmedText(row, field).isEmpty()))
            row.set(field, source.value(field));
    };
    const auto registryNumber = [](const Row& row) {
        // With `kod_ved` 007 and `kod` 12 the result is eleven zeros followed by 00712101. The
        // parts are not padded, so its length follows theirs.
        return "00000000000" + trimmedText(row, "kod_ved") + trimmedText(row, "kod") + "101";
    };
    QStringList missing;
    Transaction transaction(departmental);
    for (const RecordNumber number : departmental.select()) {
        const Row current = departmental.read(number);
        const auto found = basicRows.find(code(current));
        // A service unknown to the basic list is reported and skipped; the others are still
        // synchronised. The shorter mode adds the row's `i_1` to help find it.
        if (found == basicRows.end()) {
            missing << "Не найден в базовом перечне код услуги " + code(current)
                           + (full ? QString() : "  " + current.textOrNumberAsText("i_1").trimmed());
            continue;
        }
        const Row& source = *found;
        if (full) {
            departmental.modify(number, [&](Row& row) {
                for (const Field& field : row.layout().fields())
                    take(row, source, field.name);
                // Built after the copying, which may have changed the `kod_ved` and `kod` that it
                // is made of.
                row.setCut("kodd", registryNumber(row));
                stampRow(row, stamp);
                // The two lists name the legal act differently, so the loop over equal names
                // misses it. `npa` takes as much as fits, `npa_mem` the whole text.
                if (row.has("npa") && source.has("c_22_mem"))
                    row.setCut("npa", source.text("c_22_mem"));
                if (row.has("npa_mem") && source.has("c_22_mem"))
                    row.set("npa_mem", source.text("c_22_mem"));
            });
            continue;
        }
        // Each matched row leads to a walk over all live rows, so the work grows with the square
        // of the list's length.
        for (const RecordNumber other : departmental.select()) {
            departmental.modify(other, [&](Row& row) {
                // Done before the codes are compared, so a row whose own code is unknown to the
                // basic list gets its number too, as long as some row matches.
                if (row.has("kodd") && trimmedText(row, "kodd").isEmpty())
                    row.setCut("kodd", registryNumber(row));
                // Rows that merely share the code are not stamped here; each is stamped in its own
                // turn of the outer loop.
                if (other == number)
                    stampRow(row, stamp);
                if (code(row) != code(current))
                    return;
                QStringList fields{"i_1",      "c_2",      "kod",      "c_20",     "c_21",
                                   "c_5_mem",  "c_6_mem",  "c_7_mem",  "c_8_mem",  "c_9_mem",
                                   "c_10_mem", "c_16_mem", "c_17_mem", "c_20_mem", "c_21_mem"};
                // Adds `c_4` to `c_17`. Together with the names above these always follow the
                // basic list, even over a value entered by hand.
                for (int column = 4; column <= 17; ++column)
                    fields << "c_" + QString::number(column);
                for (const QString& field : fields)
                    take(row, source, field);
                // These, like the legal act below, may be filled in by the department, so the
                // basic list supplies them only where they are empty.
                for (const QString field : {"c_18", "c_19", "c_18_mem", "c_19_mem"})
                    take(row, source, field, true);
                if (source.has("c_22_mem")) {
                    if (row.has("npa") && trimmedText(row, "npa").isEmpty())
                        row.setCut("npa", source.text("c_22_mem"));
                    if (row.has("npa_mem") && row.text("npa_mem").trimmed().isEmpty())
                        row.set("npa_mem", source.text("c_22_mem"));
                }
            });
        }
    }
    transaction.commit();
    return missing;
}

} // namespace kelmgz::directories
