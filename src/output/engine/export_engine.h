// The template engine: fills a workbook template with texts and tables, saves the result and shows it.
// docs/formats.md describes the tags. One engine serves one export:
//
//     CExportTableToExcel engine(session, EngineVariant::ManyTexts, "plan.xlt", session.rdv);
//     engine.SetText(1, name);
//     engine.addTable("rasd1", DataTable::of(table));
//     engine.SetPath(session.folders.puadm, session.folders.dfoxus);
//     engine.ExportTablesToExel("rasd1");
#pragma once

#include "base/session.h"
#include "output/engine/repeatable_sheets.h"
#include "output/engine/table_area.h"
#include "output/engine/template_texts.h"

namespace kelmgz::output {

struct TableTag;

enum class EngineVariant {
    Standard,      ///< `c_export_table_to_excel`: 80 slots and prototype rows
    WordProcessor, ///< `c_export_table_to_excel_new`: 40 slots, 80 prototype rows
    ManyTexts,     ///< `exp_exl`: 999 slots, 10 prototype rows
};

enum class Finish { SaveAndShow, KeepOpen };

/// No operation throws Error: it tells the user and returns null or false.
class CExportTableToExcel : public TemplateTexts {
public:
    CExportTableToExcel(const Session& session, EngineVariant variant, const QString& templateName,
                        QDate reportDate = QDate::currentDate());

    /// A table that tags can name. Other names are sought in the base folder.
    void addTable(const QString& name, DataTable table, Origin origin = Origin::Data);
    /// The table of a tag that neither the template nor the list names.
    void setCurrentTable(DataTable table, Origin origin = Origin::Data) { addTable({}, std::move(table), origin); }

    /// What is left out stays: the work folder, its "Отчёты Excel", and no base folder.
    void SetPath(const std::optional<QString>& templates, const std::optional<QString>& output = {},
                 const std::optional<QString>& base = {});
    /// The default output name is the report date and the template's name: "240315 zadanie".
    void SetName(const std::optional<QString>& templateName, const std::optional<QString>& outputName = {});
    enum class NameOf { Output = 1, Template };
    enum class NameForm { Path, NameOnly };
    QString cGetName(NameOf kind, NameForm form = NameForm::Path) const;

    /// While it is on, as at first, a zero is written as `text`, at first an empty cell.
    void SetEnableNull(bool enable, const std::optional<QString>& text = {});
    /// Shades these columns of every table area; 0 is the column of the tag.
    void SetMarkTable(const QList<int>& offsets) { m_cmarktable = offsets; }
    /// Gives a column of that table, from 1, digit groups and so many decimals.
    void SetNumerRound(const QString& table, int decimals, int column);
    /// A condition for the rows of every named table.
    void SetFilterTable(const QString& condition) { m_cfilter = condition; }
    /// Goes to a table number, or stays at the next one, and gives that table's name in the list.
    QString SetTagTableName(const QString& tables, std::optional<int> number = {});

    /// Fills the table tags in the order of their numbers, those that a layout brings in included. `tables` names, with
    /// commas between, the tables of the tags that name none. The workbook lives as long as the engine.
    workbook::Workbook* ExportTablesToExel(const QString& tables = {}, Finish finish = Finish::SaveAndShow,
                                           Copy copy = Copy::CellByCell);
    /// Fills one table, of the current number, on every sheet.
    workbook::Workbook* ExportToExel(Finish finish = Finish::SaveAndShow, Copy copy = Copy::CellByCell);
    /// The first call is an ordinary export; each further one fills a new copy of every repeatable sheet.
    workbook::Workbook* lAddList(const QString& tables = {}, Finish finish = Finish::SaveAndShow,
                                 Copy copy = Copy::CellByCell);

    /// These work on a workbook that was kept open. Applies the font tags and stores the workbook under the output
    /// name, or a free one when that is taken.
    bool _Save_Excel_File();
    /// Where the last save went.
    const QString& savedPath() const { return m_savedPath; }
    /// Saves and hands the file to the spreadsheet.
    bool saveAndShow();
    /// Stores the workbook as a web page under the output name, drops it and opens the page in the word processor.
    bool Convert_XLS_to_Doc();
    /// Drops the workbook.
    void _quit_Excel_File();

private:
    struct NamedTable {
        DataTable table;
        Origin origin;
    };
    struct NumberFormat {
        QString table;
        int decimals;
        int column;
    };
    using Sheets = std::vector<workbook::Sheet*>;

    bool OpenExcelFile(const QString& failureWords);
    workbook::Workbook* run(Finish finish, const std::function<void()>& fill);
    Sheets countedSheets();
    void FindTegLine(workbook::Sheet& sheet);
    void fillSheets(const Sheets& sheets, const QString& tables, Copy copy);
    bool copyTable(workbook::Sheet& sheet, const QString& listedName, Copy copy);
    const NamedTable& tableNamed(const QString& name);
    AreaOptions areaOptions(const QString& table, Copy copy) const;
    QString datedName(const QString& counter) const;
    std::optional<QString> chooseSavePath();

    const Session& m_session;
    EngineVariant m_variant;
    QString m_cnametemplates;
    QString m_cnameexel; ///< the output name
    QString m_cpathtotemplates;
    QString m_cpathtooutput;
    QString m_cpathtobase;
    bool m_beneblenull = true;
    QString m_enable_str;
    QString m_cfilter;
    QList<int> m_cmarktable;
    QList<NumberFormat> m_numberFormats;
    QString m_ctagtablename; ///< the suffix of the current table tag
    int m_ntagtablenamenum = 1;
    std::map<QString, NamedTable> m_tables;

    std::optional<workbook::Workbook> m_oexel;
    PrototypeRows m_prototypes;
    RepeatableSheets m_repeatable;
    QString m_savedPath;
};

/// Copies a template from the admin folder into the work folder. False, after telling the user, when that fails or when
/// it is missing: then `purpose` ends the message.
bool fetchTemplate(const Session& session, const QString& name, const QString& purpose);

/// Erases a file that an earlier print left in the work folder. False, after telling the user, when it is in use.
bool eraseWorkFile(const Session& session, const QString& name);

} // namespace kelmgz::output
