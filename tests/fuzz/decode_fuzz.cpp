// Feeds arbitrary argument texts to the argument decoding and the record
// readers of the commands and to the argument readers of the platform
// services. Every input must end in a value or an error text; a crash, a
// sanitizer report or an empty error text is a finding. Decoded records are
// written back through the record writers, whose output must be valid JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/arguments.hpp"
#include "host/services/services.hpp"
#include "models/json_text.hpp"
#include "models/records.hpp"

namespace {

using app_lib::Result;
using namespace app_lib::models;
using app_lib::commands::decode_argument;
using app_lib::commands::parse_arguments;

template <class T>
void require_answer(const Result<T>& result) {
    if (!result && result.error().empty()) std::abort();
}

void require_json(const std::string& text) {
    if (!nlohmann::json::accept(text)) std::abort();
}

void write_back(const TournamentFormData& form) {
    Tournament tournament{.name = form.name, .location = form.location, .date = form.date,
                          .description = form.description, .organizer = form.organizer,
                          .tournament_director = form.tournament_director, .referee = form.referee,
                          .logo_path = form.logo_path, .currency = form.currency.value_or("EUR")};
    std::string out;
    serialize_tournament(out, tournament);
    require_json(out);
}

void write_back(const ParticipantFormData& form) {
    Participant participant{.first_name = form.first_name, .last_name = form.last_name, .club = form.club,
                            .country_id = form.country_id, .group_name = form.group_name, .gender = form.gender,
                            .paid_amount = form.paid_amount.value_or(0.0),
                            .score_total = form.score_total.value_or(0), .notes = form.notes};
    std::string out;
    serialize_participant(out, participant);
    require_json(out);
}

// What the services take from their arguments, the request headers of an
// HTTP call (copied and walked member by member) among them.
void read_service_arguments(const nlohmann::json& args) {
    require_answer(app_lib::host::text_arg("plugin:fuzz|run", args, "path"));
    (void)app_lib::host::optional_text(args, "title");
    (void)app_lib::host::optional_flag(args, "directory", false);
    const nlohmann::json headers = args.is_object() ? args.value("headers", nlohmann::json::object()) : nlohmann::json();
    if (!headers.is_object()) return;
    for (const auto& [name, value] : headers.items()) {
        const std::string line = name + ": " + (value.is_string() ? value.get<std::string>() : value.dump());
        if (line.size() < name.size()) std::abort();
    }
}

// The import reads its records from the parser's events; for every text it
// must answer what reading the document answers.
void require_same_import(std::string_view text) {
    using app_lib::commands::read_import_arguments;
    auto direct = read_import_arguments("fuzz", text);
    auto args = parse_arguments("fuzz", text);
    if (!args) {
        if (direct || direct.error() != args.error()) std::abort();
        return;
    }
    auto id = decode_argument<std::string>(*args, "fuzz", "tournamentId");
    if (!id) {
        if (direct || direct.error() != id.error()) std::abort();
        return;
    }
    auto list = decode_argument<std::vector<ParticipantFormData>>(*args, "fuzz", "participants");
    if (!list) {
        if (direct || direct.error() != list.error()) std::abort();
        return;
    }
    if (!direct || direct->tournament_id != *id || direct->participants != *list) std::abort();
}

template <class Form>
void decode_form(const nlohmann::json& args) {
    auto form = decode_argument<Form>(args, "fuzz", "data");
    require_answer(form);
    if constexpr (std::is_same_v<Form, TournamentFormData> || std::is_same_v<Form, ParticipantFormData>) {
        if (form) write_back(*form);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    require_same_import(text);
    const auto parsed = parse_arguments("fuzz", text);
    require_answer(parsed);
    if (!parsed) return 0;
    const nlohmann::json& args = *parsed;
    // The first byte picks the reader, so one corpus reaches every one.
    switch (data[0] % 9) {
        case 0: require_answer(decode_argument<std::string>(args, "fuzz", "id")); break;
        case 1: require_answer(decode_argument<int32_t>(args, "fuzz", "count20sR1")); break;
        case 2: decode_form<TournamentFormData>(args); break;
        case 3: decode_form<ParticipantFormData>(args); break;
        case 4: decode_form<CountryFormData>(args); break;
        case 5: decode_form<AgeClassFormData>(args); break;
        case 6: decode_form<BowClassFormData>(args); break;
        case 7: {
            auto list = decode_argument<std::vector<ParticipantFormData>>(args, "fuzz", "participants");
            require_answer(list);
            if (list) {
                for (const auto& form : *list) write_back(form);
            }
            break;
        }
        default: read_service_arguments(args);
    }
    std::string out;
    write_string(out, describe(args));
    require_json(out);
    return 0;
}
