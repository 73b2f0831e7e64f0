// `fgz_sbor`: the window of the information sheet.
#pragma once

#include "base/lock_level.h"
#include "base/session.h"
#include "summaries/ui/grid_buttons.h"

class QComboBox;
class QLineEdit;

namespace kelmgz {
class DateBox;
}

namespace kelmgz::summaries {

/// Reads the table of a document that the user chooses, as the texts `n1`, `n2`, … of its columns; nothing when the
/// user gave up. The sheet is only read.
using DocumentReader = std::function<std::optional<Table>(const Table& egrl)>;

class fgz_sbor : public QWidget {
public:
    /// Opens the window, or brings the open one to the front: its work copy of the descriptions can serve only one.
    /// Without a reader the import button stays disabled.
    static void open(Session& session, Workspace& workspace, DocumentReader readDocument);

    fgz_sbor(Session& session, Workspace& workspace, DocumentReader readDocument);
    ~fgz_sbor() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    formgrid* makeGrid(const QString& name);
    void layOut();
    void addViewControls();
    void addRowControls();
    void addPrintControls();
    void addImportControls();
    void addNumberControls();
    QString layoutFile() const;
    enum class Marking {
        KeepOnly,   ///< marks go where the filter went
        AddCurrent, ///< the filter now tests the current column too
    };
    /// The headers of the columns that the filter tests show its picture.
    void markFilteredColumns(Marking marking);

    View sheetView() const;
    void buildSheetGrid();
    void showDescriptions(bool shown);
    bool showsDescriptions() const;
    void showDeleted(bool shown);
    void toggleRow();
    void emptySheet();
    void addTypedNumber();
    void importDocument();
    void dropPreview();
    void includeOrPublish();
    void print(const Table& q11);

    Session& m_session;
    Workspace& m_workspace;
    DocumentReader m_readDocument;
    LockHold m_hold;
    Table m_descriptions;
    std::optional<Table> m_egrl;
    std::optional<Table> m_preview;
    ButtonRow* m_buttons;
    formgrid* m_sheet;
    formgrid* m_previewGrid;
    formgrid* m_descriptionGrid;
    formgrid* m_currentGrid;
    DateBox* m_date = nullptr;
    QComboBox* m_templates = nullptr;
    QLineEdit* m_inn = nullptr;
    Deleted m_deleted = Deleted::Hidden;
    bool m_oneRow = false; ///< `Ch1`
    bool m_byDate = false; ///< `Chd`
};

} // namespace kelmgz::summaries
