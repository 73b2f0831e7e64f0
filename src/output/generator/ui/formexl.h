// The report generator: sends a staged grid to the spreadsheet, as it is or through a template of the catalogue.
#pragma once

#include "output/generator/report_generator.h"
#include "platform/desktop/ui/workspace.h"

#include <QDialog>

class QComboBox;

namespace kelmgz::output {

class formexl : public QDialog {
    Q_OBJECT

public:
    formexl(Session& session, Workspace& workspace, ReportRequest request);

private:
    QLayout* operationButtons();
    QWidget* typeChoice();
    void listTemplates(RecordNumber chosen);
    enum class NewRows { Allowed, Refused };
    void browseCatalogue(const QString& title, NewRows newRows);
    void writeTemplate();

    Session& m_session;
    Workspace& m_workspace;
    ReportGenerator m_generator;
    std::vector<Row> m_entries;
    QComboBox* m_templates;
};

/// Opens the generator and returns when it has closed. For the report without the dialog see quickReport().
void showReportGenerator(Session& session, Workspace& workspace, ReportRequest request);

/// Makes the spreadsheet button of every table view open the generator on that view.
void connectReportGenerator(Workspace& workspace);

} // namespace kelmgz::output
