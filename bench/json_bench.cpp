// The participant list of a large tournament written as JSON two ways: by the
// program's own writer, and by nlohmann's ordered_json (already linked for
// reading) with the same bytes. The nlohmann side is timed twice: building
// the document from the records and dumping it, as a writer on the library
// would, and the dump alone of a document built beforehand. The set-up
// checks that both give the same text, so that the times compare like work.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/records.hpp"

namespace {

using app_lib::models::Participant;
using nlohmann::ordered_json;

constexpr int kParticipants = 10000;

template <class T>
ordered_json optional_value(const std::optional<T>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

// The record as a library document, member for member as the program writes it.
ordered_json as_document(const Participant& p) {
    return ordered_json{
        {"id", p.id},
        {"tournament_id", p.tournament_id},
        {"first_name", p.first_name},
        {"last_name", p.last_name},
        {"club", p.club},
        {"country_id", optional_value(p.country_id)},
        {"bow_class_id", optional_value(p.bow_class_id)},
        {"age_class_id", optional_value(p.age_class_id)},
        {"group_name", optional_value(p.group_name)},
        {"gender", optional_value(p.gender)},
        {"has_license", p.has_license},
        {"is_guest", p.is_guest},
        {"is_active", p.is_active},
        {"is_paid", p.is_paid},
        {"paid_date", optional_value(p.paid_date)},
        {"paid_amount", p.paid_amount},
        {"email", optional_value(p.email)},
        {"phone", optional_value(p.phone)},
        {"count_20s_r1", p.count_20s_r1},
        {"count_18s_r1", p.count_18s_r1},
        {"count_20s_r2", p.count_20s_r2},
        {"count_18s_r2", p.count_18s_r2},
        {"score_round1", p.score_round1},
        {"score_round2", p.score_round2},
        {"score_total", p.score_total},
        {"notes", optional_value(p.notes)},
        {"checked_in", p.checked_in},
        {"checked_in_at", optional_value(p.checked_in_at)},
        {"created_at", p.created_at},
        {"updated_at", p.updated_at},
        {"country_name", optional_value(p.country_name)},
        {"country_abbreviation", optional_value(p.country_abbreviation)},
        {"country_flag_code", optional_value(p.country_flag_code)},
        {"bow_class_name", optional_value(p.bow_class_name)},
        {"age_class_name", optional_value(p.age_class_name)},
    };
}

// Participants as a tournament of this size holds them: ids, umlauts in
// names and clubs, some fields left empty, the scores of a finished day.
const std::vector<Participant>& participants() {
    static const std::vector<Participant> list = [] {
        std::vector<Participant> records;
        for (int i = 0; i < kParticipants; ++i) {
            Participant p;
            p.id = "3f2b8c1e-4d5a-4e6f-9a7b-" + std::to_string(100000000000 + i);
            p.tournament_id = "8a1d2c3b-0e4f-4a5b-8c6d-7e8f9a0b1c2d";
            p.first_name = "Vorname" + std::to_string(i);
            p.last_name = i % 3 ? "M\u00fcller" : "Gr\u00fcnwald-Stra\u00dfer";
            p.club = "BSV L\u00e4rche " + std::to_string(i % 40);
            p.country_id = "c0a1b2c3-d4e5-4f60-8172-839405162738";
            p.bow_class_id = "b0a1b2c3-d4e5-4f60-8172-83940516273" + std::to_string(i % 7);
            p.age_class_id = "a0a1b2c3-d4e5-4f60-8172-83940516273" + std::to_string(i % 5);
            if (i % 4 == 0) p.group_name = "Gruppe " + std::to_string(i % 12);
            p.gender = i % 2 ? "male" : "female";
            p.has_license = i % 20 != 0;
            p.is_guest = i % 20 == 0;
            p.is_paid = i % 10 != 1;
            if (p.is_paid) p.paid_date = "2026-05-01";
            p.paid_amount = i % 10 != 1 ? 25.0 : 12.5;
            if (i % 3 == 0) p.email = "schuetze" + std::to_string(i) + "@example.com";
            p.count_20s_r1 = i % 11;
            p.count_18s_r1 = i % 7;
            p.count_20s_r2 = (i / 3) % 11;
            p.count_18s_r2 = (i / 5) % 7;
            p.score_round1 = 100 + (i * 37) % 150;
            p.score_round2 = 100 + (i * 53) % 150;
            p.score_total = p.score_round1 + p.score_round2;
            if (i % 9 == 0) p.notes = "Startet \"sp\u00e4t\"\nin Gruppe B";
            p.checked_in = i % 5 != 0;
            if (p.checked_in) p.checked_in_at = "2026-05-02 08:1" + std::to_string(i % 10) + ":00";
            p.created_at = "2026-04-20 19:32:11";
            p.updated_at = "2026-05-02 14:05:47";
            p.country_name = "\u00d6sterreich";
            p.country_abbreviation = "AT";
            p.country_flag_code = "at";
            p.bow_class_name = "Bogen " + std::to_string(i % 7);
            p.age_class_name = "Klasse " + std::to_string(i % 5);
            records.push_back(std::move(p));
        }
        return records;
    }();
    return list;
}

std::string own_writer() {
    std::string out;
    app_lib::models::write_list(out, participants(), app_lib::models::serialize_participant);
    return out;
}

ordered_json document() {
    ordered_json list = ordered_json::array();
    for (const auto& p : participants()) list.push_back(as_document(p));
    return list;
}

void check_same_bytes() {
    static const bool same = own_writer() == document().dump();
    if (!same) {
        std::fprintf(stderr, "the two writers give different texts\n");
        std::exit(1);
    }
}

void own(benchmark::State& state) {
    check_same_bytes();
    for (auto _ : state) benchmark::DoNotOptimize(own_writer());
}

void library_build_and_dump(benchmark::State& state) {
    check_same_bytes();
    for (auto _ : state) benchmark::DoNotOptimize(document().dump());
}

void library_dump(benchmark::State& state) {
    check_same_bytes();
    const ordered_json built = document();
    for (auto _ : state) benchmark::DoNotOptimize(built.dump());
}

}  // namespace

BENCHMARK(own)->Name("participant_list_10000/own_writer")->Unit(benchmark::kMillisecond);
BENCHMARK(library_build_and_dump)->Name("participant_list_10000/ordered_json_build_dump")->Unit(benchmark::kMillisecond);
BENCHMARK(library_dump)->Name("participant_list_10000/ordered_json_dump_only")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
