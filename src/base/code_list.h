// Code lists: the codes of one register joined by commas in one field. They are compared by whole items.
#pragma once

#include <QStringList>

namespace kelmgz {

/// Blanks around a code and empty items do not count.
class CodeList {
public:
    CodeList() = default;
    explicit CodeList(const QString& text);

    const QStringList& codes() const { return m_codes; }
    bool isEmpty() const { return m_codes.isEmpty(); }
    bool contains(const QString& code) const { return m_codes.contains(code.trimmed()); }
    QString text() const { return m_codes.join(','); }

    /// Each returns whether the list changed. A code that is there already is not added again.
    bool add(const QString& code);
    bool remove(const QString& code);
    bool replace(const QString& oldCode, const QString& newCode);

private:
    QStringList m_codes;
};

} // namespace kelmgz
