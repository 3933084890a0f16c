#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.hpp"

namespace app_lib::models {

// The field values the interface sends to create or update a record. The
// readers check only JSON kinds and presence; what an absent value means is
// the receiving command's business, so no defaults are applied here.

struct TournamentFormData {
    std::string name;
    std::string location;
    std::string date;
    std::optional<std::string> description;
    std::string organizer;
    std::string tournament_director;
    std::string referee;
    std::optional<std::string> logo_path;
    std::optional<std::string> currency;
};

struct ParticipantFormData {
    std::string first_name;
    std::string last_name;
    std::string club;
    std::optional<std::string> country_id;
    std::optional<std::string> bow_class_id;
    std::optional<std::string> age_class_id;
    std::optional<std::string> group_name;
    std::optional<std::string> gender;
    bool has_license = false;
    bool is_guest = false;
    bool is_active = false;
    bool is_paid = false;
    std::optional<std::string> paid_date;
    std::optional<double> paid_amount;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> notes;
    std::optional<int32_t> count_20s_r1;
    std::optional<int32_t> count_18s_r1;
    std::optional<int32_t> count_20s_r2;
    std::optional<int32_t> count_18s_r2;
    std::optional<int32_t> score_total;

    bool operator==(const ParticipantFormData&) const = default;
};

// The six score values of a participant as a caller read them, under their
// column names, so that a write can name what it read.
struct ScoreValues {
    int32_t count_20s_r1 = 0;
    int32_t count_18s_r1 = 0;
    int32_t count_20s_r2 = 0;
    int32_t count_18s_r2 = 0;
    int32_t score_round1 = 0;
    int32_t score_round2 = 0;
};

struct CountryFormData {
    std::string name;
    std::string abbreviation;
    std::optional<std::string> flag_code;
};

// Age and bow classes share the layout; the two types differ only in how
// their readers name them in error texts.
struct ClassFormData {
    std::string name;
    std::optional<int32_t> sort_order;
};
struct AgeClassFormData : ClassFormData {};
struct BowClassFormData : ClassFormData {};

// Reads an object by key or an array by position. One instance per record
// type above; the error text names the first problem met.
template <class Record>
Result<Record> read_form(const nlohmann::json& value);

// The records of an import, in array order; the first failing element's text.
Result<std::vector<ParticipantFormData>> read_participant_list(const nlohmann::json& value);

// Gives read_participant_list's answer for one value that arrives as parser
// events, so that an import of thousands of records is never held as a
// document. A container enters as open/close, its member names as key, every
// other value as scalar. Reading stops at the first failing element; the
// events after it are only counted.
class ParticipantListReader {
public:
    void scalar(nlohmann::json&& value);
    void open(bool is_object);
    void key(std::string_view name);
    void close();
    Result<std::vector<ParticipantFormData>> take() &&;

private:
    static constexpr size_t kFields = 22;

    // `value` is the scalar itself or an empty stand-in of the container's
    // kind: no field takes a container, and a refusal names only its kind.
    void element_value(const nlohmann::json& value);
    void member_value(const nlohmann::json& value);
    void finish_record();

    size_t depth_ = 0;
    std::optional<std::string> failure_;
    std::vector<ParticipantFormData> records_;
    ParticipantFormData record_;
    bool by_key_ = false;
    size_t position_ = 0;
    std::optional<size_t> field_;
    std::array<bool, kFields> seen_{};
    std::array<std::optional<std::string>, kFields> refused_;
    std::optional<std::string> refused_position_;
};

}  // namespace app_lib::models
