// The operations of the report generator on a staged grid. They throw Error.
#pragma once

#include "output/generator/grid_staging.h"
#include "output/generator/template_catalogue.h"

namespace kelmgz::output {

struct ReportRequest {
    StagedGrid grid;
    QString zagxl; ///< the title of the report
    QString rbasa; ///< the report key, under which the catalogue lists its templates: the name of the register
};

class ReportGenerator {
public:
    /// Chooses the key's first template.
    ReportGenerator(Session& session, ReportRequest request);

    TemplateCatalogue& catalogue() { return m_catalogue; }
    /// `cshabl` is a template's name as the catalogue holds it.
    void chooseTemplate(const QString& cshabl);
    bool hasTemplateName() const { return !m_templateName.isEmpty(); }

    enum class Numbers { AsTheyAre, AsTexts };
    void setNumbers(Numbers numbers);

    void quickReport();
    void reportByTemplate();
    void openTemplate();
    /// Stores the bare data, with the field names in the first row, and shows the file.
    void handOver();
    /// Makes the chosen template anew from the columns of the data, after asking when it exists, and shows it.
    void writeTemplate();

private:
    const DataTable& data() const { return m_textCopy ? *m_textCopy : m_request.grid.qgridexl; }
    QString templateFileName() const;
    QString cshablon() const { return m_catalogue.folder() + templateFileName(); }
    QString cfile() const;
    NameLookup names() const;

    Session& m_session;
    ReportRequest m_request;
    TemplateCatalogue m_catalogue;
    QString m_templateName;
    std::optional<DataTable> m_textCopy;
    QSet<int> m_numberTexts; ///< the fields of the copy that hold numbers as texts
};

/// The quick report without the dialog.
void quickReport(Session& session, ReportRequest request);

} // namespace kelmgz::output
