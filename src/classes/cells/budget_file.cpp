#include "classes/cells/budget_file.h"

#include "base/schemes/template_path.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz {

std::optional<QString> chooseBudgetFile(Session& session, const QString& bud_fil)
{
    const QString& dataFolder = session.folders.puth;
    const QString current = budgetFilePath(dataFolder, bud_fil);
    const QString start = !current.isEmpty() && folderExists(folderOf(current)) ? current : dataFolder;
    const QString chosen = session.desktop.chooseFile({"Выбрать", start, "Таблицы (*.dbf *.DBF)"});
    if (chosen.isEmpty())
        return std::nullopt;

    const Layout layout = Table::open(chosen, Access::ReadOnly).layout();
    for (const char* code : {"rk", "rasd", "cst", "cstv", "st", "lich"}) {
        if (!layout.has(code) || layout.field(code).valueType() != Value::Type::Text)
            throw Error("Бюджетные данные должны содержать\nкоды: ГРБС, РП, ЦСР, ВР, КОСГУ, Лиц.сч.");
    }
    return storedPath(chosen.startsWith(dataFolder, Qt::CaseInsensitive) ? '/' + chosen.mid(dataFolder.size())
                                                                         : chosen);
}

} // namespace kelmgz
