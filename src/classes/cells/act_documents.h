// The documents of legal acts: where they lie, how they are filed, and which of them may be opened.
#pragma once

#include "base/session.h"

namespace kelmgz {

/// Opens a text document or a workbook; of any other kind of file the user is only told.
void openByExtension(Desktop& desktop, const QString& path);

/// The real path of the document that a field `npa_fil` names: a full path, or one inside the folder of acts.
QString actDocumentPath(const Session& session, const QString& npa_fil);

enum class DocumentUse {
    Look,   ///< opens the row's document, or else one that the user finds
    Attach, ///< the user chooses a document, which is filed in the folder of acts and opened
};

/// The button beside `npa_fil`. An institution's document is filed under `institution`, its code, and any other under
/// its own name. Returns the new value of the field after an attachment.
std::optional<QString> useActDocument(Session& session, const QString& npa_fil, DocumentUse use,
                                      const QString& institution = {});

} // namespace kelmgz
