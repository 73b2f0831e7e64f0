// Variable files (*.mem): named, typed values in readable text, for settings and remembered layouts.
#pragma once

#include "platform/files/file_system.h"
#include "platform/values/value.h"

#include <QMap>

namespace kelmgz {

/// Names ignore letter case.
class Variables {
public:
    /// A file that is missing or cannot be read gives no variables.
    static Variables load(const QString& path);
    /// Replaces the file whole.
    void save(const QString& path, Openers openers = Openers::Anyone) const;

    bool isEmpty() const { return m_values.isEmpty(); }
    bool contains(const QString& name) const { return m_values.contains(name.toLower()); }
    QStringList names() const { return m_values.keys(); }
    Value value(const QString& name) const { return m_values.value(name.toLower()); }
    void set(const QString& name, const Value& value) { m_values.insert(name.toLower(), value); }

    /// Each gives `fallback` when the variable is missing or has another type.
    QString text(const QString& name, const QString& fallback = {}) const;
    int integer(const QString& name, int fallback = 0) const;
    Decimal number(const QString& name, const Decimal& fallback = {}) const;
    bool logical(const QString& name, bool fallback = false) const;

private:
    QMap<QString, Value> m_values;
};

} // namespace kelmgz
