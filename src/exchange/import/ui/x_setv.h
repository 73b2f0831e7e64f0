// The description editor: the begin and end of a document's table and which column feeds which.
#pragma once

#include "base/session.h"
#include "exchange/import/descriptions.h"

#include <QWidget>

class QLineEdit;
class QSpinBox;
class QToolButton;

namespace kelmgz {
class formgrid;
}

namespace kelmgz::exchange {

class x_setv : public QWidget {
    Q_OBJECT

public:
    /// `ident` 0 makes a new description of that type and form code.
    x_setv(Session& session, DescriptionTables& tables, int ident, const QString& type, const QString& formCode);

    /// Of the stored description; 0 while a new one was not stored.
    int ident() const { return m_description.ident; }

private:
    struct BoundaryBoxes {
        QSpinBox* row;
        QSpinBox* column;
        QLineEdit* key;
    };

    void addFields(class QVBoxLayout& layout, bool newDescription);
    void addMappingGrid(QVBoxLayout& layout);
    void addButtons(QVBoxLayout& layout);
    BoundaryBoxes addBoundary(class QGridLayout& layout, int line, const QString& caption, const QString& prefix,
                              const Boundary& boundary);
    void fillMapping(const std::vector<MappingRow>& mapping);
    std::vector<MappingRow> mapping() const;
    void apply();
    void refreshButtons();

    Session& m_session;
    DescriptionTables& m_tables;
    Description m_description;
    Table m_qcompare; ///< the mapping being edited
    QLineEdit* m_name;
    QLineEdit* m_code;
    BoundaryBoxes m_begin;
    BoundaryBoxes m_end;
    formgrid* m_grid;
    QToolButton* m_create;
    QToolButton* m_clear;
};

} // namespace kelmgz::exchange
