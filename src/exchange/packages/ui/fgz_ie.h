// The exchange form `fgz_ie`: chooses the data that go to another workplace, shows them as the data register, writes
// and reads exchange packages, and copies or restores the whole base.
#pragma once

#include "base/lock_level.h"
#include "classes/ui/grid_tools.h"
#include "exchange/packages/data_register.h"
#include "exchange/packages/package_merge.h"
#include "platform/desktop/ui/workspace.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelmgz {
class DateBox;
class formgrid;
} // namespace kelmgz

namespace kelmgz::exchange {

class fgz_ie : public QWidget {
public:
    /// `restored` runs after the base has been restored from a whole-base copy, to read its settings again.
    static void open(Session& session, Workspace& workspace, std::function<void()> restored);

    fgz_ie(Session& session, Workspace& workspace, std::function<void()> restored);

private:
    enum Page { Import = 0, Export = 1 };

    QWidget* optionBox();
    QWidget* registerSide();
    QWidget* bottomRow();
    void layOut();

    void sort(SortOrder order);
    void buildTree();
    void clickNode(QTreeWidgetItem* item);
    void showRegister();
    void hideRegister();
    void buildRegister();
    void openPage(int page);
    void refreshControls();
    QString& folderOfPage() { return m_folders[m_page]; }

    void dispatch();
    void runExport();
    void runImport();
    void dropPackage();
    void readPackage(const QString& archive);
    void runMerge();
    void runWholeBase();

    void reset();
    static inline const QString settingsPrefix = "msosexpimp_";
    QString settingsFile() const;
    /// The option boxes that the settings keep, under their names there.
    QList<std::pair<QString, QCheckBox*>> keptBoxes() const;
    void loadSettings();
    void saveSettings();

    Session& m_session;
    Workspace& m_workspace;
    std::function<void()> m_restored;
    LockHold m_hold;

    QList<TreeNode> m_tree;
    QList<SchemeEntry> m_schemes;
    QMap<QString, QString> m_parts;
    std::optional<Table> m_q12;
    std::optional<UnpackedPackage> m_package;
    QString m_folders[2];
    int m_page = Export;
    TreeNode m_clicked;
    bool m_firstShow = true;

    QCheckBox* m_check1;
    QCheckBox* m_check2;
    QCheckBox* m_check3;
    QCheckBox* m_check12;
    QCheckBox* m_check10;
    QCheckBox* m_check3kind;
    QCheckBox* m_check4;
    QCheckBox* m_check5;
    QCheckBox* m_check6;
    QLineEdit* m_text1;
    QLineEdit* m_text2;
    DateBox* m_rdvn;
    DateBox* m_rdv;
    QRadioButton* m_onDate;
    QRadioButton* m_upToDate;
    QTabBar* m_pages;
    QTreeWidget* m_treeorg;
    formgrid* m_grid;
    QLineEdit* m_obzorex;
    QPushButton* m_spisok;
    QPushButton* m_mail;
    QPushButton* m_save;
    QCheckBox* m_inn;
    QSplitter* m_sides = nullptr;
    QSplitter* m_left = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kelmgz::exchange
