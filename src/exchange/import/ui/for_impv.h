// The import dialog: the user picks a stored description and a document, sees the previews, and the rows go to the
// caller.
#pragma once

#include "base/session.h"
#include "exchange/import/descriptions.h"
#include "exchange/import/import_rows.h"
#include "exchange/import/ui/document_import.h"
#include "platform/desktop/ui/workspace.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace kelmgz {
class formgrid;
}

namespace kelmgz::exchange {

class for_impv : public QWidget {
    Q_OBJECT

public:
    for_impv(Session& session, Workspace& workspace, ImportForm form, const Table* target);
    ~for_impv() override;

    /// The rows of the last import, if one succeeded.
    std::optional<Table> takeResult() { return std::exchange(m_result, std::nullopt); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void addFileLine(QVBoxLayout& layout);
    void addDescriptionLine(QVBoxLayout& layout);
    void showDescriptions();
    void applySettings();
    void saveSettings();
    void eraseSettings();
    void showType();
    int chosenIdent() const;
    QString typeFilter() const;
    /// False when the user closed the file dialog without a choice.
    bool chooseFile();
    void runImport();
    /// False when the user refused in a preview or nothing came of the document.
    std::optional<RawRows> readRaw(const Description& description, bool& closesDialog);
    bool previewRaw(const RawRows& raw, const std::vector<MappingRow>& mapping, bool refusalIsReported);
    void addDescription();
    void editDescription();
    void deleteDescription();
    QString settingsPath() const;

    Session& m_session;
    Workspace& m_workspace;
    ImportForm m_form;
    const Table* m_target;
    LockHold m_hold;
    DescriptionTables m_tables;
    std::optional<Table> m_result;
    bool m_deleted = false;
    std::optional<QPoint> m_position; ///< kept from the last saving, taken once the window is shown

    formgrid* m_grid;
    QComboBox* m_type;
    QLineEdit* m_path;
    QLineEdit* m_startRow = nullptr; ///< of a list of services: the sheet row at which the read starts
    QCheckBox* m_rawPreview;
    QCheckBox* m_resultPreview;
    QCheckBox* m_append;
    QToolButton* m_edit;
};

} // namespace kelmgz::exchange
