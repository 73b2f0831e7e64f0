/*
 * Puts the formula page and the column page of one scheme into a window and writes their changes
 * back through the caller's SchemeWriter. Each page works on its own copy of the scheme. A save
 * goes through store(), which returns the row as written, and both pages then take their new state
 * from that row so that neither later writes old values over the other's. Window size, active
 * page, header height and column widths are kept in a settings file that is read once, when the
 * window is built.
 */
#include "directories/designer/ui/fgz_calc.h"
#include "platform/files/paths.h"

#include "directories/designer/ui/column_page.h"
#include "directories/designer/ui/formula_page.h"
#include "platform/files/file_system.h"
#include "platform/files/variable_file.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QTabBar>
#include <QTabWidget>

namespace kelmgz::directories {

namespace {

QString setting(const QString& name)
{
    return "msosfgz_calc_" + name;
}

// Columns count from 0 in the grid and from 1 in the file: column 0 is kept as
// "msosfgz_calc_width1".
QString widthSetting(int column)
{
    return setting("width" + QString::number(column + 1));
}

} // namespace

fgz_calc::fgz_calc(Session& session, Workspace& workspace, const Row& scheme, SchemeWriter write,
                   const DesignerSetup& setup)
    : m_session(session)
    , m_write(std::move(write))
    , m_mode(setup.mode)
    , m_hold(session.blokirovka, Activity::DirectoryEdit)
    , m_pages(new QTabWidget(this))
    , m_formulas(new FormulaPage(session, Scheme(scheme), [this] { saveFormulas(); }))
    , m_columns(new ColumnPage(session, workspace, Scheme(scheme),
                               {.save = [this] { saveColumns(); },
                                .saveLayout = [this] { saveLayout(); },
                                .eraseLayout = [this] { eraseLayout(); },
                                .exportTitle = setup.exportTitle}))
{
    setObjectName("fgz_calc");
    setWindowTitle(("Конструктор схемы. " + Scheme(scheme).im()).left(253));
    setWindowIcon(icon("designer"));
    m_pages->setObjectName("pages");
    m_pages->addTab(m_formulas, "Формулы расчета");
    m_pages->addTab(m_columns, "Описание колонок");
    m_pages->tabBar()->setStyleSheet("QTabBar { font-weight: bold; } QTabBar::tab:!selected { font-weight: normal; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_pages);

    // The stored active page comes first, so that the two rules after it can overrule it: a
    // columns-only call, or a scheme without operands, opens on the columns.
    restoreLayout();
    if (m_mode == DesignerMode::ColumnsOnly || m_formulas->isEmpty())
        m_pages->setCurrentWidget(m_columns);
    m_pages->setTabEnabled(m_pages->indexOf(m_formulas), m_mode == DesignerMode::BothPages);
    setFocusProxy(m_pages->currentWidget());
    // The focus proxy has to follow the tab, or focusing the window would lead to the hidden page.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { setFocusProxy(m_pages->currentWidget()); });
}

// The right is checked before the writer is called. The copy is taken inside the writer's
// callback, after the change and the stamp, so the caller gets both. If the writer throws, m_saved
// keeps its former value.
Row fgz_calc::store(const std::function<void(Row&)>& change)
{
    m_session.requireWriteRight();
    Row stored;
    m_write([&](Row& scheme) {
        change(scheme);
        if (scheme.has("klient"))
            scheme.setCut("klient", m_session.stamp());
        stored = scheme;
    });
    m_saved = true;
    return stored;
}

void fgz_calc::saveFormulas()
{
    const Scheme scheme(store([this](Row& row) { m_formulas->writeTo(row); }));
    m_formulas->load(scheme);
    // Unsaved lines keep the window open; they must not bring the old formulas back when they are saved.
    m_columns->takeFormulas(scheme);
    // The formula page has just been loaded and counts as unchanged, so closeEvent() asks only
    // about unsaved column lines.
    close();
}

void fgz_calc::saveColumns()
{
    const Scheme scheme(store([this](Row& row) { m_columns->writeTo(row); }));
    // The formula page starts anew as well, because its operands come from the scheme that has
    // just changed.
    m_formulas->load(scheme);
    m_columns->load(scheme);
    const QString advice = m_columns->needsRebuild() ? "\nВыполните переформирование схемы." : "";
    m_session.desktop.notice("Параметры схемы записаны." + advice);
    if (m_mode == DesignerMode::ColumnsOnly)
        close();
}

// The pending cell is committed first, since that can itself mark the columns as changed. An entry
// that the grid refuses counts as unsaved. The question appears only when something is unsaved,
// and a refusal keeps the window open.
void fgz_calc::closeEvent(QCloseEvent* event)
{
    const bool unsaved = !m_columns->grid().commitEntry() || m_columns->isChanged() || m_formulas->isChanged();
    event->setAccepted(!unsaved || m_session.desktop.confirm("Запись структуры не выполнена.", "Закрыть форму?"));
}

QString fgz_calc::layoutPath() const
{
    return m_session.folders.dfoxus + "sfgz_calc.mem";
}

void fgz_calc::saveLayout() const
{
    const GridPanes& panes = m_columns->grid().panes();
    Variables layout;
    layout.set(setting("formwidth"), width());
    layout.set(setting("formheight"), height());
    // The page index is stored from 1, and restoreLayout() takes 1 off again: the second tab,
    // index 1, is written as 2.
    layout.set(setting("activepage"), m_pages->currentIndex() + 1);
    layout.set(setting("HEADERheight"), panes.headerHeight());
    // Widths are keyed by the column's own number, not by its place on the screen, so moving
    // columns does not mix them up.
    for (const int column : panes.order())
        layout.set(widthSetting(column), panes.columnWidth(column));
    layout.save(layoutPath());
}

// Only the file goes; the open window keeps its present layout.
void fgz_calc::eraseLayout() const
{
    removeFile(layoutPath());
    m_session.desktop.notice("Удалены текущие установки экрана из файла " + shownPath(layoutPath()));
}

// A width missing from the file falls back to the grid's present one, and the order of the columns
// is passed back unchanged. The list is built by column number, matching the keys that
// saveLayout() writes.
void fgz_calc::restoreLayout()
{
    const Variables layout = Variables::load(layoutPath());
    GridPanes& panes = m_columns->grid().panes();
    QList<int> widths;
    for (int column = 0; column < panes.order().size(); ++column)
        widths << layout.integer(widthSetting(column), panes.columnWidth(column));
    panes.setColumns(panes.order(), widths);
    if (const int height = layout.integer(setting("HEADERheight")); height > 0)
        panes.setHeaderHeight(height);
    m_pages->setCurrentIndex(layout.integer(setting("activepage"), 1) - 1);

    // The default size is at least 200 average characters by 42 text lines: with a font 7 wide and
    // 16 high, 1400 by 672 pixels.
    const QSize natural =
        sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 200, fontMetrics().height() * 42));
    resize(layout.integer(setting("formwidth"), natural.width()),
           layout.integer(setting("formheight"), natural.height()));
}

bool designScheme(Session& session, Workspace& workspace, const Row& scheme, SchemeWriter write,
                  const DesignerSetup& setup)
{
    fgz_calc designer(session, workspace, scheme, std::move(write), setup);
    workspace.hold(designer);
    // True once any save has gone through, even if later edits were dropped on closing.
    return designer.hasSaved();
}

} // namespace kelmgz::directories
