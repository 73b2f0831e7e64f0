/*
 * Runs a query from a template over tables held in memory. runQuery rewrites the statement into
 * SQL and opens an SQLite database in memory for this one query. prepareQuery then loads tables as
 * SQLite reports them missing, and rowsOf turns the result into a DataTable. Values lose their
 * type on the way in, so the declared column types written by load() are what columnValue uses to
 * restore dates and logical values.
 */
#include "output/engine/query.h"

#include <sqlite3.h>

namespace kelmgz::output {
namespace {

constexpr int maxValueSize = 1'000'000;
constexpr std::size_t maxResultValues = 3'000'000;
constexpr int maxSteps = 200'000'000;

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Doubles quotes inside the name, so that a"b stays one identifier.
QString quoted(QString name)
{
    return '"' + name.replace('"', "\"\"") + '"';
}

/// The declared types of dates and logical values tell them from texts and numbers in a result.
QString declaredType(const Field& field)
{
    static const std::map<Value::Type, QString> types{
        {Value::Type::Date, "date"}, {Value::Type::DateTime, "datetime"}, {Value::Type::Logical, "boolean"}};
    // Without a declared type SQLite converts nothing on storing, so the text "007" does not
    // become the number 7.
    return types.contains(field.valueType()) ? types.at(field.valueType()) : QString();
}

void bind(sqlite3_stmt* statement, int place, const Value& value)
{
    // Dates travel as ISO text, which sorts in the order of time and is parsed again in
    // columnValue.
    QString text = value.type() == Value::Type::Text ? value.text() : QString();
    if (value.type() == Value::Type::Date)
        text = value.date().toString(Qt::ISODate);
    else if (value.type() == Value::Type::DateTime)
        text = value.dateTime().toString(Qt::ISODate);

    if (value.isNull())
        sqlite3_bind_null(statement, place);
    else if (value.type() == Value::Type::Number) // always real, so that a division keeps its fraction
        sqlite3_bind_double(statement, place, value.number().toDouble());
    else if (value.type() == Value::Type::Logical)
        sqlite3_bind_int(statement, place, value.logical());
    else
        sqlite3_bind_text(statement, place, text.toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

Value columnValue(sqlite3_stmt* statement, int column)
{
    // SQLite declares a type only for a plain column. The result of an expression such as max(day)
    // has none, so a date comes back from it as text.
    const QByteArray declared = sqlite3_column_decltype(statement, column);
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL)
        return {};
    // Must precede the test for numbers, since logical values are stored as integers.
    if (declared == "boolean")
        return sqlite3_column_int(statement, column) != 0;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return Decimal::fromDouble(sqlite3_column_double(statement, column));
    const QString text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (declared == "date")
        return QDate::fromString(text, Qt::ISODate);
    return declared == "datetime" ? Value(QDateTime::fromString(text, Qt::ISODate)) : Value(text);
}

/// SUM in exact decimals, since it adds money. The context holds a pointer to the running sum.
void addToSum(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the context holds the pointer, not the sum
    auto** sum = static_cast<Decimal**>(sqlite3_aggregate_context(context, sizeof(Decimal*)));
    // SQLite clears the context before the first row, so a null pointer means that no sum exists
    // yet. An Error must not travel through SQLite's C code and is handed over as the query's
    // error.
    try {
        if (!*sum)
            *sum = new Decimal;
        **sum += Decimal::fromDouble(sqlite3_value_double(arguments[0]));
    } catch (const Error& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void finishSum(sqlite3_context* context)
{
    // Size 0 allocates nothing, so `held` is null when no row was added; the result is then left
    // at NULL. The unique_ptr frees what addToSum allocated.
    auto** held = static_cast<Decimal**>(sqlite3_aggregate_context(context, 0));
    if (const std::unique_ptr<Decimal> sum{held ? *held : nullptr})
        sqlite3_result_double(context, sum->toDouble());
}

/// The built-in functions for letter case know no Cyrillic.
template <QString (*change)(const QString&)>
void textFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // NULL becomes an empty text here, not NULL.
    const QString text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    sqlite3_result_text(context, change(text).toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

QString upper(const QString& text)
{
    return text.toUpper();
}

QString lower(const QString& text)
{
    return text.toLower();
}

QString alltrim(const QString& text)
{
    return text.trimmed();
}

// SQLite asks this while it prepares a statement. Whatever is not listed is refused, recursive
// queries included, and a refusal makes the preparation fail.
int allowOnlyReading(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_SELECT || action == SQLITE_READ || action == SQLITE_FUNCTION ? SQLITE_OK : SQLITE_DENY;
}

class Database {
public:
    explicit Database(const QString& statement)
        : m_statement(statement)
    {
        sqlite3* handle = nullptr;
        const int result = sqlite3_open(":memory:", &handle);
        // Taken over before the check, because a failed open can still leave a handle that must be
        // closed and that lastMessage reads.
        m_handle.reset(handle);
        require(result == SQLITE_OK);
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, maxValueSize);
        // Called after about maxSteps instructions of SQLite's virtual machine; the 1 interrupts
        // the statement, and its failed step ends up as an Error.
        sqlite3_progress_handler(
            handle, maxSteps, [](void*) { return 1; }, nullptr);
        // Replaces the built-in function of that name for one argument.
        sqlite3_create_function(handle, "sum", 1, SQLITE_UTF8, nullptr, nullptr, addToSum, finishSum);
        for (const auto& [name, function] : {std::pair{"upper", &textFunction<upper>},
                                             {"lower", &textFunction<lower>},
                                             {"alltrim", &textFunction<alltrim>}})
            sqlite3_create_function(handle, name, 1, SQLITE_UTF8, nullptr, function, nullptr, nullptr);
    }

    /// Loads each table when the query turns out to miss it.
    Statement prepareQuery(const QString& query, const TableSource& source)
    {
        // SQLite names one missing table per attempt, so a join of two tables is prepared three
        // times: twice to learn a name and load it, and once with success. Any other message ends
        // the loop as an Error.
        const QString missing = "no such table: ";
        const QByteArray bytes = query.toUtf8();
        while (true) {
            sqlite3_stmt* prepared = nullptr;
            const char* rest = nullptr;
            sqlite3_set_authorizer(m_handle.get(), allowOnlyReading, nullptr);
            sqlite3_prepare_v2(m_handle.get(), bytes.constData(), -1, &prepared, &rest);
            Statement statement(prepared, sqlite3_finalize);
            // `rest` points into `bytes` behind the first statement; anything but blanks there is
            // a second one.
            if (statement && !QByteArray(rest).trimmed().isEmpty())
                fail("Допустим только один запрос.");
            if (statement)
                return statement;
            require(lastMessage().startsWith(missing));
            const QString name = lastMessage().sliced(missing.size());
            // Loading creates and fills a table, which allowOnlyReading would refuse. The next
            // round sets it again before the template's query is prepared.
            sqlite3_set_authorizer(m_handle.get(), nullptr, nullptr);
            load(name, source(name));
        }
    }

    DataTable rowsOf(sqlite3_stmt* statement) const
    {
        QStringList names;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            names += sqlite3_column_name(statement, column);
        DataTable table = DataTable::withFields(names);
        for (int state = sqlite3_step(statement); state != SQLITE_DONE; state = sqlite3_step(statement)) {
            require(state == SQLITE_ROW);
            // Checked before the new row is added, so the limit can be passed by one row: with
            // three columns 1,000,001 rows still get through and the next one fails.
            if (table.rows.size() * names.size() > maxResultValues)
                fail("Слишком много строк.");
            DataRow& row = table.rows.emplace_back();
            for (int column = 0; column < names.size(); ++column)
                row += columnValue(statement, column);
        }
        return table;
    }

private:
    QString lastMessage() const { return sqlite3_errmsg(m_handle.get()); }
    [[noreturn]] void fail(const QString& reason) const
    {
        throw Error("Ошибка в запросе шаблона: " + m_statement + '\n' + reason);
    }
    void require(bool succeeded) const
    {
        if (!succeeded)
            fail(lastMessage());
    }

    Statement prepare(const QString& text)
    {
        sqlite3_stmt* prepared = nullptr;
        require(sqlite3_prepare_v2(m_handle.get(), text.toUtf8().constData(), -1, &prepared, nullptr) == SQLITE_OK);
        return {prepared, sqlite3_finalize};
    }

    void load(const QString& name, const DataTable& table)
    {
        QStringList columns;
        for (const Field& field : table.fields)
            columns += quoted(field.name) + ' ' + declaredType(field);
        require(sqlite3_step(prepare("create table " + quoted(name) + '(' + columns.join(',') + ')').get())
                == SQLITE_DONE);
        // Can only be prepared once the table exists. One statement serves all rows.
        const Statement insert =
            prepare("insert into " + quoted(name) + " values(" + QStringList(columns.size(), "?").join(',') + ')');
        for (const DataRow& row : table.rows) {
            // A reset keeps the bound values, so each row must have a value for every field, or it
            // would repeat some of the row before.
            for (int field = 0; field < row.size(); ++field)
                bind(insert.get(), field + 1, row[field]);
            require(sqlite3_step(insert.get()) == SQLITE_DONE);
            sqlite3_reset(insert.get());
        }
    }

    QString m_statement;
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> m_handle{nullptr, sqlite3_close};
};

/// Also turns the dotted words of stored expressions into those of SQL, outside text constants.
QString normalised(const QString& statement)
{
    // The lookahead takes a dotted word only if an even number of quotes follows it, which means
    // it stands outside a constant. The words pass through a form in angle brackets: "a.and..t."
    // becomes "a <and>  <t> " and then "a and  1 ".
    static const QRegularExpression dotted(R"(\.(t|f|and|or|not|null)\.(?=(?:[^'"]*['"][^'"]*['"])*[^'"]*$))");
    static const QRegularExpression truth(" <t> "), falsehood(" <f> "), word(" <(and|or|not|null)> ");
    // Every "select" is removed and one is put in front, so a statement works with or without it.
    QString query = statement.toLower().remove("select");
    return "select "
           + query.replace(dotted, R"( <\1> )")
                 .replace(truth, " 1 ")
                 .replace(falsehood, " 0 ")
                 .replace(word, R"( \1 )");
}

} // namespace

DataTable runQuery(const QString& statement, const TableSource& source)
{
    Database database(statement);
    // The prepared statement is a temporary that ends with this line, before `database` closes its
    // handle; sqlite3_close refuses while a statement is still open.
    return database.rowsOf(database.prepareQuery(normalised(statement), source).get());
}

} // namespace kelmgz::output
