// The switch "Передача схем": while it is on, clicks mark schemes; switching it off hands them out.
#pragma once

#include "directories/registers/ui/browsing.h"

#include <QSet>

namespace kelmgz::directories {

class TransferMarking : public QObject {
public:
    TransferMarking(const Browsing& browsing, TableView& view);

    /// Only in the register of schemes, at the workplace that distributes them.
    void offer();
    bool isOn() const { return m_view.toolbar().isOn(Tool::Transfer); }
    bool isMarked(const Row& row) const { return m_marked.contains(row.recordNumber()); }

private:
    void toggleCurrent();
    void transfer(const QSet<RecordNumber>& marked);
    void review(Table& schemes);

    Browsing m_browsing;
    TableView& m_view;
    QSet<RecordNumber> m_marked;
};

} // namespace kelmgz::directories
