// What a text node of the outline shows: a text, or a list of legal acts.
#pragma once

#include "workbench/outline/outline_tree.h"
#include "workbench/service/service_record.h"

namespace kelmgz::workbench {

struct NodeText {
    enum class Home {
        None,          ///< it cannot be changed here
        ServiceRecord, ///< a field of the working copy, saved with it
        Register,      ///< a field of the department's or institution's row, written at once
    };
    QString text;
    Home home = Home::None;
    int maxLength = 0; ///< 0 for no limit
};

/// Whether the node shows the acts that a field of the service record lists.
bool showsActs(const OutlineNode& node, const ServiceRecord* record);

/// The acts of the selection that the record's field lists; all of them when it has no such field.
std::vector<Row> listedActs(const std::vector<Row>& acts, const ServiceRecord& record, const QString& field);

/// The text of any other node that names a field. For the consumer categories it is also written into the record.
NodeText textOfNode(const Session& session, const OutlineNode& node, const Selection& selection, ServiceRecord* record,
                    const Approval& approval);

/// Writes the text of a node whose home is a register.
void storeRegisterText(const Session& session, const OutlineNode& node, const Selection& selection,
                       const QString& text);

} // namespace kelmgz::workbench
