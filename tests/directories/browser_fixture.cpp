/*
 * Shared steps for browser tests: they queue what a user will do in the next view, open a table
 * browser, and prepare schemes with their template files. Steps have to be registered before the
 * call that opens the view, because that call returns only the finished result.
 */
#include "browser_fixture.h"

#include "base/schemes/table_layout.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz::test {

void BrowserTest::pickNext(const QString& text, const QString& field)
{
    // Captures copies, as the step runs after this method has returned. A text not found gives row
    // -1, and the assertion ends the step before the double click.
    inNextView([=](formgrid& picker) {
        const int row = static_cast<int>(columnTexts(picker, field).indexOf(text));
        ASSERT_GE(row, 0) << text.toStdString() << " is not offered";
        doubleClickCell(picker, row, field);
    });
}

directories::BrowseResult BrowserTest::browse(const QString& name, const Steps& steps,
                                              directories::BrowseRequest request)
{
    request.table = name;
    request.pole = table(name).key().join('+');
    inNextView(steps);
    return directories::gzmprbrw(session, workspace, request);
}

Row BrowserTest::addScheme(const FieldValues& values, const QString& templateRow, const QString& name)
{
    const FieldValues columns{
        {"c_1", "№"}, {"c_2", "Наименование"}, {"c_3", "Сумма"}, {"t_3", "N,16.2,"}, {"c_kol", 3}};
    // The row is read back after adding, so the template path is derived from the stored values.
    Row scheme = table(name).read(add(name, columns + values));
    if (!templateRow.isEmpty()) {
        const QString path = templatePath(session.folders.puth, scheme, schemeRegisterKind(name));
        makeFolder(folderOf(path));
        Table rows = Table::create(path, rowTemplateLayout(Scheme(scheme)));
        appendRow(rows, {{"i_1", 1}, {"c_2", templateRow}, {"scst", 1}});
    }
    return scheme;
}

QStringList BrowserTest::templateRows(const QString& path, const QStringList& fields) const
{
    const QString file = session.folders.puth + path + ".dbf";
    // "missing" tells an absent file from a template without rows, which gives an empty list.
    return fileExists(file) ? rowTexts(Table::open(file), fields) : QStringList{"missing"};
}

} // namespace kelmgz::test
