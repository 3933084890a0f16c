// One wrapper per program command the interface calls: each fixes the name and
// builds the arguments object from its parameters, unchanged. Those that may
// change what a list of participants shows say so when they end.
import { invokeCommand } from "./ipc";
import { changingParticipants } from "./participant-changes";
import type {
  AgeClass,
  AgeClassFormData,
  AppSettings,
  BowClass,
  BowClassFormData,
  Country,
  CountryFormData,
  Participant,
  ParticipantFormData,
  ParticipantStats,
  ReportData,
  ScoreValues,
  Tournament,
  TournamentFormData,
} from "./types";

export const getExeDir = () => invokeCommand<string>("get_exe_dir");
export const initDatabase = () => invokeCommand<null>("init_database");

export const getTournaments = () => invokeCommand<Tournament[]>("get_tournaments");
export const getActiveTournament = () => invokeCommand<Tournament | null>("get_active_tournament");
export const createTournament = (data: TournamentFormData) =>
  invokeCommand<Tournament>("create_tournament", { data });
export const updateTournament = (id: string, data: TournamentFormData) =>
  invokeCommand<Tournament>("update_tournament", { id, data });
export const deleteTournament = (id: string) => invokeCommand<null>("delete_tournament", { id });
export const activateTournament = (id: string) =>
  invokeCommand<null>("set_active_tournament", { id });

export const getParticipants = (tournamentId: string) =>
  invokeCommand<Participant[]>("get_participants", { tournamentId });
/** The first `limit` participants of the list, in its order. */
export const getFirstParticipants = (tournamentId: string, limit: number) =>
  invokeCommand<Participant[]>("get_participants", { tournamentId, limit });
/** At most `limit` participants in the order of storage: those after the participant `after`, or the first ones. */
export const getStoredParticipantsPiece = (tournamentId: string, after: string | null, limit: number) =>
  invokeCommand<Participant[]>("get_participants", { tournamentId, after, limit, order: "stored" });
export const getParticipant = (id: string) => invokeCommand<Participant>("get_participant", { id });
export const createParticipant = (tournamentId: string, data: ParticipantFormData) =>
  changingParticipants(invokeCommand<Participant>("create_participant", { tournamentId, data }));
/**
 * With `read`, the form as it was read: a field left as read keeps what is stored, and the
 * save is refused while a field it changes was changed elsewhere since (see `changedSinceRead`).
 */
export const updateParticipant = (id: string, data: ParticipantFormData, read?: ParticipantFormData) =>
  changingParticipants(invokeCommand<Participant>("update_participant", { id, data, read }));
export const deleteParticipant = (id: string) =>
  changingParticipants(invokeCommand<null>("delete_participant", { id }));
export const getParticipantStats = (tournamentId: string) =>
  invokeCommand<ParticipantStats>("get_participant_stats", { tournamentId });
/** The row as stored, guarded by the six values as `read` as `updateParticipant` is by its form. */
export const updateScore = (
  id: string,
  count20sR1: number,
  count18sR1: number,
  count20sR2: number,
  count18sR2: number,
  scoreRound1: number,
  scoreRound2: number,
  read: ScoreValues,
) =>
  changingParticipants(
    invokeCommand<Participant>("update_score", {
      id,
      count20sR1,
      count18sR1,
      count20sR2,
      count18sR2,
      scoreRound1,
      scoreRound2,
      read,
    }),
  );
/** Whether a write naming what it read was refused because the same fields were changed since. */
export const changedSinceRead = (error: unknown) => String(error).startsWith("Participant changed since it was read: ");
export const checkInParticipant = (id: string) =>
  changingParticipants(invokeCommand<null>("check_in_participant", { id }));
export const checkOutParticipant = (id: string) =>
  changingParticipants(invokeCommand<null>("check_out_participant", { id }));
export const getDistinctClubs = (tournamentId: string) =>
  invokeCommand<string[]>("get_distinct_clubs", { tournamentId });

export const getCountries = (tournamentId: string) =>
  invokeCommand<Country[]>("get_countries", { tournamentId });
export const createCountry = (tournamentId: string, data: CountryFormData) =>
  invokeCommand<Country>("create_country", { tournamentId, data });
export const updateCountry = (id: string, data: CountryFormData) =>
  changingParticipants(invokeCommand<Country>("update_country", { id, data }));
export const deleteCountry = (id: string) =>
  changingParticipants(invokeCommand<null>("delete_country", { id }));

export const getBowClasses = (tournamentId: string) =>
  invokeCommand<BowClass[]>("get_bow_classes", { tournamentId });
export const createBowClass = (tournamentId: string, data: BowClassFormData) =>
  invokeCommand<BowClass>("create_bow_class", { tournamentId, data });
export const updateBowClass = (id: string, data: BowClassFormData) =>
  changingParticipants(invokeCommand<BowClass>("update_bow_class", { id, data }));
export const deleteBowClass = (id: string) =>
  changingParticipants(invokeCommand<null>("delete_bow_class", { id }));

export const getAgeClasses = (tournamentId: string) =>
  invokeCommand<AgeClass[]>("get_age_classes", { tournamentId });
export const createAgeClass = (tournamentId: string, data: AgeClassFormData) =>
  invokeCommand<AgeClass>("create_age_class", { tournamentId, data });
export const updateAgeClass = (id: string, data: AgeClassFormData) =>
  changingParticipants(invokeCommand<AgeClass>("update_age_class", { id, data }));
export const deleteAgeClass = (id: string) =>
  changingParticipants(invokeCommand<null>("delete_age_class", { id }));

// reportType is "overall", "winners" or "guests"; passed on as given.
export const generateReport = (tournamentId: string, reportType: string) =>
  invokeCommand<ReportData>("generate_report", { tournamentId, reportType });

export const setSetting = (key: string, value: string) =>
  invokeCommand<null>("set_setting", { key, value });
export const getAllSettings = () => invokeCommand<AppSettings>("get_all_settings");

export const createBackup = (path: string) => invokeCommand<null>("create_backup", { path });
export const restoreBackup = (path: string) =>
  changingParticipants(invokeCommand<null>("restore_backup", { path }));

/**
 * Called in the import's worker, where the rows are, so a long list is written as JSON off the page's
 * thread; the page tells its kept lists once the worker's import has ended.
 */
export const importParticipants = (tournamentId: string, participants: ParticipantFormData[]) =>
  invokeCommand<number>("import_participants", { tournamentId, participants });
export const seedDemoData = (tournamentId: string) =>
  changingParticipants(invokeCommand<null>("seed_demo_data", { tournamentId }));
