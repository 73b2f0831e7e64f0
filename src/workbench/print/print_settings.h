// `ustprint`: the page and signature settings of a print template, per institution or common to all.
#pragma once

#include "base/session.h"

namespace kelmgz::workbench {

/// What a print takes from a settings row; without a row the defaults below hold and no signatures are printed.
struct PrintSettings {
    struct Signer {
        QString position;        ///< `dolg` + i, the part before a "/"
        QString positionCaption; ///< the part after it, when there is one
        QString name;            ///< `fio` + i
    };

    bool found = false;
    double left = 2.5, right = 1.0, top = 2.0, bottom = 2.0; ///< centimetres
    bool fitToWidth = true;                                  ///< `gorizont`
    /// `orient`: "2" landscape, any other text portrait; an empty one leaves the page to the width of the tables.
    enum class Orientation { ByWidth, Portrait, Landscape } orientation = Orientation::ByWidth;
    bool ignoresSavedLayout = false;                                            ///< `stust`
    QString dateText;                                                           ///< `datat`
    bool underlinePosition = false, signatureLine = true, underlineName = true; ///< `dolg_`, `podp_`, `fio_`
    int positionColumns = 2, signatureColumns = 3, nameColumns = 2;             ///< `kdolg`, `kpodp`, `kfio`
    int nameSize = 12, captionSize = 10;                                        ///< `shpodp`, `shpodsk`
    QString positionCaption, signatureCaption = "(подпись)", nameCaption = "(расшифровка подписи)";
    QList<Signer> signers; ///< those with a position

    static PrintSettings of(const Row& row);
};

/// The institution's own row of the template, else the common row; rows marked deleted do not count.
std::optional<Row> settingsRow(const Table& ustprint, const QString& shablon, const QString& kod_org);
PrintSettings printSettings(const Session& session, const QString& shablon, const QString& kod_org);

/// The row that the settings buttons edit: the institution's own, else the common one, else a copy of another
/// institution's row without its names, else a new one. Returns its record number. Throws Error under the read-only
/// code.
RecordNumber settingsRowToEdit(const Session& session, Table& ustprint, const QString& shablon, const QString& kod_org);

} // namespace kelmgz::workbench
