/*
 * Turns JSON into form records, driven by one field table per record type whose entries pair a key
 * with a function that reads one member. read_form walks a parsed value by key or by position.
 * ParticipantListReader uses the same participant table on a stream of events: its depth is 0
 * outside the list, 1 between elements and 2 inside one, and it holds back a record's problems
 * until the record closes, so that both ways name the same problem. The first failure to be
 * settled ends the reading.
 */
#include "models/input_records.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <type_traits>

#include "models/json_text.hpp"
#include "models/json_values.hpp"
#include "models/participant_table.hpp"
#include "models/record_tables.hpp"

namespace app_lib::models {

namespace {

using nlohmann::json;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Has no general definition: a member of a type without a specialisation below cannot be read
// until it gets one.
template <class T>
Result<T> read_kind(const json& value);
template <>
Result<std::string> read_kind(const json& value) { return read_text(value); }
template <>
Result<bool> read_kind(const json& value) { return read_bool(value); }
template <>
Result<int32_t> read_kind(const json& value) { return read_int32(value); }
template <>
Result<double> read_kind(const json& value) { return read_double(value); }

// One field of a record: its key, whether it must be present, and how its
// value is read into the record.
template <class Record>
struct Field {
    std::string_view key;
    bool required;
    Result<void> (*read)(Record&, const json&);
};

// Owner is apart from Record because a member may come from a base: &AgeClassFormData::sort_order
// is a pointer to a member of ClassFormData.
template <class Record, class T, class Owner>
Result<void> store(T Owner::*member, Record& record, const json& value) {
    // Only an optional member takes null, as no value; for the others null goes to the reader of
    // their kind like any other value.
    if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            record.*member = std::nullopt;
            return {};
        }
        auto read = read_kind<typename T::value_type>(value);
        PASS_ON_FAILURE(read);
        record.*member = std::move(read).value();
    } else {
        auto read = read_kind<T>(value);
        PASS_ON_FAILURE(read);
        record.*member = std::move(read).value();
    }
    return {};
}

// The member's type alone decides whether the key must be present, so a bool is required even
// where the struct initialises it to false.
template <class Record, auto Member>
constexpr Field<Record> field(std::string_view key) {
    using T = std::remove_cvref_t<decltype(std::declval<Record&>().*Member)>;
    // The lambda captures nothing, since Member is a template argument; that lets it become a
    // plain function pointer and the table a constant.
    return {key, !IsOptional<T>::value, [](Record& record, const json& value) { return store(Member, record, value); }};
}

// A reader's fields made from a record's table of form fields.
template <class Record, class Table>
constexpr auto fields_of(const Table& table) {
    return std::apply(
        [](auto... form_field) { return std::array{field<Record, decltype(form_field)::member>(form_field.name)...}; },
        table);
}

// Everything a reader needs to know about one record type.
template <class Record>
struct Layout;

template <>
struct Layout<TournamentFormData> {
    static constexpr std::string_view name = "TournamentFormData";
    static constexpr std::array fields = fields_of<TournamentFormData>(kTournamentFormFields);
};

template <>
struct Layout<ParticipantFormData> {
    static constexpr std::string_view name = "ParticipantFormData";
    static constexpr std::array fields = fields_of<ParticipantFormData>(kParticipantFormFields);
};

template <>
struct Layout<ScoreValues> {
    static constexpr std::string_view name = "ScoreValues";
    static constexpr std::array fields = fields_of<ScoreValues>(kScoreValueFields);
};

template <>
struct Layout<CountryFormData> {
    static constexpr std::string_view name = "CountryFormData";
    static constexpr std::array fields = fields_of<CountryFormData>(kCountryFormFields);
};

// The order matters to a record sent as an array: the name comes first, then sort_order.
template <class R>
constexpr std::array<Field<R>, 2> class_fields = {
    field<R, &R::name>("name"),
    field<R, &R::sort_order>("sort_order"),
};

template <>
struct Layout<AgeClassFormData> {
    static constexpr std::string_view name = "AgeClassFormData";
    static constexpr auto fields = class_fields<AgeClassFormData>;
};

template <>
struct Layout<BowClassFormData> {
    static constexpr std::string_view name = "BowClassFormData";
    static constexpr auto fields = class_fields<BowClassFormData>;
};

std::string missing_field(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

template <class Record>
std::string too_few_elements(size_t size) {
    return "invalid length " + std::to_string(size) + ", expected struct " + std::string(Layout<Record>::name) +
           " with " + std::to_string(Layout<Record>::fields.size()) + " elements";
}

std::string too_many_elements(size_t size) {
    return "invalid length " + std::to_string(size) + ", expected fewer elements in array";
}

// Reads the members present first and looks for absent ones afterwards, so a value of the wrong
// kind is reported before a missing field. Keys the table does not know are passed over.
template <class Record>
Result<Record> read_by_key(const json& object) {
    constexpr auto& fields = Layout<Record>::fields;
    Record record{};
    std::array<bool, fields.size()> seen{};
    // The parsed object keeps its members in ascending byte order of the keys,
    // so that is the order in which problems are found.
    for (auto member = object.begin(); member != object.end(); ++member) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].key != member.key()) continue;
            PASS_ON_FAILURE(fields[i].read(record, member.value()));
            seen[i] = true;
            break;
        }
    }
    // Missing fields are looked for in table order, unlike the problems above, which come in key
    // order.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].required && !seen[i]) return fail(missing_field(fields[i].key));
    }
    return record;
}

// By position no field may be left out, not even an optional one, which has to be sent as null: 20
// values for a participant fail with "invalid length 20, expected struct ParticipantFormData with
// 22 elements".
template <class Record>
Result<Record> read_by_position(const json& array) {
    constexpr auto& fields = Layout<Record>::fields;
    Record record{};
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i >= array.size()) return fail(too_few_elements<Record>(array.size()));
        PASS_ON_FAILURE(fields[i].read(record, array[i]));
    }
    // Checked last, so a refused value among the known positions is reported before the surplus.
    if (array.size() > fields.size()) return fail(too_many_elements(array.size()));
    return record;
}

}  // namespace

template <class Record>
Result<Record> read_form(const json& value) {
    if (value.is_object()) return read_by_key<Record>(value);
    if (value.is_array()) return read_by_position<Record>(value);
    return fail(invalid_type(value, "struct " + std::string(Layout<Record>::name)));
}

// The template's body is seen only here, so each record type needs its instance in this list,
// besides a Layout, or its callers do not link.
template Result<TournamentFormData> read_form(const json&);
template Result<ParticipantFormData> read_form(const json&);
template Result<ScoreValues> read_form(const json&);
template Result<CountryFormData> read_form(const json&);
template Result<AgeClassFormData> read_form(const json&);
template Result<BowClassFormData> read_form(const json&);

Result<std::vector<ParticipantFormData>> read_participant_list(const json& value) {
    if (!value.is_array()) return fail(invalid_type(value, "a sequence"));
    std::vector<ParticipantFormData> records;
    records.reserve(value.size());
    for (const auto& element : value) {
        auto record = read_form<ParticipantFormData>(element);
        PASS_ON_FAILURE(record);
        records.push_back(std::move(record).value());
    }
    return records;
}

namespace {

constexpr auto& kParticipantFields = Layout<ParticipantFormData>::fields;

// A parsed object holds its members in ascending byte order of the keys, and
// that is the order in which read_by_key meets a record's problems.
const std::array<size_t, kParticipantFields.size()>& fields_in_key_order() {
    // Sorted once, at the first call, as the table is constant.
    static const auto order = [] {
        std::array<size_t, kParticipantFields.size()> indices{};
        std::iota(indices.begin(), indices.end(), size_t{0});
        std::sort(indices.begin(), indices.end(),
                  [](size_t a, size_t b) { return kParticipantFields[a].key < kParticipantFields[b].key; });
        return indices;
    }();
    return order;
}

}  // namespace

// Values deeper than 2 lie inside a container that was already judged as a whole when it opened,
// so they are ignored.
void ParticipantListReader::scalar(json&& value) {
    if (failure_) return;
    if (depth_ == 0) {
        failure_ = invalid_type(value, "a sequence");
    } else if (depth_ == 1) {
        element_value(value);
    } else if (depth_ == 2) {
        member_value(value);
    }
}

void ParticipantListReader::open(bool is_object) {
    if (!failure_) {
        const json stand_in = is_object ? json::object() : json::array();
        if (depth_ == 0 && is_object) {
            failure_ = invalid_type(stand_in, "a sequence");
        } else if (depth_ == 1) {
            element_value(stand_in);
        } else if (depth_ == 2) {
            member_value(stand_in);
        }
    }
    // Counted after a failure too, and for containers at any depth, so that each close finds its
    // own level.
    ++depth_;
}

void ParticipantListReader::key(std::string_view name) {
    // Keys of objects nested in a member arrive at depth 3 and must not replace the field chosen
    // at depth 2.
    if (failure_ || depth_ != 2 || !by_key_) return;
    // An unknown key leaves no field chosen, and member_value then drops its value.
    field_.reset();
    for (size_t i = 0; i < kFields; ++i) {
        if (kParticipantFields[i].key == name) {
            field_ = i;
            break;
        }
    }
}

void ParticipantListReader::close() {
    --depth_;
    // Back at depth 1 an element has just ended; a container inside a record closes to 2, and the
    // list itself to 0.
    if (!failure_ && depth_ == 1) finish_record();
}

Result<std::vector<ParticipantFormData>> ParticipantListReader::take() && {
    if (failure_) return fail(std::move(*failure_));
    return std::move(records_);
}

// Starts a record when an element opens, or refuses an element that is no container. All state of
// the element before has to be cleared here, as finish_record moves the record away and leaves the
// marks standing.
void ParticipantListReader::element_value(const json& value) {
    if (!value.is_object() && !value.is_array()) {
        failure_ = invalid_type(value, "struct " + std::string(Layout<ParticipantFormData>::name));
        return;
    }
    record_ = ParticipantFormData{};
    by_key_ = value.is_object();
    position_ = 0;
    field_.reset();
    seen_.fill(false);
    for (auto& refusal : refused_) refusal.reset();
    refused_position_.reset();
}

// Notes a refusal instead of failing at once, because what comes later in the record can still
// change which problem is reported, or remove it.
void ParticipantListReader::member_value(const json& value) {
    if (by_key_) {
        if (!field_) return;
        // A repeated key: the parsed object keeps the last value only.
        auto read = kParticipantFields[*field_].read(record_, value);
        // Both marks follow the latest value, so a good repeat clears an earlier refusal and a bad
        // one cancels an earlier success.
        seen_[*field_] = read.ok();
        refused_[*field_] = read.ok() ? std::nullopt : std::optional(std::move(read).take_error().message);
        return;
    }
    // Only the first refusal counts by position, and nothing after it is read into the record.
    if (position_ < kFields && !refused_position_) {
        if (auto read = kParticipantFields[position_].read(record_, value); !read) {
            refused_position_ = std::move(read).take_error().message;
        }
    }
    // Goes on past the last field so that the error can give the true length: an array of 24
    // values is reported as 24, not 23.
    ++position_;
}

// Settles the record in the order read_form would have met its problems: by key, refusals and then
// missing fields; by position, the first refusal and then the length. A record without problems
// joins the list.
void ParticipantListReader::finish_record() {
    // The header writes the count as a number; a field added to the table stops the build here
    // until both agree.
    static_assert(kFields == kParticipantFields.size());
    if (by_key_) {
        // With both club and bow_class_id refused, bow_class_id is reported, whichever of them
        // arrived first.
        for (size_t i : fields_in_key_order()) {
            if (refused_[i]) {
                failure_ = std::move(refused_[i]);
                return;
            }
        }
        for (size_t i = 0; i < kFields; ++i) {
            if (kParticipantFields[i].required && !seen_[i]) {
                failure_ = missing_field(kParticipantFields[i].key);
                return;
            }
        }
    } else if (refused_position_) {
        failure_ = std::move(refused_position_);
        return;
    } else if (position_ < kFields) {
        failure_ = too_few_elements<ParticipantFormData>(position_);
        return;
    } else if (position_ > kFields) {
        failure_ = too_many_elements(position_);
        return;
    }
    records_.push_back(std::move(record_));
}

}  // namespace app_lib::models
