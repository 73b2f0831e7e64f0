/*
 * Shows the services in a read-only grid inside a dialog and turns the way the dialog was closed
 * into a yes or no. The key handler records Esc in a flag, and the function at the end reads that
 * flag once the workspace has let go of the window.
 */
#include "exchange/maintenance/ui/forgotten_services.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelmgz::exchange {

namespace {

/// Esc keeps the services; any other way of closing lets the check remove them.
class ForgottenServicesWindow : public QDialog {
public:
    ForgottenServicesWindow(const QList<ForgottenService>& services, const QString& title)
    {
        setObjectName("forgottenServices");
        setWindowTitle(title);
        auto* grid = new QTableWidget(int(services.size()), 3, this);
        grid->setObjectName("services");
        grid->setHorizontalHeaderLabels({"Код организации", "Код услуги", "Дата ввода"});
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
        for (int row = 0; row < services.size(); ++row) {
            const ForgottenService& service = services[row];
            grid->setItem(row, 0, new QTableWidgetItem(service.kod_org));
            grid->setItem(row, 1, new QTableWidgetItem(service.kod_gu));
            // An invalid date gives an empty string, so its cell stays blank.
            grid->setItem(row, 2, new QTableWidgetItem(service.dv.toString("dd.MM.yyyy")));
        }
        grid->resizeColumnsToContents();
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        // A Close button has the reject role, so the box emits rejected() even though this click
        // counts as consent.
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(buttons);
        resize(640, 360);
    }

    bool leftWithEscape() const { return m_escaped; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            // Set before reject(), which closes the window; the base class would also close on Esc
            // but leave no trace of the key.
            m_escaped = true;
            reject();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    // The dialog's result code can't replace this flag: closing from the title bar also ends in
    // reject(), yet counts as consent.
    bool m_escaped = false;
};

} // namespace

bool showForgottenServices(Workspace& workspace, const QList<ForgottenService>& services, const QString& title)
{
    ForgottenServicesWindow window(services, title);
    workspace.hold(window);
    return !window.leftWithEscape();
}

} // namespace kelmgz::exchange
