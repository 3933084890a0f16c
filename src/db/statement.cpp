/*
 * Runs SQL through prepared statements, reads typed values from their rows and wraps transactions
 * around them. Failed binds and reads are not answered at once: the first is kept in the Statement
 * or Columns, and comes out at the next step() or at status(), so calls can be chained. The order
 * is prepare, bind, step, read the columns while the row is current, then reset before binding
 * anew. Columns, Statement and Transaction hold raw engine handles, so the connection must outlive
 * the last two, and a Statement its Columns.
 */
#include "db/statement.hpp"

#include <string>
#include <utility>

#include "models/utf8.hpp"

namespace app_lib::db {

namespace {

const char* type_name(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "Integer";
        case SQLITE_FLOAT: return "Real";
        case SQLITE_TEXT: return "Text";
        case SQLITE_BLOB: return "Blob";
        default: return "Null";
    }
}

}  // namespace

// Later failures are dropped, so the message names the read that went wrong first.
void Columns::fail_with(std::string message) {
    if (!failure_) failure_ = std::move(message);
}

// Text in column 2, named "size", read as an integer gives "Invalid column type Text at index: 2,
// name: size".
void Columns::reject_type(int column, int type) {
    const char* name = sqlite3_column_name(statement_, column);
    fail_with(std::string("Invalid column type ") + type_name(type) + " at index: " + std::to_string(column) +
              ", name: " + (name ? name : ""));
}

// Each sqlite3_column_* call looks the column up afresh; a row of thirty
// columns read as type, then text, then length paid that three times each.
// The value is looked up once and read through the sqlite3_value_* calls,
// which the connection's own lock (not the engine's) keeps to one thread.
sqlite3_value* Columns::value_of(int column, std::initializer_list<int> accepted) {
    if (failure_) return nullptr;
    sqlite3_value* value = sqlite3_column_value(statement_, column);
    const int type = sqlite3_value_type(value);
    for (int wanted : accepted) {
        if (type == wanted) return value;
    }
    // NULL ends up here too unless `accepted` lists it, so the number readers refuse NULL instead
    // of giving 0 silently.
    reject_type(column, type);
    return nullptr;
}

// After a failure this gives an empty view, not nullopt, which is what lets text_view()
// dereference the result unchecked.
std::optional<std::string_view> Columns::read_text(int column, bool nullable) {
    if (failure_) return std::string_view();
    sqlite3_value* value = sqlite3_column_value(statement_, column);
    const int type = sqlite3_value_type(value);
    if (nullable && type == SQLITE_NULL) return std::nullopt;
    if (type != SQLITE_TEXT) {
        reject_type(column, type);
        return std::string_view();
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // The length is asked for after the text, since fetching the text may convert it and so change
    // its size. Taking the engine's length also keeps text with a zero byte inside whole.
    const std::string_view text(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(value)));
    // The engine stores text without checking its encoding, so bad bytes have to be caught on
    // reading.
    if (auto valid = models::check_utf8(text); !valid) {
        fail_with("Invalid UTF-8 text at index: " + std::to_string(column) + ": " + valid.error());
        return std::string_view();
    }
    return text;
}

// Copies the text, so the result stays valid after the next step.
std::optional<std::string> Columns::optional_text(int column) {
    auto text = optional_text_view(column);
    if (!text) return std::nullopt;
    return std::string(*text);
}

// A value stored as a real, even 3.0, is refused and not truncated.
int64_t Columns::int64(int column) {
    sqlite3_value* value = value_of(column, {SQLITE_INTEGER});
    return value ? sqlite3_value_int64(value) : 0;
}

// 2147483648 is one above the range and fails. When int64() itself failed, its 0 passes the check
// and the earlier failure stands.
int32_t Columns::int32(int column) {
    int64_t value = int64(column);
    if (value < INT32_MIN || value > INT32_MAX) {
        fail_with("Integer " + std::to_string(value) + " out of range at index " + std::to_string(column));
        return 0;
    }
    return static_cast<int32_t>(value);
}

// Integers are accepted as well, because a column without real affinity may hold 3 as an integer;
// it is read as 3.0.
double Columns::real(int column) {
    sqlite3_value* value = value_of(column, {SQLITE_FLOAT, SQLITE_INTEGER});
    return value ? sqlite3_value_double(value) : 0.0;
}

Result<void> Columns::status() const {
    if (failure_) return fail(*failure_);
    return {};
}

// The size is passed along, so `sql` needs no terminating zero. Just the first statement of the
// text is compiled; the rest is ignored.
Result<Statement> Statement::prepare(const Connection& connection, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return engine_error(connection.get());
    }
    return Statement(statement, connection.get());
}

// The source is left with a null statement, which its destructor can finalise without effect.
Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      handle_(other.handle_),
      bind_failure_(std::move(other.bind_failure_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this test, assigning a statement to itself would finalise it and then keep using it.
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
        handle_ = other.handle_;
        bind_failure_ = std::move(other.bind_failure_);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(statement_); }

// The message is copied at once, since the next call on the connection may overwrite it.
void Statement::note_bind(int rc) {
    if (rc != SQLITE_OK && !bind_failure_) bind_failure_ = sqlite3_errmsg(handle_);
}

// SQLITE_TRANSIENT makes the engine copy the text during the call, so a temporary may be passed.
Statement& Statement::bind(int position, std::string_view text) {
    note_bind(sqlite3_bind_text64(statement_, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

// nullopt becomes NULL, while an empty string stays an empty text.
Statement& Statement::bind(int position, const std::optional<std::string>& text) {
    return text ? bind(position, std::string_view(*text)) : bind_null(position);
}

Statement& Statement::bind_borrowed(int position, std::string_view text) {
    note_bind(sqlite3_bind_text64(statement_, position, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
    return *this;
}

// The view points into the caller's optional, which must therefore live and stay unchanged as long
// as the binding does.
Statement& Statement::bind_borrowed(int position, const std::optional<std::string>& text) {
    return text ? bind_borrowed(position, std::string_view(*text)) : bind_null(position);
}

Statement& Statement::bind(int position, int64_t value) {
    note_bind(sqlite3_bind_int64(statement_, position, value));
    return *this;
}

Statement& Statement::bind(int position, double value) {
    note_bind(sqlite3_bind_double(statement_, position, value));
    return *this;
}

Statement& Statement::bind(int position, const std::optional<double>& value) {
    return value ? bind(position, *value) : bind_null(position);
}

Statement& Statement::bind_null(int position) {
    note_bind(sqlite3_bind_null(statement_, position));
    return *this;
}

Result<bool> Statement::step() {
    // Checked before the engine runs, so a statement is never executed with a value that failed to
    // bind.
    if (bind_failure_) return fail(*bind_failure_);
    switch (sqlite3_step(statement_)) {
        case SQLITE_ROW: return true;
        case SQLITE_DONE: return false;
        default: return engine_error(handle_);
    }
}

// Rows that do turn up are passed over. Stepping to the end matters: outside a transaction, a
// write is committed when its statement finishes.
Result<void> Statement::run() {
    for (;;) {
        auto row = step();
        PASS_ON_FAILURE(row);
        if (!*row) return {};
    }
}

// The statement stays on that row, ready for columns().
Result<void> Statement::first_row() {
    auto row = step();
    PASS_ON_FAILURE(row);
    if (!*row) return fail("Query returned no rows");
    return {};
}

void Statement::reset() {
    sqlite3_reset(statement_);
    // Bindings survive sqlite3_reset; clearing them makes a parameter left unbound next time NULL
    // instead of the previous value.
    sqlite3_clear_bindings(statement_);
    bind_failure_.reset();
}

// A deferred transaction takes no lock yet, so a busy database shows up at a later statement.
// Beginning inside an open transaction fails.
Result<Transaction> Transaction::begin(const Connection& connection) {
    if (sqlite3_exec(connection.get(), "BEGIN DEFERRED", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return engine_error(connection.get());
    }
    return Transaction(connection.get());
}

Transaction::Transaction(Transaction&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Transaction::~Transaction() {
    if (handle_ && !sqlite3_get_autocommit(handle_)) {
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// On failure the handle is kept, so the destructor still rolls back whatever is open.
Result<void> Transaction::commit() {
    if (sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return engine_error(handle_);
    }
    // Otherwise the destructor could roll back a later transaction on the same connection.
    handle_ = nullptr;
    return {};
}

}  // namespace app_lib::db
