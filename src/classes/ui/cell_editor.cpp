#include "classes/ui/cell_editor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace kelmgz {

namespace {

bool movesInLine(const QKeyEvent& key)
{
    return QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End}.contains(key.key());
}

bool movesUpOrDown(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
}

template <typename Input>
class EditorOf : public CellEditor {
protected:
    EditorOf()
        : CellEditor(new Input)
    {
    }
    Input& control() const { return static_cast<Input&>(input()); }
};

class TextEditor : public EditorOf<QLineEdit> {
public:
    TextEditor(const GridColumn& column, const Row& row)
        : m_type(column.valueIn(row).type())
        , m_initial(column.entryIn(row))
    {
        control().setText(m_initial);
        control().selectAll();
        if (column.masked)
            control().setEchoMode(QLineEdit::Password);
        if (m_type == Value::Type::Number)
            control().setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (const Field* field = column.fieldIn(row.layout()); field && field->type == FieldType::Character)
            m_width = field->width;
        connect(&control(), &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_width > 0 && text.size() == m_width && control().cursorPosition() == m_width)
                emit filled();
        });
    }

    // The length is not limited here: a pasted text that is too long is refused whole, not cut in silence.
    bool isModified() const override { return control().text() != m_initial; }
    Value value() const override { return parseEntry(control().text(), m_type); }
    bool needs(const QKeyEvent& key) const override { return movesInLine(key); }

private:
    Value::Type m_type;
    QString m_initial;
    int m_width = 0;
};

class SpinEditor : public EditorOf<QSpinBox> {
public:
    SpinEditor(const GridColumn& column, const Row& row)
        : m_isText(column.valueIn(row).type() == Value::Type::Text)
    {
        control().setRange(column.minimum, column.maximum);
        control().setValue(static_cast<int>(Decimal::leadingNumber(column.valueIn(row).toText()).toInteger()));
        control().selectAll();
        m_initial = control().value();
    }

    bool isModified() const override { return control().value() != m_initial; }
    Value value() const override { return m_isText ? Value(QString::number(control().value())) : control().value(); }
    bool needs(const QKeyEvent& key) const override { return movesInLine(key) || movesUpOrDown(key); }

private:
    bool m_isText;
    int m_initial = 0;
};

class ListEditor : public EditorOf<QComboBox> {
public:
    ListEditor(QList<ListItem> items, const Value& present, bool writable)
        : m_items(std::move(items))
    {
        for (const ListItem& item : m_items)
            control().addItem(item.text.isEmpty() ? item.value.toText() : item.text);
        const auto found = std::ranges::find(m_items, present, &ListItem::value);
        control().setCurrentIndex(found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin()));
        control().setMaxVisibleItems(20);
        control().view()->installEventFilter(this);
        connect(&control(), &QComboBox::activated, this, [this, writable] {
            m_picked = writable;
            emit chosen();
        });
    }

    void start() override
    {
        CellEditor::start();
        QAbstractItemView& list = *control().view();
        list.setMinimumWidth(std::min(list.sizeHintForColumn(0) + 40, 600));
        control().showPopup();
    }
    bool isModified() const override { return m_picked; }
    Value value() const override { return m_items[control().currentIndex()].value; }
    bool needs(const QKeyEvent&) const override { return false; }

protected:
    /// A list that closes without a choice ends the entry too. A choice is announced after the list has closed.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(this, &CellEditor::chosen, Qt::QueuedConnection);
        return false;
    }

private:
    QList<ListItem> m_items;
    bool m_picked = false;
};

class LongTextEditor : public EditorOf<QPlainTextEdit> {
public:
    LongTextEditor(const QString& text, bool writable)
    {
        control().setStyleSheet("QPlainTextEdit { border: 2px solid palette(highlight) }");
        control().setPlainText(text);
        control().setReadOnly(!writable);
        control().moveCursor(writable ? QTextCursor::End : QTextCursor::Start);
    }

    /// Hangs on its cell, but may cover the whole window when the grid is too small for it.
    void place(QWidget& viewport, const QRect& cell) override
    {
        QSize size(std::max(cell.width(), fontMetrics().averageCharWidth() * 70), fontMetrics().height() * 10);
        QWidget* host = &viewport;
        while (!host->isWindow() && (host->width() < size.width() || host->height() < size.height()))
            host = host->parentWidget();
        size = size.boundedTo(host->size());
        const QPoint corner = viewport.mapTo(host, cell.topLeft());
        const QPoint inside(std::clamp(corner.x(), 0, host->width() - size.width()),
                            std::clamp(corner.y(), 0, host->height() - size.height()));
        CellEditor::place(*host, {inside, size});
    }
    bool isModified() const override { return control().document()->isModified(); }
    Value value() const override { return control().toPlainText().replace("\n", "\r\n"); }
    bool needs(const QKeyEvent& key) const override { return key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab; }
    bool endsWith(const QKeyEvent& key) const override
    {
        return key.modifiers() & Qt::ControlModifier
               && QList<int>{Qt::Key_W, Qt::Key_Return, Qt::Key_Enter}.contains(key.key());
    }
};

} // namespace

CellEditor* CellEditor::create(const GridModel& model, const Cell& cell)
{
    const GridColumn& column = model.columns()[cell.column];
    const Row row = model.rowAt(cell.position);
    const bool writable = model.isWritable(cell);
    switch (model.kindOf(cell)) {
    case CellKind::LongText:
        return new LongTextEditor(column.textIn(row), writable);
    case CellKind::Spinner:
        return writable ? new SpinEditor(column, row) : nullptr;
    case CellKind::List:
        if (column.items && (writable || column.editing == Editing::Always)) {
            if (const QList<ListItem> items = column.items(row); !items.isEmpty())
                return new ListEditor(items, column.valueIn(row), writable);
        }
        return nullptr;
    default:
        return writable ? new TextEditor(column, row) : nullptr;
    }
}

CellEditor::CellEditor(QWidget* input)
    : m_input(input)
{
    input->setObjectName("cellEntry");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    input->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(input);
}

void CellEditor::place(QWidget& viewport, const QRect& cell)
{
    if (parentWidget() != &viewport)
        setParent(&viewport);
    setGeometry(cell);
    show();
    raise();
}

void CellEditor::start()
{
    m_input->setFocus();
}

void CellEditor::take(const QKeyEvent& key)
{
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text());
    QApplication::sendEvent(m_input, &copy);
}

void CellEditor::keyPressEvent(QKeyEvent* event)
{
    // A key that the control passes by must not act on the grid or the window behind it.
    event->accept();
}

} // namespace kelmgz
