// `qtinit`: which services and tables every institution has, by what the registers list and by what is stored.
#pragma once

#include "base/schemes/scheme_register.h"
#include "workbench/outline/institution_tree.h"
#include "workbench/outline/outline.h"
#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

/// A service or a table of one institution at one date, under one row of the outline.
struct Item {
    int outlineRow = 0; ///< index in Outline::rows()
    VersionKey version;
    QString kod_ved; ///< of the institution; with `kod_gru`, empty for an item that no register lists
    QString kod_gru;
    bool stored = false; ///< `plus`
};

/// One row of `qdel_gu`.
struct DroppedItem {
    enum class Reason : char {
        UnknownService = ' ',         ///< listed, but not in the register of services
        UnknownServiceWithData = '*', ///< the same, and data are stored under its code
        NoLongerListed = '=',         ///< a stored table; it stays an item
    };
    QString kod_org;
    QString kod_gu;
    QString kod_ku;
    Reason pr = Reason::UnknownService;
    bool operator==(const DroppedItem&) const = default;
};

struct ServiceEntry {
    QString im;
    QString kod_gz; ///< the part: "1" service, "2" work
    QString kod_kp;
};

struct TableTitle {
    QString im_ku;         ///< empty when no scheme is in scope
    QString kuform;        ///< the form code, shown instead of the table code
    bool iskl_kod = false; ///< no code is shown
};

class ItemTable {
public:
    /// `tree_init`. Every listed item gets a place at the working date `rdv`.
    ItemTable(const Session& session, const StoredData& stored, QDate rdv, const TreeRegisters& registers);

    /// Takes in what was saved or deleted for one institution since.
    void reread(const StoredData& stored, const QString& kod_org);
    /// The same from the stored versions of the institution as the caller has them.
    void reread(const QString& kod_org, const QList<VersionKey>& records, const QList<VersionKey>& tables);
    /// Whether one of the registers that it was built from has changed since.
    bool isOutdated() const { return registerTimes() != m_registerTimes; }

    const Outline& outline() const { return m_outline; }
    const SchemeRegister& schemes() const { return m_schemes; }
    /// By institution.
    const QMap<QString, QList<Item>>& items() const { return m_items; }
    ServiceEntry service(const QString& kod_gu) const { return m_services.value(kod_gu).entry; }
    TableTitle titleOf(const Item& item) const;

    const QList<DroppedItem>& dropped() const { return m_dropped; }
    /// Stored tables, by institution, whose code no scheme of any scope describes: the tree cannot show them, the data
    /// check lists them for removal.
    const QMap<QString, QList<VersionKey>>& unschemed() const { return m_unschemed; }
    /// What to tell the user about listed services that the register lacks; empty when there are none.
    QString unknownServicesMessage() const;

private:
    /// A service or table that a register gives to an institution, and the `imtab` of the outline rows that show it.
    struct Listed {
        QString kod_gu;
        QString kod_ku;
        QString kind;
        bool operator==(const Listed&) const = default;
    };
    struct Service {
        ServiceEntry entry;
        QList<Listed> tables;
    };
    struct Institution {
        QString kod_ved;
        QString kod_gru;
        QList<Listed> listed;
    };

    static QList<Listed> tablesListedIn(const Row& row, const QString& kod_gu = {});
    void readRegisters(const TreeRegisters& registers);
    QList<QDateTime> registerTimes() const;
    void noteUnknownServices(const QList<VersionKey>& records, const QList<VersionKey>& tables);
    void build(const QString& kod_org, const QList<VersionKey>& records, const QList<VersionKey>& tables);
    void place(QList<Item>& items, Item item, const QString& kind) const;

    const Session& m_session;
    QDate m_rdv;
    QList<QDateTime> m_registerTimes;
    Outline m_outline;
    SchemeRegister m_schemes;
    QHash<QString, QList<int>> m_rowsOfKind;
    QHash<QString, Service> m_services;
    QMap<QString, Institution> m_institutions;
    QMap<QString, QList<Item>> m_items;
    mutable QHash<QStringList, TableTitle> m_titles; ///< by the scope that decides, and the table code
    QList<DroppedItem> m_dropped;
    QMap<QString, QList<VersionKey>> m_unschemed;
    std::set<std::pair<QString, QString>> m_unknownWithData; ///< institution and service
};

} // namespace kelmgz::workbench
