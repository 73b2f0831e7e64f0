/*
 * Finds the text or the acts behind an outline node and decides whether the text may be changed
 * and where it would be saved. sourceText picks the source, either a register row, the working
 * record or the service register, and textOfNode then withdraws the right to edit where the node
 * or the approval forbids it. Register texts are written back by storeRegisterText, which finds
 * the row by the same key as the reading did.
 */
#include "workbench/service/node_content.h"

#include "base/code_list.h"

namespace kelmgz::workbench {
namespace {

/// The key of the row that the node shows; nothing for a node that shows no register of the selection.
std::optional<Key> registerKey(const OutlineNode& node, const Selection& selection)
{
    if (node.outline.imtab == "gspved")
        return Key{selection.kod_ved};
    if (node.outline.imtab == "gsporg")
        return Key{selection.kod_org};
    if (node.outline.imtab == "gspgru")
        return Key{selection.kod_ved, selection.kod_gru};
    return {};
}

// Only a text field keeps the home it is given; a date or number is shown but cannot be edited. A
// character field of width 100 gives a limit of 100, other types give 0.
NodeText textIn(const std::optional<Row>& row, const QString& field, NodeText::Home home)
{
    if (!row || !row->has(field))
        return {};
    const Field& described = row->layout().field(field);
    return {row->value(field).toText(), described.valueType() == Value::Type::Text ? home : NodeText::Home::None,
            described.type == FieldType::Character ? described.width : 0};
}

// Yields nothing unless the working copy holds exactly one record. Each category ends with a space
// and a carriage return, and showing the node already changes the record.
NodeText categoriesText(const Session& session, const QString& field, ServiceRecord& record)
{
    const auto row = record.row();
    if (!row)
        return {};
    QString text;
    for (const QString& category : categoryTexts(session, row->text("kod_kp"), field))
        text += category + " \r";
    record.set("opi_mem", text);
    return {text, NodeText::Home::ServiceRecord};
}

// The order decides: a register node is served even without a record, and the record's own field
// goes before that of `gspgu`, which is read-only here.
NodeText sourceText(const Session& session, const OutlineNode& node, const Selection& selection, ServiceRecord* record)
{
    const QString& field = node.outline.imcol;
    if (const auto key = registerKey(node, selection)) {
        return textIn(session.open(node.outline.imtab).find(*key), field,
                      selection.kod_org.isEmpty() ? NodeText::Home::None : NodeText::Home::Register);
    }
    if (!record)
        return {};
    if (node.outline.imtab == "gspkp")
        return categoriesText(session, field, *record);
    if (record->table().layout().has(field))
        return textIn(record->table().first(), field, NodeText::Home::ServiceRecord);
    return textIn(session.open("gspgu").find({node.version.kod_gu}), field, NodeText::Home::None);
}

} // namespace

bool showsActs(const OutlineNode& node, const ServiceRecord* record)
{
    return record && node.outline.imcol.contains("_npa");
}

std::vector<Row> listedActs(const std::vector<Row>& acts, const ServiceRecord& record, const QString& field)
{
    // With no record or several, the baseline supplies the list of codes.
    const Row row = record.row().value_or(record.baseline());
    if (!row.has(field))
        return acts;
    const CodeList codes(row.text(field));
    std::vector<Row> listed;
    std::ranges::copy_if(acts, std::back_inserter(listed),
                         [&](const Row& act) { return codes.contains(act.text("kod")); });
    return listed;
}

NodeText textOfNode(const Session& session, const OutlineNode& node, const Selection& selection, ServiceRecord* record,
                    const Approval& approval)
{
    NodeText text = sourceText(session, node, selection, record);
    // Any one of these makes the text read-only, whatever home its source gave.
    if (node.outline.nsi || approval.isApproved() || approval.isSent() || !session.rights().write)
        text.home = NodeText::Home::None;
    return text;
}

void storeRegisterText(const Session& session, const OutlineNode& node, const Selection& selection, const QString& text)
{
    Table table = session.open(node.outline.imtab);
    Transaction transaction(table);
    // Looked up again inside the transaction, so that a row deleted since it was shown raises an
    // error. A node without a register key must not get here.
    auto row = table.find(registerKey(node, selection).value());
    if (!row)
        throw Error("Строка справочника удалена; текст не записан.");
    table.update(row->set(node.outline.imcol, text).setCut("klient", session.stamp()));
    transaction.commit();
}

} // namespace kelmgz::workbench
