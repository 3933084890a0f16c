// Feeds arbitrary argument texts to the argument decoding and the record
// readers. Every input must end in a value or an error text; a crash, a
// sanitizer report or an empty error text is a finding. Decoded records are
// written back through the record writers, whose output must be valid JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/arguments.hpp"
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
    const nlohmann::json args = parse_arguments(text);
    // The first byte picks the argument kind, so one corpus reaches every reader.
    switch (data[0] % 8) {
        case 0: require_answer(decode_argument<std::string>(args, "fuzz", "id")); break;
        case 1: require_answer(decode_argument<int32_t>(args, "fuzz", "count20sR1")); break;
        case 2: decode_form<TournamentFormData>(args); break;
        case 3: decode_form<ParticipantFormData>(args); break;
        case 4: decode_form<CountryFormData>(args); break;
        case 5: decode_form<AgeClassFormData>(args); break;
        case 6: decode_form<BowClassFormData>(args); break;
        default: {
            auto list = decode_argument<std::vector<ParticipantFormData>>(args, "fuzz", "participants");
            require_answer(list);
            if (list) {
                for (const auto& form : *list) write_back(form);
            }
        }
    }
    if (!args.is_discarded()) {
        std::string out;
        write_string(out, describe(args));
        require_json(out);
    }
    return 0;
}
