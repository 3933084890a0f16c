#include "db/layout_check.hpp"

#include <algorithm>
#include <optional>
#include <regex>

#include "db/connection.hpp"
#include "db/schema.hpp"

namespace app_lib::db::layout_check {

namespace {

constexpr std::string_view kNotOurs = " is not part of the program's layout";
// The engine's code of a failed check, which it stops an insert with.
constexpr int kCheckFailed = SQLITE_CONSTRAINT_CHECK;

Error not_ours(const std::string& what) { return fail(what + std::string(kNotOurs)); }

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
}

// The engine reads names without regard to case.
bool same_name(std::string_view a, std::string_view b) { return a.size() == b.size() && starts_with_no_case(a, b); }
bool is_engine_name(std::string_view name) { return starts_with_no_case(name, "sqlite_"); }

// A default the engine takes as it stands, without running anything: a text,
// a number, a blob, NULL, a truth value or the current time.
bool is_plain_value(const std::string& value) {
    static const std::regex plain(
        R"('([^']|'')*'|[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?|[+-]?0[xX][0-9a-fA-F]+|[xX]'[0-9a-fA-F]*')"
        R"(|NULL|TRUE|FALSE|CURRENT_TIME|CURRENT_DATE|CURRENT_TIMESTAMP)",
        std::regex::icase);
    return std::regex_match(value, plain);
}

// The objects that hold code or steer the engine, whatever table they belong to.
std::optional<std::string> foreign_object(const Row& object) {
    const std::string& type = object[0];
    const std::string& name = object[1];
    if (type == "trigger" || type == "view") return type + " " + name;
    if (type != "table") return std::nullopt;
    if (starts_with_no_case(object[2], "create virtual table")) return "virtual table " + name;
    // The engine's statistics would choose the plans of the commands' queries.
    if (is_engine_name(name) && !same_name(name, "sqlite_sequence")) return "table " + name;
    return std::nullopt;
}

struct Column {
    std::string name;
    std::string default_value;
    bool generated;
};

Result<std::vector<Column>> columns_of(const Connection& connection, std::string_view table) {
    auto found = rows(connection, "SELECT name, coalesce(dflt_value, ''), hidden IN (2, 3) FROM pragma_table_xinfo(?1)",
                      {table});
    PASS_ON_FAILURE(found);
    std::vector<Column> columns;
    for (auto& row : *found) columns.push_back(Column{std::move(row[0]), std::move(row[1]), row[2] == "1"});
    return columns;
}

Result<void> check_columns(const Connection& candidate, const Connection& reference, const std::string& table) {
    auto columns = columns_of(candidate, table);
    PASS_ON_FAILURE(columns);
    auto own = columns_of(reference, table);
    PASS_ON_FAILURE(own);
    for (const auto& column : *columns) {
        const std::string name = table + "." + column.name;
        if (column.generated) return not_ours("generated column " + name);
        if (column.default_value.empty() || is_plain_value(column.default_value)) continue;
        const auto same = std::find_if(own->begin(), own->end(), [&](const Column& c) {
            return same_name(c.name, column.name) && c.default_value == column.default_value;
        });
        if (same == own->end()) return not_ours("default " + column.default_value + " of column " + name);
    }
    return {};
}

// A name for the one SQL text that must name a table of the file, since
// EXPLAIN takes no bound table; back-quoted, since an unknown name in double
// quotes would be read as a text value instead of failing.
std::string quoted_name(std::string_view name) {
    std::string out = "`";
    for (char c : name) {
        out += c;
        if (c == '`') out += '`';
    }
    return out + "`";
}

// The engine codes every check of a table into an insert into it, each ending
// in a stop with the check's own code.
Result<void> check_no_checks(const Connection& candidate, const std::string& table) {
    auto program = rows(candidate, "EXPLAIN INSERT INTO " + quoted_name(table) + " DEFAULT VALUES");
    PASS_ON_FAILURE(program);
    for (const auto& step : *program) {
        if (step[1] == "Halt" && step[2] == std::to_string(kCheckFailed)) {
            return not_ours("check " + step[5] + " of table " + table);
        }
    }
    return {};
}

Result<void> check_table(const Connection& candidate, const Connection& reference, const std::string& table) {
    auto kind = rows(candidate, "SELECT wr, strict FROM pragma_table_list(?1) WHERE schema = 'main'", {table});
    PASS_ON_FAILURE(kind);
    for (const auto& row : *kind) {
        if (row[0] == "1") return not_ours("table " + table + " without row ids");
        if (row[1] == "1") return not_ours("strict table " + table);
    }
    PASS_ON_FAILURE(check_columns(candidate, reference, table));
    return check_no_checks(candidate, table);
}

struct Index {
    std::string name;
    // How it was made ("c" by CREATE INDEX, "u" or "pk" by the table), whether
    // it is unique or has a condition, and its key columns: what it is,
    // whatever the engine named it.
    std::string form;
    std::string columns;
    bool on_expression_or_condition;
};

Result<std::vector<Index>> indexes_of(const Connection& connection, const std::string& table) {
    auto listed = rows(connection, "SELECT name, origin, \"unique\", partial FROM pragma_index_list(?1) ORDER BY name",
                       {table});
    PASS_ON_FAILURE(listed);
    std::vector<Index> indexes;
    for (const auto& row : *listed) {
        auto keys = rows(connection,
                         "SELECT cid, coalesce(name, ''), desc, coll FROM pragma_index_xinfo(?1) WHERE key = 1"
                         " ORDER BY seqno",
                         {row[0]});
        PASS_ON_FAILURE(keys);
        Index index{row[0], row[1] + (row[1] == "c" ? " " + row[0] : "") + " " + row[2] + row[3], "", row[3] == "1"};
        for (const auto& key : *keys) {
            index.on_expression_or_condition = index.on_expression_or_condition || key[0] == "-2";
            index.columns += (index.columns.empty() ? "" : ", ") + key[1];
            index.form += "|" + key[0] + " " + key[1] + " " + key[2] + " " + key[3];
        }
        indexes.push_back(std::move(index));
    }
    return indexes;
}

std::string describe(const Index& index, const std::string& table) {
    if (index.form.rfind("c ", 0) == 0) return "index " + index.name;
    const char* kind = index.form.rfind("pk ", 0) == 0 ? "primary key " : "unique constraint ";
    return kind + table + "(" + index.columns + ")";
}

// On the program's tables only its own indexes, in its own form: another one
// would change the plans of the commands' queries, and a unique one would
// refuse rows the commands write. On an extra table any plain index.
Result<void> check_indexes(const Connection& candidate, const Connection& reference, const std::string& table) {
    auto indexes = indexes_of(candidate, table);
    PASS_ON_FAILURE(indexes);
    auto own = indexes_of(reference, table);
    PASS_ON_FAILURE(own);
    auto own_columns = columns_of(reference, table);
    PASS_ON_FAILURE(own_columns);
    const bool program_table = !own_columns->empty();
    for (const auto& index : *indexes) {
        const auto same = std::find_if(own->begin(), own->end(), [&](const Index& o) { return o.form == index.form; });
        const bool allowed = program_table ? same != own->end() : !index.on_expression_or_condition;
        if (!allowed) return not_ours(describe(index, table));
        if (program_table) own->erase(same);
    }
    return {};
}

}  // namespace

Result<std::vector<Row>> rows(const Connection& connection, std::string_view sql,
                              std::initializer_list<std::string_view> values) {
    auto statement = Statement::prepare(connection, sql);
    PASS_ON_FAILURE(statement);
    int position = 0;
    for (auto value : values) statement->bind(++position, value);
    std::vector<Row> found;
    for (;;) {
        auto row = statement->step();
        PASS_ON_FAILURE(row);
        if (!*row) return found;
        Row values_of_row;
        for (int column = 0; column < sqlite3_column_count(statement->get()); ++column) {
            const auto* text = sqlite3_column_text(statement->get(), column);
            values_of_row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        found.push_back(std::move(values_of_row));
    }
}

Result<Connection> program_reference() {
    auto reference = connection::open_file(":memory:");
    PASS_ON_FAILURE(reference);
    PASS_ON_FAILURE(schema::init_schema(*reference));
    return reference;
}

Result<std::vector<std::string>> table_names(const Connection& reference) {
    auto found = rows(reference,
                      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    PASS_ON_FAILURE(found);
    std::vector<std::string> names;
    for (auto& row : *found) names.push_back(std::move(row[0]));
    return names;
}

Result<std::vector<std::string>> column_names(const Connection& connection, std::string_view table) {
    auto columns = columns_of(connection, table);
    PASS_ON_FAILURE(columns);
    std::vector<std::string> names;
    for (auto& column : *columns) names.push_back(std::move(column.name));
    return names;
}

Result<void> check_objects(const Connection& candidate) {
    auto own = program_reference();
    PASS_ON_FAILURE(own);
    const Connection& reference = *own;
    auto objects = rows(candidate, "SELECT type, name, coalesce(sql, '') FROM sqlite_schema ORDER BY rowid");
    PASS_ON_FAILURE(objects);
    for (const auto& object : *objects) {
        if (auto foreign = foreign_object(object)) return not_ours(*foreign);
    }
    for (const auto& object : *objects) {
        const std::string& name = object[1];
        if (object[0] != "table" || is_engine_name(name)) continue;
        // Indexes first: compiling a write to the table compiles their expressions.
        PASS_ON_FAILURE(check_indexes(candidate, reference, name));
        PASS_ON_FAILURE(check_table(candidate, reference, name));
    }
    return {};
}

}  // namespace app_lib::db::layout_check
